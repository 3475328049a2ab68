#include "documentswriter.h"

#include "storedfile.h"

#include <QByteArray>
#include <QStandardPaths>

namespace {

std::unique_ptr<DocumentsWriter>& sharedSlot()
{
    static std::unique_ptr<DocumentsWriter> writer;
    return writer;
}

} // namespace

QString DocumentsWriter::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

DocumentsWriter::DocumentsWriter(QString folder) : m_folder(std::move(folder)) {}

DocumentsWriter& DocumentsWriter::shared()
{
    auto& slot = sharedSlot();
    if (!slot)
        slot = std::make_unique<DocumentsWriter>(defaultFolder());
    return *slot;
}

void DocumentsWriter::resetForTests(const QString& folder)
{
    sharedSlot() = std::make_unique<DocumentsWriter>(folder);
}

void DocumentsWriter::write(const std::string& text, const std::string& fileName) const
{
    const QString name = QString::fromStdString(fileName);
    if (m_folder.isEmpty() || !storedfile::isPlainName(name))
        return;
    if (!storedfile::ensureFolder(m_folder))
        return;
    storedfile::replace(m_folder + QLatin1Char('/') + name,
                        QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

void writeToDocuments(const std::string& text, const std::string& fileName)
{
    DocumentsWriter::shared().write(text, fileName);
}
