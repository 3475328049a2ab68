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
// In the empty note's place after an assessment whose report could not be stored. The exports
// below may fail as well, on the same full disk: the card promises no more than that they can be
// tried, and that their buttons say when one did not land.
inline constexpr const char* kNotStored =
    "本次报告未能存档：本机存储写入失败。请用下方「导出原始记录 JSON」「导出成绩单 CSV」保存到文档文件夹；"
    "保存不成时按钮旁会说明，腾出存储空间后可再导出。导出成功前请不要关闭测评。";
// Under the card's first line after an assessment some of whose trial rows could not be stored in
// its capture files.
inline constexpr const char* kRowsNotStored =
    "本次测评的逐题记录未能全部存入本机：本机存储写入失败，未存入的科目不计入原始记录。各科目原始值可用下方"
    "「导出原始记录 JSON」保存到文档文件夹；保存不成时按钮旁会说明。";
// Under it after an assessment whose rows were all stored, but whose run file, which counts them,
// could not be written last time.
inline constexpr const char* kCountsNotStored =
    "本次测评的逐题记录已全部存入本机，只是其科目数与题数的汇总未能写入：本机存储写入失败。";
// Beside an export's button, from a press whose file did not reach the Documents folder until a
// press of that button whose file did.
inline constexpr const char* kExportFailed =
    "未能保存到文档文件夹：写入失败，文件没有保存。请腾出存储空间或检查文档文件夹后再试一次。";
inline constexpr const char* kCopyTitle = "导出报告副本";

// What the card shows at one moment.
struct State {
    // The report the card names and copies; none: the empty note.
    std::optional<QString> shown;
    // Every archived report, the shown one included, whatever its candidate.
    int historyCount = 0;
    // The report of the assessment completed last could not be stored.
    bool notStored = false;
    // A row of the open capture run, this assessment's, could not be stored.
    bool rowsNotStored = false;
    // That run's rows are all stored, but not the latest write of its run file, which counts them.
    bool countsNotStored = false;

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
// completed assessment's report failed to be stored; with a capture, which write of its open run
// did not land.
State current(const ReportArchive& archive, const RawCapture* capture = nullptr);

// "本报告已存档：" and the shown report's file name.
std::string archivedLine(const QString& shown);
// The line under it, by the number of archived reports.
std::string historyLine(int historyCount);

// What a copy of the report came to.
enum class Copy {
    copied,
    unreadable,  // the report could not be read whole as UTF-8: nothing was written
    notWritten,  // the copy did not reach the Documents folder
};
// Copies the archived report, read whole as UTF-8, under its own file name into the Documents
// folder, replacing a copy of that name. An unreadable or non-UTF-8 file is not copied, and an
// earlier copy stays, as it does when the write fails.
Copy copyToDocuments(const QString& report, const DocumentsWriter& documents);

} // namespace ArchiveCard
