#include "storedfile.h"

#include "regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace storedfile {

bool replace(const QString& path, const QByteArray& bytes)
{
    // QSaveFile follows a link and writes beside its end: beside a device that would be in /dev.
    // Any other entry of the name, a pipe included, is replaced by the rename and never opened.
    if (QFileInfo(path).isSymLink() && !regularfile::isRegular(path))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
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

} // namespace storedfile
