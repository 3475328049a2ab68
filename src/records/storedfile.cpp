#include "storedfile.h"

#include "format.h"
#include "regularfile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storedfile {

namespace {

// What follows the target's name in the name of its aside file, before the process id and a
// count: no name a person gives a copy, and the only one the start-up sweep removes.
constexpr char kAsideMark[] = ".pinewick-aside-";

// What the name of an aside file tells: the target it was written for and the process that wrote it.
struct Aside {
    QString target;
    // Out of range when the number is no process id at all.
    long long pid;
};

// Nothing for a name that is not an aside file's.
std::optional<Aside> asideOf(const QString& name)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\.(.+)") +
                                            QRegularExpression::escape(QLatin1String(kAsideMark)) +
                                            QStringLiteral("([0-9]+)-[0-9]+")),
        QRegularExpression::DotMatchesEverythingOption);
    const auto match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const long long pid = match.captured(2).toLongLong(&ok);
    return Aside{match.captured(1), ok ? pid : -1};
}

// Whether a process of that id, other than this one, is running: its aside files are its writes
// in progress. A process of another user's counts too. An earlier process of this one's id wrote
// its asides before this one began, so they are left over.
bool isAnotherRunningProcess(long long pid)
{
    // 0 and below would name process groups.
    if (pid <= 0 || pid > INT_MAX || pid == ::getpid())
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The folder that holds the entry of that path.
QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// Puts the folder's entries on the disk: what a rename or a new folder in it changed. A file
// system that keeps no folder to sync says EINVAL; it has nothing more to write.
bool syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        left -= n;
    }
    return true;
}

// Creates the aside file beside the target, a name no other write of this or another process
// holds: "." + the target's name + the mark + the process id + "-" + a count. Its descriptor,
// or -1.
int createAside(const QByteArray& target, mode_t mode, QByteArray& aside)
{
    static std::atomic<long long> count{0};
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = target.left(slash + 1);
    const QByteArray name = target.mid(slash + 1);
    const std::string pid = integer(::getpid());
    // A name taken (left by an earlier process of the same id) is passed over for the next count.
    for (int tries = 0; tries < 64; ++tries) {
        aside = folder + '.' + name + kAsideMark + QByteArray::fromStdString(pid + "-" + integer(++count));
        const int fd = ::open(aside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Which file an entry is, whatever name it has come to stand under.
struct FileId {
    dev_t device;
    ino_t inode;
};

bool isFile(const QByteArray& path, const FileId& file)
{
    struct stat entry {};
    return ::lstat(path.constData(), &entry) == 0 && entry.st_dev == file.device && entry.st_ino == file.inode;
}

// Removes the entry of that path when it is the file of that id: only what a write made itself.
void removeIfMade(const QByteArray& path, const FileId& made)
{
    if (isFile(path, made))
        ::unlink(path.constData());
}

// Puts the written and synced aside file, the file made, in the target's place, then the folder on
// the disk. An earlier entry is swapped out under the aside name rather than renamed over, so that
// it is at hand until the folder is synced and can go back in its place when that fails.
bool putInPlace(const QByteArray& aside, const QByteArray& target, bool earlier, const FileId& made)
{
    bool swapped = false;
    if (earlier) {
        swapped = ::renameat2(AT_FDCWD, aside.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) == 0;
        // Gone since it was looked at: nothing to keep. Any other refusal (a file system that
        // cannot swap) leaves the plain rename.
        if (!swapped && errno == ENOENT)
            earlier = false;
    }
    if (!swapped && ::rename(aside.constData(), target.constData()) != 0) {
        ::unlink(aside.constData());
        return false;
    }
    if (syncFolder(folderOf(target))) {
        // The earlier entry, now under the aside name. Left by a power loss before this reaches
        // the disk, it goes with the next start's sweep.
        if (swapped)
            ::unlink(aside.constData());
        return true;
    }
    // Back as it was, for every reader: the earlier entry in its place, or no entry at all. A swap
    // back that fails leaves the earlier entry under the aside name, which a plain rename then puts
    // back over the file made; when that fails too, both stay where they are.
    if (swapped && ::renameat2(AT_FDCWD, aside.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) != 0 &&
        isFile(target, made))
        ::rename(aside.constData(), target.constData());
    // Whatever the calls above said: only the file made goes, under whichever name it stands.
    removeIfMade(aside, made);
    if (!earlier)
        removeIfMade(target, made);
    return false;
}

// Gives the file the permission bits. A file system that keeps none (FAT through FUSE) refuses
// with ENOSYS, EPERM or EOPNOTSUPP: the file has the modes it gives every file, and is written
// all the same. Any other failure is the disk's.
bool setPermissions(int fd, mode_t bits)
{
    return ::fchmod(fd, bits) == 0 || errno == ENOSYS || errno == EPERM || errno == EOPNOTSUPP;
}

// ensureFolder on the local form of a path without a trailing "/".
bool ensureLocalFolder(const QByteArray& folder)
{
    // errno says why when this fails, as the call that failed left it, or ENOTDIR for an entry of
    // the name that is no folder.
    const auto isFolder = [](const struct stat& entry) {
        if (S_ISDIR(entry.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    };
    struct stat info {};
    if (::stat(folder.constData(), &info) == 0)
        return isFolder(info);
    if (errno != ENOENT)
        return false;
    const QByteArray parent = folderOf(folder);
    if (!ensureLocalFolder(parent))
        return false;
    if (::mkdir(folder.constData(), 0777) != 0) {
        if (errno != EEXIST)
            return false;
        return ::stat(folder.constData(), &info) == 0 && isFolder(info);
    }
    // A file written into a folder the disk does not hold yet would be lost with it: removed
    // again, so that the next write makes and syncs it anew.
    if (syncFolder(parent))
        return true;
    const int unsynced = errno;
    ::rmdir(folder.constData());
    errno = unsynced;
    return false;
}

} // namespace

bool replace(const QString& path, const QByteArray& bytes)
{
    QByteArray target = QFile::encodeName(path);
    struct stat entry {};
    bool exists = ::lstat(target.constData(), &entry) == 0;
    if (exists && S_ISLNK(entry.st_mode)) {
        // Written beside the link's end, which the rename replaces and the link goes on naming;
        // beside a device that would be in /dev.
        if (!regularfile::isRegular(path))
            return false;
        char* end = ::realpath(target.constData(), nullptr);
        if (!end)
            return false;
        target = end;
        std::free(end);
        exists = ::lstat(target.constData(), &entry) == 0;
        if (!exists || !S_ISREG(entry.st_mode))
            return false;
    }
    if (exists && S_ISDIR(entry.st_mode))
        return false;
    // Any other entry of the name, a pipe included, is replaced by the rename and never opened.
    const bool earlierFile = exists && S_ISREG(entry.st_mode);
    if (earlierFile && ::access(target.constData(), W_OK) != 0)
        return false;

    // Unreadable to others until it has the earlier file's permissions.
    QByteArray aside;
    const int fd = createAside(target, earlierFile ? 0600 : 0666, aside);
    if (fd < 0)
        return false;
    struct stat made {};
    if (::fstat(fd, &made) != 0) {
        ::close(fd);
        ::unlink(aside.constData());
        return false;
    }
    // The permission bits alone: a setuid or setgid bit put on a file this process now owns would
    // run it, or give its group, as this process's user.
    bool written = writeAll(fd, bytes) && (!earlierFile || setPermissions(fd, entry.st_mode & 0777));
    // On the disk before it takes the target's place: the rename may reach the disk before the
    // bytes otherwise, and a power loss between them leaves an empty file under the name.
    written = written && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written) {
        ::unlink(aside.constData());
        return false;
    }
    return putInPlace(aside, target, exists, FileId{made.st_dev, made.st_ino});
}

bool append(const QString& path, const QByteArray& bytes)
{
    // Opening a pipe to write would wait for a reader.
    if (!regularfile::isRegular(path))
        return false;
    // Unbuffered: what write() reports is what reached the file, and no rest is written later.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat before {};
    if (::fstat(fd, &before) != 0 || !S_ISREG(before.st_mode)) {
        ::close(fd);
        return false;
    }
    // With the file's new size, which a reader needs to find the rows: fsync, not only the data.
    const bool added = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (!added) {
        // A cut-off line would be read as a broken row; shrinking needs no room on the disk. Should
        // it fail all the same, the false still tells the caller.
        const int cut = ::ftruncate(fd, before.st_size);
        static_cast<void>(cut);
    }
    ::close(fd);
    return added;
}

bool ensureFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    return ensureLocalFolder(QFile::encodeName(QDir::cleanPath(path)));
}

bool isPlainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

void removeLeftAside(const QString& folder, const QString& subfolder,
                     const std::function<bool(const QString& target)>& isTarget, Writers writers)
{
    if (folder.isEmpty() || (!subfolder.isEmpty() && !isPlainName(subfolder)))
        return;
    int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (!subfolder.isEmpty()) {
        // Opened from the folder, as the entry itself: a link in its place leads nowhere.
        const int inner =
            ::openat(fd, QFile::encodeName(subfolder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        if (inner < 0)
            return;
        fd = inner;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(dir))
        names.emplace_back(entry->d_name);
    // Each entry is looked at and removed as it is in the folder opened, never through a path that
    // a link could turn elsewhere.
    for (const QByteArray& name : names) {
        const auto aside = asideOf(QFile::decodeName(name));
        if (!aside || !isTarget(aside->target) ||
            (writers == Writers::anyProcess && isAnotherRunningProcess(aside->pid)))
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            ::unlinkat(::dirfd(dir), name.constData(), 0);
    }
    ::closedir(dir);
}

} // namespace storedfile
