#include "instancelock.h"

#include "storedfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Never a lock file of the app's (a regular file of its user under one name): what keeps such an
// entry from being taken. A link, a pipe or a device is told from the entry itself, before
// anything opens it.
InstanceLock::Problem problemOf(const struct stat& entry)
{
    using Problem = InstanceLock::Problem;
    if (S_ISLNK(entry.st_mode))
        return Problem::link;
    if (S_ISDIR(entry.st_mode))
        return Problem::folder;
    if (!S_ISREG(entry.st_mode))
        return Problem::notAFile;
    // Another user's file is one that user can lock and keep every start off with; a file of
    // several names may be another program's, which a lock would keep from its own.
    if (entry.st_uid != ::geteuid())
        return Problem::otherUser;
    if (entry.st_nlink != 1)
        return Problem::otherNames;
    return Problem::none;
}

// Read only and never written: its bytes mean nothing. No link is followed, a pipe does not wait
// for a writer and a terminal does not become the process's. The descriptor is not inherited by
// the programs the app starts (a browser for a link), so the lock ends with this process and with
// nothing else.
constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

} // namespace

QString InstanceLock::fileOf(const QString& appFolder)
{
    if (appFolder.isEmpty())
        return {};
    return QDir::cleanPath(appFolder) + QStringLiteral(".lock");
}

InstanceLock::InstanceLock(const QString& appFolder)
{
    take(appFolder);
}

void InstanceLock::take(const QString& appFolder)
{
    const QString path = fileOf(appFolder);
    if (path.isEmpty())
        return refuse(Problem::noFolder);
    if (!storedfile::ensureFolder(QFileInfo(path).path()))
        return refuse(Problem::noFolderAbove, errno);
    const QByteArray local = QFile::encodeName(path);
    // Twice at most: a start beside this one may make the file between the look and the making.
    for (int attempt = 0; attempt < 2 && m_fd < 0; ++attempt) {
        struct stat entry {};
        if (::lstat(local.constData(), &entry) == 0) {
            if (const Problem problem = problemOf(entry); problem != Problem::none)
                return refuse(problem);
            m_fd = ::open(local.constData(), kOpenFlags);
            if (m_fd < 0)
                return refuse(errno == ELOOP ? Problem::link : Problem::cannotOpen, errno);
        } else if (errno != ENOENT) {
            return refuse(Problem::cannotOpen, errno);
        } else {
            // Made anew, as nothing else of the name.
            m_fd = ::open(local.constData(), kOpenFlags | O_CREAT | O_EXCL, 0600);
            if (m_fd < 0 && errno != EEXIST)
                return refuse(Problem::cannotMake, errno);
        }
    }
    if (m_fd < 0)
        return refuse(Problem::cannotOpen, EEXIST);
    // The file opened, whatever the name held a moment before.
    struct stat opened {};
    if (::fstat(m_fd, &opened) != 0)
        return refuse(Problem::cannotOpen, errno);
    if (const Problem problem = problemOf(opened); problem != Problem::none)
        return refuse(problem);
    // The app makes it for its user alone (0600): one that others may open (left by a copy, or made
    // by hand) is taken back, so that no other user can open it to hold the lock from now on. A
    // file system that keeps no modes refuses, and there nothing more can be done.
    if ((opened.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        const int privateAgain = ::fchmod(m_fd, opened.st_mode & S_IRWXU);
        static_cast<void>(privateAgain);
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
        m_state = State::held;
    else if (errno == EWOULDBLOCK)
        m_state = State::heldElsewhere;
    else
        refuse(Problem::cannotLock, errno);
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void InstanceLock::refuse(Problem problem, int error)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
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
