#include "cards/archivecard.h"

#include "documentswriter.h"
#include "format.h"
#include "rawcapture.h"
#include "reportarchive.h"
#include "regularfile.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace ArchiveCard {

namespace {

// A report embeds its pictures; none this system writes comes near this.
constexpr std::int64_t kMaxReportBytes = 64 * regularfile::kMiB;

bool readable(const QString& path)
{
    return regularfile::isRegular(path) && QFileInfo(path).isReadable();
}

} // namespace

State resolveCompleted(const std::optional<QString>& completedReport, const std::vector<QString>& history)
{
    State state{.shown = std::nullopt, .historyCount = static_cast<int>(history.size())};
    if (completedReport && readable(*completedReport))
        state.shown = completedReport;
    return state;
}

State resolve(const std::optional<QString>& latest, const std::vector<QString>& history)
{
    // The report written last, while it can be read; else the history.
    State state = resolveCompleted(latest, history);
    if (state.shown)
        return state;
    // The history runs by file name, descending: its first readable file, not necessarily the
    // newest one.
    for (const QString& path : history) {
        if (readable(path)) {
            state.shown = path;
            break;
        }
    }
    return state;
}

State current(const ReportArchive& archive, const RawCapture* capture)
{
    State state;
    if (archive.hasCompletion()) {
        state = resolveCompleted(archive.completedReport(), archive.history());
        state.notStored = archive.completedReportFailed();
    } else {
        state = resolve(archive.latest(), archive.history());
    }
    state.rowsNotStored = capture && capture->rowsNotStored();
    // With rows missing as well, that they were not all stored is what tells.
    state.countsNotStored = capture && capture->countsNotStored() && !state.rowsNotStored;
    return state;
}

std::string archivedLine(const QString& shown)
{
    return "本报告已存档：" + QFileInfo(shown).fileName().toStdString();
}

std::string historyLine(int historyCount)
{
    if (historyCount < 2)
        return "档案按候选编号与生成时间命名，复测不会覆盖既有报告。";
    return "本机共存 " + fixed(historyCount, 0) + " 份历史报告，按候选编号与生成时间区分。";
}

Copy copyToDocuments(const QString& report, const DocumentsWriter& documents)
{
    const std::optional<QByteArray> bytes = regularfile::read(report, kMaxReportBytes);
    if (!bytes)
        return Copy::unreadable;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(*bytes);
    if (utf8.hasError())
        return Copy::unreadable;
    if (!documents.write(bytes->toStdString(), QFileInfo(report).fileName().toStdString()))
        return Copy::notWritten;
    return Copy::copied;
}

} // namespace ArchiveCard
