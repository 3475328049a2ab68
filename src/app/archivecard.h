// The report archive as the report page's card tells it: which archived report it names, how many
// the device holds, and the copy of that report into the Documents folder.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

class DocumentsWriter;
class RawCapture;
class ReportArchive;

namespace ArchiveCard {

inline constexpr const char* kKicker = "报告存档";
inline constexpr const char* kEmpty = "尚未生成存档报告。完成全部科目后，系统自动出具并存档。";
// In the empty note's place after an assessment whose report could not be stored.
inline constexpr const char* kNotStored =
    "本次报告未能存档：本机存储写入失败。原始记录和成绩单仍可用下方「导出原始记录 JSON」「导出成绩单 CSV」"
    "保存到文档文件夹。";
// Under the card's first line after an assessment some of whose trial rows or counts could not be
// stored in its capture files.
inline constexpr const char* kRowsNotStored =
    "本次测评的逐题记录未能全部存入本机：本机存储写入失败，未存入的科目不计入原始记录。各科目原始值仍可用下方"
    "「导出原始记录 JSON」保存到文档文件夹。";
inline constexpr const char* kCopyTitle = "导出报告副本";

// What the card shows at one moment.
struct State {
    // The report the card names and copies; none: the empty note.
    std::optional<QString> shown;
    // Every archived report, the shown one included, whatever its candidate.
    int historyCount = 0;
    // The report of the assessment completed last could not be stored.
    bool notStored = false;
    // A write of the open capture run, this assessment's, could not be stored.
    bool rowsNotStored = false;

    friend bool operator==(const State&, const State&) = default;
};

// For a page opened with no assessment completed in this process: the report the archive wrote
// last, while its file can still be read; else the first readable file of the history (the
// largest file name, not necessarily the newest file); else none. The remembered path outlives an
// erasure and a later failed write, and a card naming a file that is gone would announce an
// archive that no longer exists and copy nothing.
State resolve(const std::optional<QString>& latest, const std::vector<QString>& history);
// After an assessment was completed: its own report while its file can be read, else none. Any
// other file, the last one written included, is another assessment's, and naming it would show a
// report that could not be written as archived.
State resolveCompleted(const std::optional<QString>& completedReport, const std::vector<QString>& history);
// The one of the two that fits the archive, over its folder as it is now, and whether the
// completed assessment's report failed to be stored; with a capture, whether its open run missed a
// write.
State current(const ReportArchive& archive, const RawCapture* capture = nullptr);

// "本报告已存档：" and the shown report's file name.
std::string archivedLine(const QString& shown);
// The line under it, by the number of archived reports.
std::string historyLine(int historyCount);

// Copies the archived report, read whole as UTF-8, under its own file name into the Documents
// folder, replacing a copy of that name. An unreadable or non-UTF-8 file is not copied, and an
// earlier copy stays. False when the report could not be read; a failed write is not reported.
bool copyToDocuments(const QString& report, const DocumentsWriter& documents);

} // namespace ArchiveCard
