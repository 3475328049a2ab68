#include "documentswriter.h"

#include "storedfile.h"

#include <QByteArray>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// The three names the app gives its exports, and no other: the folder is the user's.
bool isExportName(const QString& name)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        "测评原始记录-C-[0-9]{6}-[0-9]{4}\\.json|选拔成绩单-C-[0-9]{6}-[0-9]{4}\\.csv|"
        "测评报告-C-[0-9]{6}-[0-9]{4}-[0-9]{8}-[0-9]{6}\\.html")));
    return pattern.match(name).hasMatch();
}

} // namespace

QString DocumentsWriter::defaultFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A relative XDG_DOCUMENTS_DIR in user-dirs.dirs is no folder of the user's (only "$HOME/…" and
    // absolute paths are): ignored, it leaves the folder it stands for when none is set.
    if (!folder.isEmpty() && QDir::isRelativePath(folder))
        return QDir::homePath() + QStringLiteral("/Documents");
    return folder;
}

DocumentsWriter::DocumentsWriter(QString folder) : m_folder(std::move(folder)) {}

bool DocumentsWriter::write(const std::string& text, const std::string& fileName) const
{
    const QString name = QString::fromStdString(fileName);
    if (m_folder.isEmpty() || !storedfile::isPlainName(name))
        return false;
    if (!storedfile::ensureFolder(m_folder))
        return false;
    return storedfile::replace(m_folder + QLatin1Char('/') + name,
                               QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

void DocumentsWriter::removeInterruptedWrites() const
{
    storedfile::removeLeftAside(m_folder, {}, isExportName, storedfile::Writers::anyProcess);
}
