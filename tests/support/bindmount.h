// A folder shown at a second place by a bind mount, as a user or a container makes one, seen by the
// calling thread and the programs it starts alone: the thread moves into a mount namespace of its
// own first (as SmallDisk), so the mount goes with the process should a test die before it is
// undone.
#pragma once

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

class BindMount {
public:
    BindMount(const QString& folder, const QString& at) : m_at(at)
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
        if (::mount(QFile::encodeName(folder).constData(), QFile::encodeName(at).constData(), nullptr, MS_BIND,
                    nullptr) != 0) {
            m_reason = std::string("no bind mount: ") + std::strerror(errno);
            return;
        }
        m_mounted = true;
    }

    ~BindMount()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_at).constData(), MNT_DETACH);
        if (m_inside && m_outer >= 0)
            ::setns(m_outer, CLONE_NEWNS);
        if (m_outer >= 0)
            ::close(m_outer);
    }

    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& reason() const { return m_reason; }

private:
    QString m_at;
    int m_outer = -1;
    bool m_inside = false;
    bool m_mounted = false;
    std::string m_reason;
};
