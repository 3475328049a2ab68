#include "retestpairing.h"

#include "eventbus.h"

#include <nlohmann/json.hpp>

#include <QPointer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Plain nlohmann::json: only its SAX parser is used, so no document is ever built.
using SaxJson = nlohmann::json;

// What the pairing needs of one JSON object, read event by event: top-level texts and flags,
// and whether a top-level "components" object holds the key "sourceSubjectId". A duplicated
// key counts by its last occurrence, as a parsed document would keep it.
class TopLevelFacts {
public:
    explicit TopLevelFacts(std::vector<std::string> textKeys) : m_textKeys(std::move(textKeys)) {}

    bool isObject = false;
    bool hasMetric = false;
    bool usableTrue = false;
    bool componentsHasSource = false;
    std::map<std::string, std::optional<std::string>> texts;

    bool null() { return scalar(); }
    bool boolean(bool value)
    {
        if (m_depth == 1 && m_key == "validityUsable")
            usableTrue = value;
        return scalar();
    }
    bool number_integer(SaxJson::number_integer_t) { return scalar(); }
    bool number_unsigned(SaxJson::number_unsigned_t) { return scalar(); }
    bool number_float(SaxJson::number_float_t, const std::string&) { return scalar(); }
    bool binary(SaxJson::binary_t&) { return scalar(); }
    bool string(std::string& value)
    {
        if (m_depth == 1 && isTextKey()) {
            texts[m_key] = std::move(value);
            return true;
        }
        return scalar();
    }
    bool start_object(std::size_t)
    {
        if (m_depth == 0)
            isObject = true;
        if (m_depth == 1) {
            valueAtTop();
            m_inComponents = m_key == "components";
        }
        ++m_depth;
        return true;
    }
    bool end_object()
    {
        --m_depth;
        if (m_depth == 1)
            m_inComponents = false;
        return true;
    }
    bool start_array(std::size_t)
    {
        if (m_depth == 1)
            valueAtTop();
        ++m_depth;
        return true;
    }
    bool end_array()
    {
        --m_depth;
        return true;
    }
    bool key(std::string& name)
    {
        if (m_depth == 1) {
            m_key = std::move(name);
            if (m_key == "metric")
                hasMetric = true;
            else if (m_key == "components")
                componentsHasSource = false;
            else if (m_key == "validityUsable")
                usableTrue = false;
        } else if (m_depth == 2 && m_inComponents && name == "sourceSubjectId") {
            componentsHasSource = true;
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    bool isTextKey() const { return std::find(m_textKeys.begin(), m_textKeys.end(), m_key) != m_textKeys.end(); }
    // A top-level value that is not a text: a text key holding it reads as no text.
    void valueAtTop()
    {
        if (isTextKey())
            texts[m_key] = std::nullopt;
    }
    bool scalar()
    {
        if (m_depth == 1)
            valueAtTop();
        return true;
    }

    std::vector<std::string> m_textKeys;
    int m_depth = 0;
    std::string m_key;
    bool m_inComponents = false;
};

// Parses one whole JSON text; false when it is not one valid JSON value.
bool parseFacts(const char* first, const char* last, TopLevelFacts& facts)
{
    try {
        return SaxJson::sax_parse(first, last, &facts, nlohmann::detail::input_format_t::json, true);
    } catch (...) {
        return false;
    }
}

std::optional<std::string> text(const TopLevelFacts& facts, const char* key)
{
    auto it = facts.texts.find(key);
    return it == facts.texts.end() ? std::nullopt : it->second;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool validUtf8(const unsigned char* p, const unsigned char* end)
{
    while (p < end) {
        // Eight ASCII bytes at a time: the bulk of every capture file.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ull)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int length;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (end - p < length)
            return false;
        if (p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i < length; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        p += length;
    }
    return true;
}

struct SummaryFacts {
    bool derived = false;
    bool usable = false;
    std::string candidateId;
    std::string runId;
    std::string subjectId;
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

constexpr std::string_view kSummaryKind = "subjectSummary";

// Reads one line of a trials file; keeps it when it is an object of kind "subjectSummary".
void readLine(const char* first, const char* last, std::vector<SummaryFacts>& rows)
{
    const bool blank = std::all_of(first, last, [](char c) { return c == ' ' || c == '\t'; });
    if (blank)
        return;
    TopLevelFacts facts({"kind", "candidateId", "runId", "subjectId"});
    if (!parseFacts(first, last, facts) || !facts.isObject || text(facts, "kind") != kSummaryKind)
        return;
    SummaryFacts row;
    row.derived = facts.componentsHasSource;
    const auto candidate = text(facts, "candidateId");
    const auto run = text(facts, "runId");
    const auto subject = text(facts, "subjectId");
    row.usable = facts.hasMetric && facts.usableTrue && candidate && run && subject;
    if (row.usable) {
        row.candidateId = *candidate;
        row.runId = *run;
        row.subjectId = *subject;
    }
    rows.push_back(std::move(row));
}

// Handles every line of a block of whole lines. Without an escape a line can only be of kind
// "subjectSummary" when it holds that word, so only such lines and lines with a backslash are
// parsed; the rest, the trial rows, cost one search.
void readLines(const char* data, size_t size, std::vector<SummaryFacts>& rows)
{
    constexpr size_t kUnsearched = static_cast<size_t>(-1);
    size_t nextWord = kUnsearched;
    size_t nextEscape = kUnsearched;
    size_t pos = 0;
    while (pos < size) {
        if (nextWord == kUnsearched || nextWord < pos) {
            const void* hit = memmem(data + pos, size - pos, kSummaryKind.data(), kSummaryKind.size());
            nextWord = hit ? static_cast<size_t>(static_cast<const char*>(hit) - data) : size;
        }
        if (nextEscape == kUnsearched || nextEscape < pos) {
            const void* hit = std::memchr(data + pos, '\\', size - pos);
            nextEscape = hit ? static_cast<size_t>(static_cast<const char*>(hit) - data) : size;
        }
        const size_t hit = std::min(nextWord, nextEscape);
        if (hit >= size)
            return;
        // pos always starts a line, so the line of the hit starts at pos or after it.
        size_t lineStart = hit;
        while (lineStart > pos && data[lineStart - 1] != '\n')
            --lineStart;
        const void* newline = std::memchr(data + hit, '\n', size - hit);
        const size_t lineEnd = newline ? static_cast<size_t>(static_cast<const char*>(newline) - data) : size;
        readLine(data + lineStart, data + lineEnd, rows);
        pos = lineEnd + 1;
    }
}

// Reads a trials file in blocks; false when it cannot be read or is not UTF-8 text, in which
// case none of its rows count.
bool readTrialsFile(const fs::path& path, std::vector<SummaryFacts>& rows)
{
    File file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    constexpr size_t kBlock = 1 << 20;
    std::vector<char> buffer;
    size_t carried = 0;  // bytes of an unfinished line kept from the previous block
    std::vector<SummaryFacts> fileRows;
    while (true) {
        buffer.resize(carried + kBlock);
        const size_t got = std::fread(buffer.data() + carried, 1, kBlock, file.get());
        if (std::ferror(file.get()))
            return false;
        const size_t filled = carried + got;
        const bool atEnd = got < kBlock;
        const char* data = buffer.data();
        const char* lastNewline = nullptr;
        for (size_t i = filled; i > carried; --i)
            if (data[i - 1] == '\n') {
                lastNewline = data + i - 1;
                break;
            }
        if (!lastNewline) {
            // No line ends in this block: the unfinished line grows.
            carried = filled;
            if (!atEnd)
                continue;
        }
        const char* wholeEnd = atEnd ? data + filled : lastNewline + 1;
        // A line feed never sits inside a multi-byte sequence, so blocks cut at one validate alone.
        if (!validUtf8(reinterpret_cast<const unsigned char*>(data),
                       reinterpret_cast<const unsigned char*>(wholeEnd)))
            return false;
        readLines(data, static_cast<size_t>(wholeEnd - data), fileRows);
        if (atEnd)
            break;
        carried = static_cast<size_t>(data + filled - wholeEnd);
        std::memmove(buffer.data(), wholeEnd, carried);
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
    File file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return std::nullopt;
    std::string bytes;
    char block[1 << 16];
    while (size_t got = std::fread(block, 1, sizeof block, file.get()))
        bytes.append(block, got);
    if (std::ferror(file.get()))
        return std::nullopt;
    TopLevelFacts facts({"runId", "appVersion", "cutVersion"});
    if (!parseFacts(bytes.data(), bytes.data() + bytes.size(), facts) || !facts.isObject)
        return std::nullopt;
    const std::string runId = text(facts, "runId").value_or(path.filename().string());
    return std::make_pair(runId, VersionPair{text(facts, "appVersion").value_or(""),
                                             text(facts, "cutVersion").value_or("")});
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

RetestPairing::RetestPairing(QString captureFolder, QObject* parent)
    : QObject(parent), m_captureFolder(std::move(captureFolder))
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
    m_token = DomainEventBus::shared().subscribe([self](const DomainEvent& event) {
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
