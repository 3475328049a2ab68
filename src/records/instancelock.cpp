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

QString InstanceLock::fileOf(const QString& appFolder)
{
    if (appFolder.isEmpty())
        return {};
    return QDir::cleanPath(appFolder) + QStringLiteral(".lock");
}

InstanceLock::InstanceLock(const QString& appFolder)
{
    const QString path = fileOf(appFolder);
    if (path.isEmpty()) {
        m_reason = "no app folder";
        return;
    }
    if (!storedfile::ensureFolder(QFileInfo(path).path())) {
        m_reason = "the folder above the app folder cannot be made";
        return;
    }
    // Read only and never written: its bytes mean nothing. No link is followed (it could make a
    // file elsewhere), and a pipe under the name does not wait for a writer.
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                  0600);
    struct stat info {};
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0) {
        m_reason = std::strerror(errno);
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        m_reason = "not a regular file";
        return;
    }
    // The descriptor is not inherited by the programs the app starts (a browser for a link), so
    // the lock ends with this process and with nothing else.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
        m_state = State::held;
    else if (errno == EWOULDBLOCK)
        m_state = State::heldElsewhere;
    else
        m_reason = std::strerror(errno);
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
