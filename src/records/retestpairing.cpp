#include "retestpairing.h"

#include "eventbus.h"
#include "jsonskim.h"
#include "regularfile.h"

#include <QByteArrayView>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The facts of a trials row: its kind and ids, "metric" and "validityUsable", and whether its
// "components" object names a source subject.
enum RowText { kKindKey, kCandidateKey, kRunKey, kSubjectKey };
enum RowFlag { kMetricKey, kUsableKey };

JsonSkim rowSkim()
{
    return JsonSkim({.texts = {"kind", "candidateId", "runId", "subjectId"},
                     .flags = {"metric", "validityUsable"},
                     .probeObject = "components",
                     .probeKey = "sourceSubjectId"});
}

enum RunText { kRunIdKey, kAppVersionKey, kCutVersionKey };

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool validUtf8(const char* first, const char* last)
{
    return QByteArrayView(first, last).isValidUtf8();
}

struct SummaryFacts {
    bool derived = false;
    bool usable = false;
    std::string candidateId;
    std::string runId;
    std::string subjectId;
};

constexpr std::string_view kSummaryKind = "subjectSummary";

// Reads one line of a trials file; keeps it when it is an object of kind "subjectSummary".
void readLine(const char* first, const char* last, JsonSkim& skim, std::vector<SummaryFacts>& rows)
{
    const bool blank = std::all_of(first, last, [](char c) { return c == ' ' || c == '\t'; });
    if (blank)
        return;
    if (!skim.read(first, last) || !skim.isObject() || skim.text(kKindKey) != kSummaryKind)
        return;
    SummaryFacts row;
    row.derived = skim.probeFound();
    const auto& candidate = skim.text(kCandidateKey);
    const auto& run = skim.text(kRunKey);
    const auto& subject = skim.text(kSubjectKey);
    row.usable = skim.present(kMetricKey) && skim.isTrue(kUsableKey) && candidate && run && subject;
    if (row.usable) {
        row.candidateId = *candidate;
        row.runId = *run;
        row.subjectId = *subject;
    }
    rows.push_back(std::move(row));
}

// Handles every line of a block of whole lines. Without an escape a line can only be of kind
// "subjectSummary" when it holds that word, so only such lines and lines with a backslash are
// parsed; the rest, the trial rows, cost a search for the word's last letter, which they hardly
// hold.
void readLines(const char* data, size_t size, std::vector<SummaryFacts>& rows)
{
    JsonSkim skim = rowSkim();
    constexpr size_t kTail = kSummaryKind.size() - 1;
    const char last = kSummaryKind.back();
    size_t nextWord = 0;    // where the word ends, or size; searched from searchWord on
    size_t searchWord = 0;
    size_t nextEscape = 0;
    size_t searchEscape = 0;
    bool wordKnown = false;
    bool escapeKnown = false;
    size_t pos = 0;
    while (pos < size) {
        if (!wordKnown || nextWord < pos) {
            nextWord = size;
            for (size_t from = std::max(searchWord, pos + kTail); from < size;) {
                const void* hit = std::memchr(data + from, last, size - from);
                if (!hit)
                    break;
                const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - data);
                if (std::memcmp(data + at - kTail, kSummaryKind.data(), kTail) == 0) {
                    nextWord = at;
                    break;
                }
                from = at + 1;
            }
            searchWord = nextWord + 1;
            wordKnown = true;
        }
        if (!escapeKnown || nextEscape < pos) {
            const size_t from = std::max(searchEscape, pos);
            const void* hit = from < size ? std::memchr(data + from, '\\', size - from) : nullptr;
            nextEscape = hit ? static_cast<size_t>(static_cast<const char*>(hit) - data) : size;
            searchEscape = nextEscape + 1;
            escapeKnown = true;
        }
        const size_t hit = std::min(nextWord, nextEscape);
        if (hit >= size)
            return;
        // pos always starts a line, so the line of the hit starts at pos or after it.
        const void* before = memrchr(data + pos, '\n', hit - pos);
        const size_t lineStart = before ? static_cast<size_t>(static_cast<const char*>(before) - data) + 1 : pos;
        const void* newline = std::memchr(data + hit, '\n', size - hit);
        const size_t lineEnd = newline ? static_cast<size_t>(static_cast<const char*>(newline) - data) : size;
        readLine(data + lineStart, data + lineEnd, skim, rows);
        pos = lineEnd + 1;
    }
}

// Reads a trials file in blocks; false when it cannot be read or is not UTF-8 text, in which
// case none of its rows count.
bool readTrialsFile(const fs::path& path, std::vector<SummaryFacts>& rows)
{
    regularfile::Reader file(path, regularfile::kMaxTrialsFileBytes);
    if (!file.isOpen())
        return false;
    constexpr size_t kBlock = 1 << 20;
    size_t capacity = kBlock;
    auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
    size_t carried = 0;  // bytes of an unfinished line kept from the previous block
    std::vector<SummaryFacts> fileRows;
    while (true) {
        if (capacity < carried + kBlock) {
            // One line longer than a block: it grows until its end comes.
            capacity = 2 * (carried + kBlock);
            auto larger = std::make_unique_for_overwrite<char[]>(capacity);
            std::memcpy(larger.get(), buffer.get(), carried);
            buffer = std::move(larger);
        }
        const auto got = file.read(buffer.get() + carried, kBlock);
        if (!got)
            return false;
        const size_t filled = carried + *got;
        const bool atEnd = *got < kBlock;
        const char* data = buffer.get();
        const void* lastNewline = memrchr(data + carried, '\n', *got);
        if (!lastNewline && !atEnd) {
            carried = filled;
            continue;
        }
        const char* wholeEnd = atEnd ? data + filled : static_cast<const char*>(lastNewline) + 1;
        // A line feed never sits inside a multi-byte sequence, so blocks cut at one validate alone.
        if (!validUtf8(data, wholeEnd))
            return false;
        readLines(data, static_cast<size_t>(wholeEnd - data), fileRows);
        if (atEnd)
            break;
        carried = static_cast<size_t>(data + filled - wholeEnd);
        std::memmove(buffer.get(), wholeEnd, carried);
    }
    rows.insert(rows.end(), std::make_move_iterator(fileRows.begin()), std::make_move_iterator(fileRows.end()));
    return true;
}

struct VersionPair {
    std::string app;
    std::string cut;
};

// A run file: its run id and version pair, or nothing when it is not a readable JSON object.
std::optional<std::pair<std::string, VersionPair>> readRunFile(const fs::path& path)
{
    regularfile::Reader file(path, regularfile::kMaxRunFileBytes);
    if (!file.isOpen())
        return std::nullopt;
    std::string bytes;
    char block[1 << 16];
    while (true) {
        const auto got = file.read(block, sizeof block);
        if (!got)
            return std::nullopt;
        bytes.append(block, *got);
        if (*got < sizeof block)
            break;
    }
    if (!validUtf8(bytes.data(), bytes.data() + bytes.size()))
        return std::nullopt;
    JsonSkim skim({.texts = {"runId", "appVersion", "cutVersion"}});
    if (!skim.read(bytes.data(), bytes.data() + bytes.size()) || !skim.isObject())
        return std::nullopt;
    return std::make_pair(skim.text(kRunIdKey).value_or(path.filename().string()),
                          VersionPair{skim.text(kAppVersionKey).value_or(""), skim.text(kCutVersionKey).value_or("")});
}

bool startsWith(const std::string& name, std::string_view prefix)
{
    return name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

// The text after the last dot, as a path extension; empty without a dot.
std::string_view extension(const std::string& name)
{
    const auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string_view() : std::string_view(name).substr(dot + 1);
}

} // namespace

std::string_view RetestPairing::stateRaw(State state)
{
    switch (state) {
    case State::noData: return "NO_DATA";
    case State::noValidPair: return "NO_VALID_PAIR";
    case State::insufficientSample: return "INSUFFICIENT_SAMPLE";
    case State::ok: return "OK";
    }
    return "NO_DATA";
}

std::optional<RetestPairing::State> RetestPairing::stateFromRaw(std::string_view raw)
{
    for (State s : {State::noData, State::noValidPair, State::insufficientSample, State::ok})
        if (stateRaw(s) == raw)
            return s;
    return std::nullopt;
}

std::vector<std::string> RetestPairing::statusLines(const Snapshot& s)
{
    switch (s.state) {
    case State::noData:
        return {"本机尚无原始采集记录。", "完成测评后，系统按场次归档原始记录。"};
    case State::noValidPair:
        return {"已归档 " + std::to_string(s.runMetaCount) + " 场记录，尚未形成满足配对条件的两场。",
                "配对须满足：同一候选编号、不同场次、版本一致、两场记录完整。"};
    case State::insufficientSample:
        return {"已配对 " + std::to_string(s.pairedSubjectCount) + " 个科目，候选人数不足以估计信度。",
                "重测稳定性指标：未测定。", "本系统不依据单人两场差值判定进步或退步。"};
    case State::ok:
        return {"已配对 " + std::to_string(s.candidateCount) + " 名候选 / " + std::to_string(s.pairedSubjectCount) +
                    " 个科目。",
                "稳定性指标由独立复算工具出具，不在本机界面给结论。"};
    }
    return {};
}

RetestPairing::RetestPairing(QString captureFolder, DomainEventBus& bus, QObject* parent)
    : QObject(parent), m_captureFolder(std::move(captureFolder)), m_bus(bus)
{
}

RetestPairing::Snapshot RetestPairing::scan(const QString& captureFolder)
{
    std::error_code error;
    fs::directory_iterator entries(fs::path(captureFolder.toStdString()), error);
    if (error)
        return Snapshot{};

    std::vector<fs::path> runFiles;
    std::vector<fs::path> trialsFiles;
    // A listing that breaks off part-way counts what it found.
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::path& path = entries->path();
        const std::string name = path.filename().string();
        if (startsWith(name, "run-") && extension(name) == "json")
            runFiles.push_back(path);
        else if (startsWith(name, "trials-") && extension(name) == "jsonl")
            trialsFiles.push_back(path);
    }
    // Read in name order, so that a run id carried by two files resolves the same way each time.
    std::sort(runFiles.begin(), runFiles.end());
    std::sort(trialsFiles.begin(), trialsFiles.end());

    Snapshot s;
    s.captureDirExists = true;
    s.runMetaCount = static_cast<int>(runFiles.size());

    std::map<std::string, VersionPair> runs;
    for (const fs::path& path : runFiles)
        if (auto run = readRunFile(path))
            runs[run->first] = run->second;

    std::vector<SummaryFacts> rows;
    for (const fs::path& path : trialsFiles)
        readTrialsFile(path, rows);
    s.summaryRowCount = static_cast<int>(rows.size());

    std::map<std::string, std::set<std::string>> runsByCandidate;
    std::set<std::string> subjects;
    for (const SummaryFacts& row : rows) {
        if (row.derived) {
            ++s.derivedExcluded;
            continue;
        }
        if (!row.usable)
            continue;
        runsByCandidate[row.candidateId].insert(row.runId);
        subjects.insert(row.subjectId);
    }

    for (const auto& [candidate, runIds] : runsByCandidate) {
        std::set<std::string> versions;
        for (const std::string& runId : runIds)
            if (auto it = runs.find(runId); it != runs.end())
                versions.insert(it->second.app + "/" + it->second.cut);
        if (versions.size() >= 2)
            ++s.versionMismatch;
        else if (runIds.size() >= 2)
            ++s.candidateCount;
    }
    s.pairedSubjectCount = static_cast<int>(subjects.size());

    if (runFiles.empty() && trialsFiles.empty())
        s.state = State::noData;
    else if (s.candidateCount == 0)
        s.state = State::noValidPair;
    else if (s.candidateCount == 1)
        s.state = State::insufficientSample;
    else
        s.state = State::ok;
    return s;
}

void RetestPairing::refresh()
{
    m_snapshot = scan(m_captureFolder);
    emit snapshotChanged();
}

void RetestPairing::subscribe()
{
    if (subscribed())
        return;
    refresh();
    QPointer<RetestPairing> self(this);
    m_token = m_bus.subscribe([self](const DomainEvent& event) {
        if (!self)
            return;
        if (std::holds_alternative<event::AssessmentCompleted>(event) ||
            std::holds_alternative<event::DataErasureRequested>(event))
            self->refresh();
    });
}

QStringList RetestPairing::statusLineTexts() const
{
    QStringList lines;
    for (const std::string& line : statusLines(m_snapshot))
        lines.append(QString::fromStdString(line));
    return lines;
}
