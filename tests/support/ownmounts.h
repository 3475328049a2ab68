// The calling thread in a mount namespace of its own, for a test's mounts: what it mounts there is
// seen by that thread and the programs it starts alone, and goes with the process should a test die
// before it is undone. Mounts below a shared one are made private first, so that none reaches the
// namespace outside. The thread goes back where it was when this ends; should that fail, it stays
// in a private copy of it.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

class OwnMounts {
public:
    OwnMounts()
    {
        m_outer = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
        if (::unshare(CLONE_NEWNS) != 0) {
            m_reason = std::string("no mount namespace of the test's own: ") + std::strerror(errno);
            return;
        }
        m_inside = true;
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            m_reason = std::string("mounts cannot be made private: ") + std::strerror(errno);
            return;
        }
        m_ready = true;
    }

    ~OwnMounts()
    {
        if (m_inside && m_outer >= 0)
            ::setns(m_outer, CLONE_NEWNS);
        if (m_outer >= 0)
            ::close(m_outer);
    }

    OwnMounts(const OwnMounts&) = delete;
    OwnMounts& operator=(const OwnMounts&) = delete;

    // Whether mounts can be made here; else why not.
    bool ready() const { return m_ready; }
    const std::string& reason() const { return m_reason; }

private:
    int m_outer = -1;
    bool m_inside = false;
    bool m_ready = false;
    std::string m_reason;
};
