#include "documentswriter.h"

#include "storedfile.h"

#include <QByteArray>
#include <QStandardPaths>

QString DocumentsWriter::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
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
