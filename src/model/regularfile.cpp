#include "regularfile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace regularfile {

namespace {

bool regularWithin(const struct stat& info, std::int64_t maxBytes)
{
    return S_ISREG(info.st_mode) && info.st_size <= maxBytes;
}

} // namespace

bool isRegular(const std::filesystem::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isRegular(const QString& path)
{
    return isRegular(std::filesystem::path(QFile::encodeName(path).toStdString()));
}

Reader::Reader(const std::filesystem::path& path, std::int64_t maxBytes)
{
    // The type is known before opening, so that no device is opened at all; opening without
    // blocking covers a pipe put in the file's place in between.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !regularWithin(info, maxBytes))
        return;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return;
    if (::fstat(fd, &info) != 0 || !regularWithin(info, maxBytes)) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_size = info.st_size;
    m_left = maxBytes;
}

Reader::Reader(const QString& path, std::int64_t maxBytes)
    : Reader(std::filesystem::path(QFile::encodeName(path).toStdString()), maxBytes)
{
}

Reader::~Reader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<std::size_t> Reader::read(char* into, std::size_t size)
{
    if (m_fd < 0)
        return std::nullopt;
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(m_fd, into + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    // A file that grows while it is read is held to its bound all the same.
    if (static_cast<std::int64_t>(got) > m_left)
        return std::nullopt;
    m_left -= static_cast<std::int64_t>(got);
    return got;
}

std::optional<QByteArray> read(const QString& path, std::int64_t maxBytes)
{
    Reader file(path, maxBytes);
    if (!file.isOpen())
        return std::nullopt;
    // One byte more than the size found at opening, so that the end is seen in one read.
    QByteArray bytes(static_cast<qsizetype>(file.size()) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    while (true) {
        const auto got = file.read(bytes.data() + filled, static_cast<std::size_t>(bytes.size() - filled));
        if (!got)
            return std::nullopt;
        filled += static_cast<qsizetype>(*got);
        if (filled < bytes.size())
            break;
        // Grown since it was opened: the reader still stops it at the bound.
        bytes.resize(std::min<qsizetype>(2 * bytes.size(), static_cast<qsizetype>(maxBytes) + 1));
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace regularfile
