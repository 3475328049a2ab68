#include "instancelock.h"

#include "storedfile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Problem = InstanceLock::Problem;

// Whether a file of that owner may be taken for the app user's own.
using OwnerTest = std::function<bool(uid_t owner)>;

// Never a lock file of the app's (a regular file of its user under one name): what keeps such an
// entry from being taken. A link, a pipe or a device is told from the entry itself, before
// anything opens it.
Problem problemOf(const struct stat& entry, const OwnerTest& usersOwn)
{
    if (S_ISLNK(entry.st_mode))
        return Problem::link;
    if (S_ISDIR(entry.st_mode))
        return Problem::folder;
    if (!S_ISREG(entry.st_mode))
        return Problem::notAFile;
    // Another user's file is one that user can lock and keep every start off with; a file of
    // several names may be another program's, which a lock would keep from its own.
    if (!usersOwn(entry.st_uid))
        return Problem::otherUser;
    if (entry.st_nlink != 1)
        return Problem::otherNames;
    return Problem::none;
}

// Read only (opened again for writing only where the file system locks no file open for reading
// alone) and never written: its bytes mean nothing. No link is followed, a pipe does not wait
// for a writer and a terminal does not become the process's. The descriptor is not inherited by
// the programs the app starts (a browser for a link), so the lock ends with this process and with
// nothing else.
constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

// What follows the lock file's name in the hidden name of a file made only to see its owner.
constexpr char kOwnerMark[] = ".pinewick-owner-";

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the entry of that path when it is that file: only what this start made itself.
void removeIfMade(const QByteArray& path, const struct stat& made)
{
    struct stat entry {};
    if (::lstat(path.constData(), &entry) == 0 && sameFile(entry, made))
        ::unlink(path.constData());
}

// The owner a file this process makes in the folder gets, when one can be made there: the
// process's user where the file system keeps owners; where it shows one owner for every file, that
// one. The file has no name where the file system can make one without (O_TMPFILE); elsewhere it
// is made under a hidden name of the app's own and removed at once. Nothing else is touched.
std::optional<uid_t> ownerOfNewFiles(const QByteArray& folder, const QByteArray& lockName)
{
    struct stat made {};
    int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const bool seen = ::fstat(fd, &made) == 0;
        ::close(fd);
        return seen ? std::optional<uid_t>(made.st_uid) : std::nullopt;
    }
    static std::atomic<long long> count{0};
    for (int tries = 0; tries < 16; ++tries) {
        const QByteArray name = folder + "/." + lockName + kOwnerMark + QByteArray::number(::getpid()) + '-' +
                                QByteArray::number(++count);
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return std::nullopt;
        const bool seen = ::fstat(fd, &made) == 0;
        if (seen)
            removeIfMade(name, made);
        else
            ::unlink(name.constData());
        ::close(fd);
        return seen ? std::optional<uid_t>(made.st_uid) : std::nullopt;
    }
    return std::nullopt;
}

// The owners a lock file found in the folder may have: the process's user, and on a volume that
// gives every new file one owner, that owner, whose files cannot be told from the app's own there.
// Looked for only once a file of another owner is found.
class Owners {
public:
    Owners(QByteArray folder, QByteArray lockName) : m_folder(std::move(folder)), m_lockName(std::move(lockName)) {}

    bool usersOwn(uid_t owner)
    {
        if (owner == ::geteuid())
            return true;
        if (!m_looked) {
            m_newFiles = ownerOfNewFiles(m_folder, m_lockName);
            m_looked = true;
        }
        // Where new files get the process's user, this owner is another user.
        return m_newFiles == owner;
    }

private:
    QByteArray m_folder;
    QByteArray m_lockName;
    bool m_looked = false;
    std::optional<uid_t> m_newFiles;
};

// Whether the file can be opened under its name again, as the next start opens it: false only when
// its mode keeps the process's user out.
bool openableAgain(const QByteArray& path)
{
    const int fd = ::open(path.constData(), kOpenFlags);
    if (fd < 0)
        return errno != EACCES;
    ::close(fd);
    return true;
}

// The file of that descriptor opened again, for writing: whatever its name holds now, that file or
// none. -1 when it cannot be.
int forWriting(int fd)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    const int writable = ::open(self.constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (writable < 0)
        return -1;
    struct stat was {};
    struct stat is {};
    if (::fstat(fd, &was) == 0 && ::fstat(writable, &is) == 0 && sameFile(was, is) && S_ISREG(is.st_mode))
        return writable;
    ::close(writable);
    return -1;
}

// The path as the system resolves it: absolute, every link on the way followed as far as it leads
// to something, "." and ".." taken out. What cannot be resolved (a missing folder, a link to
// nothing, a folder that may not be searched) stays as written from there on.
QString realLocation(const QString& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(QFile::encodeName(path).toStdString()), error);
    if (error)
        return QDir::cleanPath(QDir::current().absoluteFilePath(path));
    const fs::path real = fs::weakly_canonical(absolute, error);
    return QDir::cleanPath(QFile::decodeName(QByteArray::fromStdString((error ? absolute : real).string())));
}

} // namespace

QString InstanceLock::fileOf(const QString& appFolder)
{
    if (appFolder.isEmpty())
        return {};
    return realLocation(appFolder) + QStringLiteral(".lock");
}

InstanceLock::InstanceLock(const QString& appFolder)
{
    take(appFolder);
}

void InstanceLock::take(const QString& appFolder)
{
    if (appFolder.isEmpty())
        return refuse(Problem::noFolder);
    const QString folder = realLocation(appFolder);
    m_path = folder + QStringLiteral(".lock");
    const QFileInfo lockInfo(m_path);
    if (!storedfile::ensureFolder(lockInfo.path()))
        return refuse(Problem::noFolderAbove, errno);
    const QByteArray local = QFile::encodeName(m_path);
    Owners owners(QFile::encodeName(lockInfo.path()), QFile::encodeName(lockInfo.fileName()));
    const OwnerTest foundFile = [&owners](uid_t owner) { return owners.usersOwn(owner); };
    // Made by this start, under O_EXCL: never an entry already there, a link included.
    const OwnerTest madeFile = [](uid_t) { return true; };
    // For the app's user alone, unless that keeps the user out on this volume (below).
    mode_t mode = 0600;
    // A start beside this one may make or remove the file between the look and the opening, and a
    // file made for the user alone may have to be made again: a few tries.
    for (int attempt = 0; attempt < 3 && m_fd < 0; ++attempt) {
        bool made = false;
        struct stat entry {};
        if (::lstat(local.constData(), &entry) == 0) {
            if (const Problem problem = problemOf(entry, foundFile); problem != Problem::none)
                return refuse(problem);
            m_fd = ::open(local.constData(), kOpenFlags);
            if (m_fd < 0)
                return refuse(errno == ELOOP ? Problem::link : Problem::cannotOpen, errno);
        } else if (errno != ENOENT) {
            return refuse(Problem::cannotOpen, errno);
        } else {
            m_fd = ::open(local.constData(), kOpenFlags | O_CREAT | O_EXCL, mode);
            if (m_fd < 0 && errno != EEXIST)
                return refuse(Problem::cannotMake, errno);
            made = m_fd >= 0;
        }
        if (m_fd < 0)
            continue;
        // The file opened, whatever the name held a moment before.
        struct stat opened {};
        if (::fstat(m_fd, &opened) != 0)
            return refuse(Problem::cannotOpen, errno);
        if (const Problem problem = problemOf(opened, made ? madeFile : foundFile); problem != Problem::none)
            return refuse(problem);
        if (opened.st_uid == ::geteuid()) {
            // The app makes it for its user alone: one that others may open (left by a copy, or
            // made by hand) is taken back, so that no other user can open it to hold the lock from
            // now on. A file system that keeps no modes refuses, and there nothing more can be done.
            if ((opened.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
                const int privateAgain = ::fchmod(m_fd, opened.st_mode & S_IRWXU);
                static_cast<void>(privateAgain);
            }
        } else if (made && mode == 0600 && !openableAgain(local)) {
            // The volume gives the app's files an owner of its own (bindfs forcing one), so a file
            // for its owner alone keeps the app's user out and the next start could not open it:
            // made again, readable to every user. There the mode keeps no other user out anyway.
            removeIfMade(local, opened);
            ::close(m_fd);
            m_fd = -1;
            mode = 0644;
        }
    }
    if (m_fd < 0)
        return refuse(Problem::cannotOpen, EEXIST);
    int locked = ::flock(m_fd, LOCK_EX | LOCK_NB);
    if (locked != 0 && errno == EBADF) {
        // NFS makes the lock one on all of the file's bytes, which it takes only on a file open for
        // writing: the same file, opened again through this descriptor for writing, never written.
        const int writable = forWriting(m_fd);
        if (writable < 0)
            return refuse(Problem::cannotLock, EBADF);
        ::close(m_fd);
        m_fd = writable;
        locked = ::flock(m_fd, LOCK_EX | LOCK_NB);
    }
    if (locked != 0) {
        if (errno != EWOULDBLOCK)
            return refuse(Problem::cannotLock, errno);
        m_state = State::heldElsewhere;
        return;
    }
    m_state = State::held;
    lockFolder(folder);
}

void InstanceLock::lockFolder(const QString& folder)
{
    // Made as the app would make it next: a start without the lock file never gets here.
    storedfile::ensureFolder(folder);
    const int fd = ::open(QFile::encodeName(folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    // No folder the app can read: the lock file alone keeps it.
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m_folderFd = fd;
        return;
    }
    const int error = errno;
    ::close(fd);
    // A process that reached the folder by another path has it. Any other refusal (a file system
    // that cannot lock a folder) leaves the lock file alone to keep it.
    if (error == EWOULDBLOCK) {
        ::close(m_fd);
        m_fd = -1;
        m_state = State::heldElsewhere;
    }
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

void InstanceLock::refuse(Problem problem, int error)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (m_folderFd >= 0)
        ::close(m_folderFd);
    m_folderFd = -1;
    m_state = State::unavailable;
    m_problem = problem;
    m_error = error;
}

std::string InstanceLock::reason() const
{
    const std::string said = m_error != 0 ? std::strerror(m_error) : "no reason given";
    switch (m_problem) {
    case Problem::none:
        return {};
    case Problem::noFolder:
        return "no app folder";
    case Problem::noFolderAbove:
        return "the folder it goes in cannot be made: " + said;
    case Problem::cannotMake:
        return "it cannot be made: " + said;
    case Problem::link:
        return "a symbolic link, not a lock file of the app's";
    case Problem::folder:
        return "a folder, not a lock file";
    case Problem::notAFile:
        return "a pipe, a socket or a device, not a lock file";
    case Problem::otherUser:
        return "a file of another user, not a lock file of the app's";
    case Problem::otherNames:
        return "a file with other names (hard links), perhaps another program's";
    case Problem::cannotOpen:
        return "it cannot be opened: " + said;
    case Problem::cannotLock:
        return "the system refuses to lock it: " + said;
    }
    return {};
}
