#include "storedfile.h"

#include "regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace storedfile {

namespace {

// QSaveFile's own suffix: QTemporaryFile's ".XXXXXX", each X an ASCII letter.
constexpr qsizetype kAsideLetters = 6;

bool asciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isAsideName(const QString& name, const std::function<bool(const QString& target)>& isTarget)
{
    const qsizetype dot = name.size() - kAsideLetters - 1;
    if (dot < 1 || name[dot] != QLatin1Char('.'))
        return false;
    for (qsizetype i = dot + 1; i < name.size(); ++i)
        if (!asciiLetter(name[i]))
            return false;
    return isTarget(name.left(dot));
}

} // namespace

bool replace(const QString& path, const QByteArray& bytes)
{
    // QSaveFile follows a link and writes beside its end: beside a device that would be in /dev.
    // Any other entry of the name, a pipe included, is replaced by the rename and never opened.
    if (QFileInfo(path).isSymLink() && !regularfile::isRegular(path))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write waits in the file's buffer, so a full disk shows only when it is flushed; and
    // commit() puts the file in place even when its own flush failed.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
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
    for (const QFileInfo& entry : entries)
        if (entry.isFile() && !entry.isSymLink() && isAsideName(entry.fileName(), isTarget))
            QFile::remove(entry.filePath());
}

} // namespace storedfile
