#include "storedfile.h"

#include "format.h"
#include "regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storedfile {

namespace {

// What follows the target's name in the name of its aside file, before the process id and a
// count: no name a person gives a copy, and the only one the start-up sweep removes.
constexpr char kAsideMark[] = ".pinewick-aside-";

// The target an aside file of that name was written for; nothing for any other name.
std::optional<QString> asideTarget(const QString& name)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\.(.+)") +
                                            QRegularExpression::escape(QLatin1String(kAsideMark)) +
                                            QStringLiteral("[0-9]+-[0-9]+")),
        QRegularExpression::DotMatchesEverythingOption);
    const auto match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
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
    bool written = writeAll(fd, bytes) && (!earlierFile || ::fchmod(fd, entry.st_mode & 07777) == 0);
    // On the disk before the rename, so that a power loss after it finds the new bytes.
    written = written && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (written && ::rename(aside.constData(), target.constData()) == 0)
        return true;
    ::unlink(aside.constData());
    return false;
}

bool append(const QString& path, const QByteArray& bytes)
{
    // Opening a pipe to write would wait for a reader.
    if (!regularfile::isRegular(path))
        return false;
    // Unbuffered: what write() reports is what reached the file, and no rest is flushed later.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const qint64 before = file.size();
    if (file.write(bytes) == bytes.size())
        return true;
    // A cut-off line would be read as a broken row; shrinking needs no room on the disk.
    file.resize(before);
    return false;
}

bool ensureFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QDir().mkpath(path);
}

bool isPlainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

void removeLeftAside(const QString& folder, const std::function<bool(const QString& target)>& isTarget)
{
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    // Without System: no pipe, socket or device is listed; NoSymLinks keeps links out.
    const auto entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (!entry.isFile() || entry.isSymLink())
            continue;
        if (const auto target = asideTarget(entry.fileName()); target && isTarget(*target))
            QFile::remove(entry.filePath());
    }
}

} // namespace storedfile
