// A folder shown at a second place by a bind mount, as a user or a container makes one, seen by the
// calling thread and the programs it starts alone: the thread moves into a mount namespace of its
// own first (as SmallDisk), so the mount goes with the process should a test die before it is
// undone.
#pragma once

#include "ownmounts.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class BindMount {
public:
    BindMount(const QString& folder, const QString& at) : m_at(at)
    {
        if (!m_mounts.ready()) {
            m_reason = m_mounts.reason();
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
    }

    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& reason() const { return m_reason; }

private:
    OwnMounts m_mounts;  // first made, last undone
    QString m_at;
    bool m_mounted = false;
    std::string m_reason;
};
