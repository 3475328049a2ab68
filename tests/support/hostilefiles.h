// Entries a user or another program may leave where the app reads its files: a named pipe, a link
// to a device, a sparse file larger than any bound, a folder in a file's place, and what an
// interrupted atomic replace leaves beside its target. And whether a file is locked, and a
// folder's whole state, to tell that nothing in it changed.
#pragma once

#include "testfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hostile {

// A process id that no running process has: one that has just ended, as the
// name of what a write cut off by a crash before a restart left aside holds.
inline pid_t endedProcess()
{
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    return gone;
}

// A reader that opens this for reading blocks until some writer opens it, which none does.
inline void pipe(const QString& path)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

// Reads without end, as zeros.
inline void deviceLink(const QString& path)
{
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)) << path.toStdString();
}

// A file of that size, beginning with head, that takes no room on the disk and no time to make:
// the rest is a hole that reads as zeros.
inline void sparse(const QString& path, std::int64_t size, const QByteArray& head = {})
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << path.toStdString();
    EXPECT_EQ(::write(fd, head.constData(), static_cast<size_t>(head.size())), head.size());
    EXPECT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

inline void folder(const QString& path)
{
    ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString();
}

// A regular file with the bytes.
inline void file(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << path.toStdString();
    out.write(bytes);
}

inline bool exists(const QString& path)
{
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

// Whether a lock can be had on the file through a descriptor of its own: no one, this process
// included, holds one on it.
inline bool lockable(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// Every entry under the folder, itself included, by its path inside it: its type, permissions,
// owner, modification time to the nanosecond, and its bytes or where it leads. Links to folders
// are not followed.
inline std::map<std::string, std::string> treeOf(const QString& root)
{
    std::map<std::string, std::string> tree;
    const auto note = [&](const QString& path) {
        struct stat info {};
        const QByteArray local = QFile::encodeName(path);
        if (::lstat(local.constData(), &info) != 0)
            return;
        std::string entry = std::to_string(info.st_mode) + " " + std::to_string(info.st_uid) + " " +
                            std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
        if (S_ISREG(info.st_mode))
            entry.append(1, ' ').append(contentOf(path).toStdString());
        else if (S_ISLNK(info.st_mode))
            entry += (QStringLiteral(" -> ") + QFileInfo(path).symLinkTarget()).toStdString();
        tree[path.mid(root.size()).toStdString()] = entry;
    };
    note(root);
    QDirIterator entries(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        note(entries.next());
    return tree;
}

} // namespace hostile
