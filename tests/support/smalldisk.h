// A real file system of a few pages for the tests of full and read-only storage: a small tmpfs
// mounted on a folder, in a mount namespace of the calling thread's own.
#pragma once

#include "ownmounts.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

// A tmpfs of a few pages mounted on a folder, seen by this thread alone: the thread moves into a
// mount namespace of its own first, so the mount goes with the process should a test die before
// it is undone, and no other process ever sees it.
class SmallDisk {
public:
    SmallDisk(const QString& at, int kib) : m_at(at)
    {
        if (!m_mounts.ready()) {
            m_reason = m_mounts.reason();
            return;
        }
        const std::string options = "size=" + std::to_string(kib) + "k,mode=0700";
        if (::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            m_reason = std::string("no tmpfs can be mounted: ") + std::strerror(errno);
            return;
        }
        m_mounted = true;
    }

    ~SmallDisk()
    {
        if (m_filler >= 0)
            ::close(m_filler);
        if (m_mounted)
            ::umount2(QFile::encodeName(m_at).constData(), MNT_DETACH);
    }

    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& reason() const { return m_reason; }

    // Fills the disk with a filler file until not one more page fits, then gives pages back until
    // spare bytes are free.
    void fill(long spare = 0)
    {
        release();
        m_filler = ::open(QFile::encodeName(m_at + QStringLiteral("/filler")).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(m_filler, 0) << std::strerror(errno);
        const std::string page(static_cast<size_t>(pageSize()), 'f');
        while (::write(m_filler, page.data(), page.size()) > 0) {
        }
        ASSERT_EQ(errno, ENOSPC);
        struct stat filled {};
        ASSERT_EQ(::fstat(m_filler, &filled), 0);
        ASSERT_EQ(::ftruncate(m_filler, filled.st_size - spare), 0);
        ASSERT_EQ(freeBytes(), spare);
    }

    // Removes the filler: the disk has room again.
    void release()
    {
        if (m_filler < 0)
            return;
        ::close(m_filler);
        m_filler = -1;
        ::unlink(QFile::encodeName(m_at + QStringLiteral("/filler")).constData());
    }

    // Mounts the disk again read-only, or writable again: every write on it then fails, even as
    // root, and nothing on it changes.
    bool setReadOnly(bool readOnly)
    {
        if (!m_mounted)
            return false;
        const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
        return ::mount(nullptr, QFile::encodeName(m_at).constData(), nullptr, flags, nullptr) == 0;
    }

    long freeBytes() const
    {
        struct statvfs fs {};
        if (::statvfs(QFile::encodeName(m_at).constData(), &fs) != 0)
            return -1;
        return static_cast<long>(fs.f_bavail * fs.f_frsize);
    }

    static long pageSize() { return ::sysconf(_SC_PAGESIZE); }

private:
    OwnMounts m_mounts;  // first made, last undone
    QString m_at;
    bool m_mounted = false;
    int m_filler = -1;
    std::string m_reason;
};
