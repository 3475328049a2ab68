#include "recordrepair.h"

#include "capturerecords.h"
#include "privacystore.h"
#include "rawcapture.h"
#include "regularfile.h"
#include "reportarchive.h"
#include "storedfile.h"

#include <QDir>
#include <QFileInfo>

#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace RecordRepair {

namespace {

// The kinds as the capture's compact, sorted-key text carries them. Inside a text value a quote is
// escaped, so in a file the capture wrote they appear only where a row is of that kind.
constexpr std::string_view kSummaryKind = R"("kind":"subjectSummary")";
constexpr std::string_view kEndKind = R"("kind":"runEnd")";

std::string_view viewOf(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

// Where the needle is first found from the position on, or npos. A two-way search: the needle
// begins with a quote, which nearly every other byte of a row's text is near.
size_t findFrom(std::string_view text, std::string_view needle, size_t from)
{
    if (from > text.size())
        return std::string_view::npos;
    const void* hit = memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text.data()) : std::string_view::npos;
}

size_t countOf(std::string_view text, std::string_view needle)
{
    size_t count = 0;
    for (size_t at = findFrom(text, needle, 0); at != std::string_view::npos;
         at = findFrom(text, needle, at + needle.size()))
        ++count;
    return count;
}

// The line that holds the position, without its line feed.
std::string_view lineAround(std::string_view text, size_t at)
{
    const size_t before = text.rfind('\n', at);
    const size_t first = before == std::string_view::npos ? 0 : before + 1;
    const size_t last = text.find('\n', at);
    return text.substr(first, last == std::string_view::npos ? std::string_view::npos : last - first);
}

// One JSON value, or nothing when the text is not exactly one. The parser takes a NUL byte for
// the end of its input, so a damaged line would read as the row before the NUL: refused first.
std::optional<Json> parsed(std::string_view text)
{
    if (text.find('\0') != std::string_view::npos)
        return std::nullopt;
    Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded())
        return std::nullopt;
    return json;
}

template <class Row>
std::optional<Row> rowOf(std::string_view line)
{
    const auto json = parsed(line);
    return json ? fromJson<Row>(*json) : std::nullopt;
}

// The run file's text as the capture writes it.
std::optional<std::string> ownText(const RunMeta& meta)
{
    try {
        return captureText(meta);
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

bool later(const Date& a, const Date& b)
{
    return a.sinceReference > b.sinceReference;
}

// Whether the run file may be out of step with its trials file, judged from a search of the
// text; only such a run has every row read.
bool mayBeOutOfStep(const RunMeta& meta, std::string_view trials)
{
    if (countOf(trials, kSummaryKind) > static_cast<size_t>(meta.subjectCount))
        return true;
    size_t end = std::string_view::npos;
    for (size_t at = findFrom(trials, kEndKind, 0); at != std::string_view::npos;
         at = findFrom(trials, kEndKind, at + kEndKind.size()))
        end = at;
    if (end == std::string_view::npos)
        return meta.endedAt.has_value();
    const auto row = rowOf<RunBoundaryRow>(lineAround(trials, end));
    return !row || !meta.endedAt || later(row->recordedAt, *meta.endedAt);
}

// What the trials file holds beyond the run file's reach.
struct RunRows {
    int summaries = 0;
    // Trial rows after the run file's last counted subject summary.
    int uncountedTrials = 0;
    std::optional<RunBoundaryRow> lastEnd;
    // The latest recordedAt of any row.
    std::optional<Date> latest;
};

// Every row, when each line of the file is a row of the run and the first is its "runStart";
// nothing otherwise, so that a damaged or foreign file settles nothing.
std::optional<RunRows> readRows(const RunMeta& meta, std::string_view trials)
{
    if (trials.empty() || trials.back() != '\n')
        return std::nullopt;
    RunRows rows;
    bool first = true;
    auto note = [&rows](const Date& recordedAt) {
        if (!rows.latest || later(recordedAt, *rows.latest))
            rows.latest = recordedAt;
    };
    for (size_t from = 0; from < trials.size();) {
        const size_t end = trials.find('\n', from);
        const auto json = parsed(trials.substr(from, end - from));
        from = end + 1;
        if (!json || !json->is_object())
            return std::nullopt;
        const auto kind = json->find("kind");
        if (kind == json->end() || !kind->is_string())
            return std::nullopt;
        const std::string& k = kind->get_ref<const std::string&>();
        if (first != (k == "runStart"))
            return std::nullopt;
        first = false;
        if (k == "trial") {
            const auto row = fromJson<TrialRow>(*json);
            if (!row || row->runId != meta.runId)
                return std::nullopt;
            note(row->result.recordedAt);
            if (rows.summaries >= meta.subjectCount)
                ++rows.uncountedTrials;
        } else if (k == "subjectSummary") {
            const auto row = fromJson<SubjectSummaryRow>(*json);
            if (!row || row->runId != meta.runId || row->candidateId != meta.candidateId)
                return std::nullopt;
            note(row->recordedAt);
            ++rows.summaries;
        } else if (k == "runStart" || k == "runEnd") {
            auto row = fromJson<RunBoundaryRow>(*json);
            if (!row || row->runId != meta.runId || row->candidateId != meta.candidateId)
                return std::nullopt;
            note(row->recordedAt);
            if (k == "runEnd")
                rows.lastEnd = std::move(row);
        } else {
            return std::nullopt;
        }
    }
    return rows;
}

bool isLink(const QString& path)
{
    return QFileInfo(path).isSymLink();
}

} // namespace

void repairRun(const CaptureWriter& captures, const QString& runFileName)
{
    const QString prefix = QStringLiteral("run-");
    const QString suffix = QStringLiteral(".json");
    if (captures.root().isEmpty() || !storedfile::isPlainName(runFileName) ||
        runFileName.size() <= prefix.size() + suffix.size() || !runFileName.startsWith(prefix) ||
        !runFileName.endsWith(suffix))
        return;
    const std::string runId =
        runFileName.mid(prefix.size(), runFileName.size() - prefix.size() - suffix.size()).toStdString();
    const QString runPath = captures.runPath(runId);
    const QString trialsPath = captures.trialsPath(runId);
    // A repair writes in place of both files; through a link it would write elsewhere.
    if (isLink(runPath) || isLink(trialsPath))
        return;

    const auto runBytes = regularfile::read(runPath, regularfile::kMaxRunFileBytes);
    if (!runBytes)
        return;
    const auto json = parsed(viewOf(*runBytes));
    const auto meta = json ? fromJson<RunMeta>(*json) : std::nullopt;
    // Only a run file that is its own record's text, as the capture wrote it, is written anew.
    if (!meta || meta->runId != runId || meta->subjectCount < 0 || meta->trialCount < 0)
        return;
    if (const auto own = ownText(*meta); !own || *own != viewOf(*runBytes))
        return;

    const auto trialsBytes = regularfile::read(trialsPath, regularfile::kMaxTrialsFileBytes);
    if (!trialsBytes)
        return;
    const std::string_view trials = viewOf(*trialsBytes);
    if (!mayBeOutOfStep(*meta, trials))
        return;
    const auto rows = readRows(*meta, trials);
    if (!rows)
        return;

    RunMeta fixed = *meta;
    if (rows->summaries > meta->subjectCount) {
        if (rows->uncountedTrials > INT_MAX - meta->trialCount)
            return;
        fixed.subjectCount = rows->summaries;
        fixed.trialCount = meta->trialCount + rows->uncountedTrials;
    }
    std::optional<std::string> endLine;
    if (rows->lastEnd) {
        if (!meta->endedAt || later(rows->lastEnd->recordedAt, *meta->endedAt)) {
            fixed.endedAt = rows->lastEnd->recordedAt;
            fixed.scorecardSHA256 = rows->lastEnd->scorecardSHA256;
        }
    } else if (meta->endedAt && rows->latest && !later(*rows->latest, *meta->endedAt)) {
        // After a row made later than the end, the appended end row would stand out of order, and
        // rows are only ever added at the end: such a run keeps its files.
        endLine = CaptureWriter::line(RunBoundaryRow::end(fixed, *meta->endedAt, meta->scorecardSHA256));
    }

    if (endLine) {
        QByteArray content = *trialsBytes;
        content.append(endLine->data(), static_cast<qsizetype>(endLine->size()));
        content += '\n';
        if (!storedfile::replace(trialsPath, content))
            return;
    }
    if (fixed != *meta)
        captures.writeMeta(fixed);
}

void writeMissingReport(const PrivacyStore& store, ReportArchive& reports)
{
    const QString path = store.pathOf(QStringLiteral("scorecard.json"));
    // A reports folder that is a link leads elsewhere: nothing is written there.
    if (path.isEmpty() || isLink(reports.reportsFolder()))
        return;
    const auto bytes = regularfile::read(path, regularfile::kMaxScorecardBytes);
    const auto json = bytes ? parsed(viewOf(*bytes)) : std::nullopt;
    if (const auto card = json ? fromJson<Scorecard>(*json) : std::nullopt)
        reports.writeIfMissing(*card);
}

void atStart(const CaptureWriter& captures, const PrivacyStore& store, ReportArchive& reports)
{
    // Only the app folder's own captures folder: through a link the repair would write elsewhere.
    if (!captures.root().isEmpty() && !isLink(captures.root())) {
        // Without System no pipe, socket or device is listed.
        const QDir dir(captures.root());
        const auto filter = QDir::Files | QDir::NoSymLinks | QDir::CaseSensitive;
        for (const QString& name : dir.entryList({QStringLiteral("run-*.json")}, filter, QDir::Name))
            repairRun(captures, name);
    }
    writeMissingReport(store, reports);
}

} // namespace RecordRepair
