/*
 * Tests how RetestPairing counts and pairs archived runs, by building capture folders on disk and
 * comparing the Snapshot that scan returns. Fixture rows are made as typed records and encoded
 * with captureText, then CaptureFolder lays them out as run-*.json and trials-*.jsonl files.
 * Damaged input comes from editing that text, and for random damage plainCount supplies a second,
 * independent reading to compare with. The last tests drive a RetestPairing object through a
 * DomainEventBus, where subscribe takes a first snapshot and certain events refresh it.
 */
#include "retestpairing.h"

#include "capturerecords.h"
#include "eventbus.h"
#include "rawcapture.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace retestpairing_test {

using Snapshot = RetestPairing::Snapshot;
using State = RetestPairing::State;

// The defaults describe a complete, usable row, so a test names just the fields it departs from,
// and {{}} stands for one ordinary A1 summary. CaptureFolder::run overwrites candidate and run;
// they matter when summaryLine is called directly.
struct Summary {
    std::string candidate = "C-250101-1234";
    std::string run = "R-250101-090000-1111";
    std::string subject = "A1";
    bool withMetric = true;
    bool usable = true;
    bool derived = false;
};

// Runs made with the default cut share their versions and so can pair; passing another cut is how
// a test makes a version mismatch.
RunMeta runMeta(const std::string& run, const std::string& candidate, const std::string& cut = kGradingVersion)
{
    return RunMeta{.runId = run, .candidateId = candidate, .sequenceSeed = 77, .appVersion = kAppVersion,
                   .cutVersion = cut, .startedAt = Date{757000000.0}, .subjectCount = 1, .trialCount = 2};
}

// The row raw capture writes for a subject, with a raw value of 21.4 s unless told otherwise.
std::string summaryLine(const Summary& s)
{
    CaptureComponents components;
    components.roundTimes = {21.4, 20.9};
    components.roundRTs = {{0.41, 0.39}, {0.44}};
    components.trialRTs = {0.41, std::nullopt, 0.39};
    components.correct = 25;
    components.totalTrials = 25;
    // The presence of this field inside components is what marks a row as derived; its value
    // doesn't matter.
    if (s.derived)
        components.sourceSubjectId = "B1";
    const SubjectSummaryRow row{
        .runId = s.run, .candidateId = s.candidate, .subjectId = s.subject, .domain = "VIS",
        .metric = s.withMetric ? std::optional<double>(21.4) : std::nullopt, .metricUnit = "s", .trialCount = 25,
        .validityUsable = s.usable, .recordedAt = Date{757000000.25}, .components = components,
    };
    return *captureText(row);
}

std::string trialLine(const std::string& candidate, const std::string& run, int index)
{
    const TaskResult result = TaskResult::make(candidate, "A1", "VIS", 1, index, 1200.3375, 1200.75, 412.5, true,
                                               21.4, "ms", "", false, "submit", std::nullopt);
    return *captureText(TrialRow::from(result, runMeta(run, candidate)));
}

std::string boundaryLine(bool start, const std::string& candidate, const std::string& run)
{
    const RunMeta meta = runMeta(run, candidate);
    return *captureText(start ? RunBoundaryRow::start(meta, Date{757000000.0})
                              : RunBoundaryRow::end(meta, Date{757000100.0}, std::string(64, 'a')));
}

// The summary rows as a plain reading finds them: every line of every UTF-8 trials file parsed whole.
struct PlainCount {
    int rows = 0;
    int derived = 0;
    // Distinct subject ids over the whole folder, so A1 in two runs counts once.
    int subjects = 0;
};

PlainCount plainCount(const QString& folder)
{
    PlainCount count;
    std::set<std::string> subjects;
    QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("trials-*.jsonl")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        // The file is one unit for the encoding check: a bad byte anywhere discards its good lines
        // too. Stateless makes a sequence cut off at the end of the file an error as well, instead
        // of holding it back for a next call.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoder works lazily: converting its result to QString is what runs it. Without that
        // conversion, hasError would be asked before anything was decoded.
        const QString decoded = utf8(bytes);
        if (utf8.hasError())
            continue;
        for (const QByteArray& line : bytes.split('\n')) {
            // With exceptions off, a broken or empty line gives a discarded value, which is not an
            // object. is_object must be tested first, because value throws on other types; a
            // missing kind becomes null and matches no text.
            const auto row = SortedJson::parse(line.toStdString(), nullptr, false);
            if (!row.is_object() || row.value("kind", SortedJson()) != "subjectSummary")
                continue;
            ++count.rows;
            const auto components = row.find("components");
            // The key is looked for, not its value, so a null sourceSubjectId still marks the row
            // as derived, while one nested deeper doesn't.
            if (components != row.end() && components->is_object() && components->contains("sourceSubjectId")) {
                ++count.derived;
                continue;
            }
            // The contains test comes first because row is const, and operator[] on a const object
            // has no defined result for a missing key.
            const auto isText = [&](const char* key) { return row.contains(key) && row[key].is_string(); };
            // metric needs only to be present, so an explicit null passes. validityUsable must be
            // the JSON boolean true: the number 1 and the text "true" compare unequal to it.
            if (row.contains("metric") && row.value("validityUsable", SortedJson()) == true && isText("candidateId") &&
                isText("runId") && isText("subjectId"))
                subjects.insert(row["subjectId"].get<std::string>());
        }
    }
    count.subjects = static_cast<int>(subjects.size());
    return count;
}

class CaptureFolder {
public:
    QString path() const { return m_dir.path(); }

    // Replaces a file of the same name, since WriteOnly truncates. A failed assertion leaves put
    // but not the calling test.
    void put(const QString& name, const QByteArray& bytes) const
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void runFile(const std::string& run, const std::string& candidate,
                 const std::string& cut = kGradingVersion) const
    {
        put(QString::fromStdString("run-" + run + ".json"),
            QByteArray::fromStdString(*captureText(runMeta(run, candidate, cut))));
    }
    // A whole run as raw capture leaves it: run file, and trials file with two trials per summary.
    void run(const std::string& run, const std::string& candidate, const std::vector<Summary>& summaries,
             const std::string& cut = kGradingVersion) const
    {
        runFile(run, candidate, cut);
        std::string text = boundaryLine(true, candidate, run) + "\n";
        // Taken by copy so the run's own ids can be stamped on it; the summaries then agree with
        // the run file and the boundary rows.
        for (Summary s : summaries) {
            s.candidate = candidate;
            s.run = run;
            if (!s.derived)
                text += trialLine(candidate, run, 0) + "\n" + trialLine(candidate, run, 1) + "\n";
            text += summaryLine(s) + "\n";
        }
        text += boundaryLine(false, candidate, run) + "\n";
        put(QString::fromStdString("trials-" + run + ".jsonl"), QByteArray::fromStdString(text));
    }

private:
    QTemporaryDir m_dir;
};

TEST(RetestPairing, NoFolderIsNoData)
{
    QTemporaryDir dir;
    const Snapshot s = RetestPairing::scan(dir.filePath(QStringLiteral("captures")));
    EXPECT_EQ(s, Snapshot{});
    EXPECT_EQ(RetestPairing::statusLines(s),
              (std::vector<std::string>{"本机尚无原始采集记录。", "完成测评后，系统按场次归档原始记录。"}));
}

TEST(RetestPairing, EmptyFolderIsNoDataThatExists)
{
    CaptureFolder folder;
    folder.put(QStringLiteral("notes.txt"), "not a capture file");
    EXPECT_EQ(RetestPairing::scan(folder.path()), (Snapshot{.state = State::noData, .captureDirExists = true}));
}

// One candidate came back for a second run: a pair, but too few candidates for a reliability estimate.
TEST(RetestPairing, OneCandidateTwoRunsIsInsufficient)
{
    CaptureFolder folder;
    folder.run("R-1", "C-1", {{.subject = "A1"}, {.subject = "B2"}});
    folder.run("R-2", "C-1", {{.subject = "A1"}, {.subject = "C1"}});
    const Snapshot s = RetestPairing::scan(folder.path());
    // The distinct subjects are A1, B2 and C1, hence 3, though A1 alone occurs in both runs. A
    // subject need not be repeated to be counted.
    EXPECT_EQ(s, (Snapshot{.state = State::insufficientSample, .captureDirExists = true, .runMetaCount = 2,
                           .summaryRowCount = 4, .candidateCount = 1, .pairedSubjectCount = 3}));
    EXPECT_EQ(RetestPairing::statusLines(s),
              (std::vector<std::string>{"已配对 3 个科目，候选人数不足以估计信度。", "重测稳定性指标：未测定。",
                                        "本系统不依据单人两场差值判定进步或退步。"}));
}

TEST(RetestPairing, TwoPairedCandidatesAreOk)
{
    CaptureFolder folder;
    folder.run("R-1", "C-1", {{.subject = "A1"}});
    folder.run("R-2", "C-1", {{.subject = "A1"}});
    folder.run("R-3", "C-2", {{.subject = "B1"}});
    folder.run("R-4", "C-2", {{.subject = "B1"}});
    folder.run("R-5", "C-3", {{.subject = "F1"}});  // one run only: its subject still counts
    const Snapshot s = RetestPairing::scan(folder.path());
    EXPECT_EQ(s.state, State::ok);
    // C-1 and C-2 have two runs each and make 2 candidates. C-3 has one run and adds nothing here,
    // but its F1 joins A1 and B1 in the subject count.
    EXPECT_EQ(s.candidateCount, 2);
    EXPECT_EQ(s.pairedSubjectCount, 3);
    EXPECT_EQ(RetestPairing::statusLines(s),
              (std::vector<std::string>{"已配对 2 名候选 / 3 个科目。", "稳定性指标由独立复算工具出具，不在本机界面给结论。"}));
}

TEST(RetestPairing, DifferentVersionPairsDoNotPair)
{
    CaptureFolder folder;
    folder.run("R-1", "C-1", {{}});
    folder.run("R-2", "C-1", {{}}, "grading-v3.7");
    const Snapshot s = RetestPairing::scan(folder.path());
    // The single pair, R-1 with R-2, fails on versions: it counts as 1 mismatch and gives no
    // paired candidate, while A1 still counts as a subject.
    EXPECT_EQ(s, (Snapshot{.state = State::noValidPair, .captureDirExists = true, .runMetaCount = 2,
                           .summaryRowCount = 2, .pairedSubjectCount = 1, .versionMismatch = 1}));
    EXPECT_EQ(RetestPairing::statusLines(s),
              (std::vector<std::string>{"已归档 2 场记录，尚未形成满足配对条件的两场。",
                                        "配对须满足：同一候选编号、不同场次、版本一致、两场记录完整。"}));
}

TEST(RetestPairing, RunWithoutMetadataStillPairs)
{
    CaptureFolder folder;
    folder.run("R-1", "C-1", {{}});
    folder.run("R-2", "C-1", {{}});
    // The trials file stays, and its rows carry candidate and run id themselves. A run with
    // unknown versions is not taken as a mismatch, so the pair stands.
    QFile::remove(QDir(folder.path()).filePath(QStringLiteral("run-R-2.json")));
    const Snapshot s = RetestPairing::scan(folder.path());
    EXPECT_EQ(s.state, State::insufficientSample);
    EXPECT_EQ(s.runMetaCount, 1);
}

TEST(RetestPairing, DerivedAndIncompleteRowsDoNotPair)
{
    CaptureFolder folder;
    // Each run has one complete row of another kind: derived, without a metric, not usable.
    folder.run("R-1", "C-1", {{.subject = "X1", .derived = true}, {.subject = "A1", .withMetric = false}});
    folder.run("R-2", "C-1", {{.subject = "X1", .derived = true}, {.subject = "A1", .usable = false}});
    const Snapshot s = RetestPairing::scan(folder.path());
    // The four rows are two derived X1 and two A1 that fail for different reasons, one lacking a
    // metric and one not usable. No subject is left to count, so pairedSubjectCount stays at its
    // default.
    EXPECT_EQ(s, (Snapshot{.state = State::noValidPair, .captureDirExists = true, .runMetaCount = 2,
                           .summaryRowCount = 4, .derivedExcluded = 2}));
}

TEST(RetestPairing, OneRowPerLineCase)
{
    const std::string good = summaryLine({});
    // Changes the first occurrence. The from text must occur in good: otherwise find gives npos
    // and replace throws out_of_range instead of passing on an unchanged line.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string line = good;
        line.replace(line.find(from), from.size(), to);
        return line;
    };
    auto withComponents = [&](const SortedJson& components) {
        SortedJson row = SortedJson::parse(good);
        row["components"] = components;
        return row.dump();
    };
    // Rows are judged by their parsed meaning, so escaped spellings count. With duplicate keys the
    // last one stands: a trial kind put before the original loses to subjectSummary and the row is
    // kept, while a runEnd added after it wins and the row is dropped. The NUL cases give an
    // explicit length of 9, since a string built from a plain literal would stop at the NUL.
    const struct {
        const char* name;
        std::string line;
        int kept;     // counted as a summary row
        int usable;   // its subject id counted
        int derived;
    } cases[] = {
        {"complete", good, 1, 1, 0},
        {"carriage return", good + "\r", 1, 1, 0},
        {"indented", "  \t" + good, 1, 1, 0},
        {"escaped kind", replaced("\"subjectSummary\"", "\"subject\\u0053ummary\""), 1, 1, 0},
        {"escaped key", replaced("\"kind\"", "\"\\u006bind\""), 1, 1, 0},
        {"trial kind", replaced("\"subjectSummary\"", "\"trial\""), 0, 0, 0},
        {"kind only nested", replaced("\"kind\":\"subjectSummary\"", "\"kinds\":{\"kind\":\"subjectSummary\"}"), 0,
         0, 0},
        {"metric null", replaced("\"metric\":21.4", "\"metric\":null"), 1, 1, 0},
        {"usable as text", replaced("\"validityUsable\":true", "\"validityUsable\":\"true\""), 1, 0, 0},
        {"usable as 1", replaced("\"validityUsable\":true", "\"validityUsable\":1"), 1, 0, 0},
        {"candidate a number", replaced("\"C-250101-1234\"", "1234"), 1, 0, 0},
        {"run id an object", replaced("\"R-250101-090000-1111\"", "{\"id\":\"R\"}"), 1, 0, 0},
        {"source null", replaced("\"wrong\":0}", "\"wrong\":0,\"sourceSubjectId\":null}"), 1, 0, 1},
        {"source deeper", replaced("\"wrong\":0}", "\"wrong\":0,\"more\":{\"sourceSubjectId\":\"B1\"}}"), 1, 1, 0},
        {"source at top", replaced("\"trialCount\"", "\"sourceSubjectId\":\"B1\",\"trialCount\""), 1, 1, 0},
        {"components a list", withComponents(SortedJson::array({{{"sourceSubjectId", "B1"}}})), 1, 1, 0},
        {"truncated", good.substr(0, good.size() / 2), 0, 0, 0},
        {"two objects", good + good, 0, 0, 0},
        {"in an array", "[" + good + "]", 0, 0, 0},
        {"later kind wins", replaced("{", "{\"kind\":\"trial\","), 1, 1, 0},
        {"later kind loses", good.substr(0, good.size() - 1) + ",\"kind\":\"runEnd\"}", 0, 0, 0},
        {"bare word", "subjectSummary", 0, 0, 0},
        {"nul byte", replaced("\"domain\"", std::string("\"dom\0ain\"", 9)), 0, 0, 0},
        {"nul byte after the row", good + std::string("\0 damaged", 9), 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureFolder folder;
        // A valid trial row goes before the case and an empty line after it. Neither is a summary,
        // so the counts below come from c.line alone.
        folder.put(QStringLiteral("trials-R-1.jsonl"),
                   QByteArray::fromStdString(trialLine("C-1", "R-1", 0) + "\n" + c.line + "\n\n"));
        const Snapshot s = RetestPairing::scan(folder.path());
        EXPECT_EQ(s.summaryRowCount, c.kept);
        EXPECT_EQ(s.pairedSubjectCount, c.usable);
        EXPECT_EQ(s.derivedExcluded, c.derived);
    }
}

// A folder holding stray, broken and foreign files still counts every good run.
TEST(RetestPairing, ForeignAndBrokenFilesAreSkipped)
{
    CaptureFolder folder;
    folder.run("R-1", "C-1", {{}});
    folder.run("R-2", "C-1", {{}});
    // A row that is good in itself, placed in files that must not count. If one leaked through,
    // summaryRowCount would rise above 2.
    const QByteArray good = QByteArray::fromStdString(summaryLine({.candidate = "C-9", .run = "R-9"}) + "\n");
    folder.put(QStringLiteral("run-1.JSON"), "{}");
    folder.put(QStringLiteral("trials-1.jsonl.bak"), good);
    folder.put(QStringLiteral("Trials-1.jsonl"), good);
    folder.put(QStringLiteral("trials-latin1.jsonl"), good + "\xe9t\xe9\n" + good);  // not UTF-8: no row counts
    // These three bytes encode the surrogate U+D800, which UTF-8 forbids, so the good row before
    // them is lost with the file.
    folder.put(QStringLiteral("trials-surrogate.jsonl"), good + "\xed\xa0\x80\n");
    folder.put(QStringLiteral("trials-empty.jsonl"), "");
    folder.put(QStringLiteral("run-array.json"), "[1,2]");
    folder.put(QStringLiteral("run-broken.json"), "{\"runId\":\"R-1\",\"appVersion\":");
    // This is 4 MiB of open brackets, and the trials file below holds 24 MiB without a line break.
    // The scan has to get past both and still count the good runs.
    folder.put(QStringLiteral("run-nested.json"), QByteArray(4 << 20, '['));
    folder.put(QStringLiteral("trials-one-long-line.jsonl"), QByteArray(24 << 20, 'x'));
    QDir(folder.path()).mkdir(QStringLiteral("run-folder.json"));
    QDir(folder.path()).mkdir(QStringLiteral("trials-folder.jsonl"));
    // A run file whose run id is not a text is keyed by its file name, and so compares with nothing.
    folder.put(QStringLiteral("run-R-odd.json"), "{\"runId\":7,\"appVersion\":3,\"cutVersion\":null}");

    const Snapshot s = RetestPairing::scan(folder.path());
    // Seven is more than the number of run files holding a JSON object, so runMetaCount doesn't
    // depend on the content being readable. The two summary rows are those of R-1 and R-2.
    EXPECT_EQ(s, (Snapshot{.state = State::insufficientSample, .captureDirExists = true, .runMetaCount = 7,
                           .summaryRowCount = 2, .candidateCount = 1, .pairedSubjectCount = 1}));
}

TEST(RetestPairing, LaterDuplicateRunIdDecidesTheVersions)
{
    CaptureFolder folder;
    folder.run("R-1", "C-1", {{}});
    folder.run("R-2", "C-1", {{}});
    // Read after run-R-2.json, so its versions stand for R-2.
    folder.put(QStringLiteral("run-R-2b.json"),
               "{\"runId\":\"R-2\",\"appVersion\":\"3.3.0\",\"cutVersion\":\"grading-v3.6\"}");
    const Snapshot s = RetestPairing::scan(folder.path());
    EXPECT_EQ(s.versionMismatch, 1);
    EXPECT_EQ(s.state, State::noValidPair);
}

TEST(RetestPairing, LinesAcrossReadBlocksAreWhole)
{
    CaptureFolder folder;
    folder.runFile("R-1", "C-1");
    folder.runFile("R-2", "C-1");
    // Enough trial rows to span several read blocks, with summaries among them.
    for (const std::string run : {"R-1", "R-2"}) {
        const std::string trial = trialLine("C-1", run, 0) + "\n";
        std::string text;
        for (int i = 0; i < 12000; ++i) {
            text += trial;
            // True for i = 999, 1999 and so on up to 11999, which gives 12 summaries per run with
            // subjects S0 to S11: 24 rows over two files, but 12 distinct subjects. A summary line
            // lost or split at a block border would change these totals.
            if (i % 1000 == 999)
                text += summaryLine({.candidate = "C-1", .run = run, .subject = std::string("S").append(std::to_string(i / 1000))}) +
                        "\n";
        }
        folder.put(QString::fromStdString(std::string("trials-").append(run).append(".jsonl")),
                   QByteArray::fromStdString(text));
    }
    const Snapshot s = RetestPairing::scan(folder.path());
    EXPECT_EQ(s.summaryRowCount, 24);
    EXPECT_EQ(s.pairedSubjectCount, 12);
    EXPECT_EQ(s.state, State::insufficientSample);
}

// Mutated capture files: whatever the bytes, the scan returns and counts what a plain parse of every line finds.
TEST(RetestPairing, SurvivesMutatedCaptureFiles)
{
    CaptureFolder pristine;
    pristine.run("R-1", "C-1", {{.subject = "A1"}, {.subject = "X1", .derived = true}});
    pristine.run("R-2", "C-1", {{.subject = "A1"}});
    QDir source(pristine.path());
    std::vector<std::pair<QString, QByteArray>> files;
    for (const QString& name : source.entryList(QDir::Files)) {
        QFile f(source.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        files.emplace_back(name, f.readAll());
    }

    // The fixed seed and the exact definition of mt19937 in the standard repeat the same edits on
    // each execution, so a round number in a failure trace can be reproduced.
    std::mt19937 random(20250101);
    const char* const tokens[] = {"null", "true", "\"x\"", "{}", "[]", "1e999", "\\", "\"", "\n", "\xff", "\xc3",
                                  "\xe4\xb8", "{\"kind\":\"subjectSummary\"}", "\"metric\":", "subjectSummary"};
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        CaptureFolder mutated;
        // Copied by value: the edits of one round don't reach files, so rounds don't build on each
        // other.
        for (auto [name, bytes] : files) {
            const int edits = static_cast<int>(random() % 6);
            // Truncating at 0 or removing bytes can empty the file; without this check the modulo
            // in the next pass would divide by zero.
            for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
                const auto at = static_cast<qsizetype>(random() % static_cast<unsigned>(bytes.size()));
                switch (random() % 5) {
                case 0: bytes.truncate(at); break;
                case 1: bytes[at] = static_cast<char>(random() % 256); break;
                case 2: bytes.insert(at, tokens[random() % std::size(tokens)]); break;
                case 3: bytes.remove(at, static_cast<qsizetype>(random() % 40)); break;
                // Repeats up to 300 bytes from the chosen place, which can double a row or leave a
                // partial one at the end.
                case 4: bytes.append(bytes.mid(at, 300)); break;
                }
            }
            mutated.put(name, bytes);
        }
        Snapshot s;
        EXPECT_NO_THROW(s = RetestPairing::scan(mutated.path()));
        EXPECT_TRUE(s.captureDirExists);
        EXPECT_LE(s.runMetaCount, 2);
        EXPECT_LE(s.candidateCount, 1);
        // Counted from the mutated files themselves, so no expected totals have to be known in
        // advance. plainCount does no pairing, which is why candidateCount gets just an upper
        // bound.
        const PlainCount plain = plainCount(mutated.path());
        EXPECT_EQ(s.summaryRowCount, plain.rows);
        EXPECT_EQ(s.derivedExcluded, plain.derived);
        EXPECT_EQ(s.pairedSubjectCount, plain.subjects);
    }
}

TEST(RetestPairing, StatesHaveTheirRawTexts)
{
    for (State state : {State::noData, State::noValidPair, State::insufficientSample, State::ok})
        EXPECT_EQ(RetestPairing::stateFromRaw(RetestPairing::stateRaw(state)), state);
    EXPECT_EQ(RetestPairing::stateRaw(State::insufficientSample), "INSUFFICIENT_SAMPLE");
    // An unknown text gives no state, and case matters: lower-case ok is not the raw text of
    // State::ok.
    EXPECT_FALSE(RetestPairing::stateFromRaw("ZERO_VARIANCE"));
    EXPECT_FALSE(RetestPairing::stateFromRaw("ok"));
}

TEST(RetestPairing, SubscribesOnceAndRefreshesOnCompletionAndErasure)
{
    DomainEventBus bus;
    CaptureFolder folder;
    RetestPairing pairing(folder.path(), bus);
    struct {
        int n = 0;
        int count() const { return n; }
    } published;
    // Connected before subscribe, because subscribe takes a snapshot at once and that first signal
    // is counted too.
    QObject::connect(&pairing, &RetestPairing::snapshotChanged, [&published] { ++published.n; });

    pairing.subscribe();
    // Repeating the call adds neither a second handler nor a second refresh.
    pairing.subscribe();
    EXPECT_EQ(bus.handlerCount(), 1u);
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(pairing.stateText(), QStringLiteral("NO_DATA"));

    folder.run("R-1", "C-1", {{}});
    folder.run("R-2", "C-1", {{}});
    // The folder now holds a pair, but these two events don't cause a refresh, so no signal
    // follows.
    bus.publish(event::AssessmentStarted{});
    bus.publish(event::SubjectCompleted{});
    EXPECT_EQ(published.count(), 1);

    // The handler has run by the time publish returns, so the results can be checked on the next
    // line without an event loop.
    bus.publish(event::AssessmentCompleted{});
    EXPECT_EQ(published.count(), 2);
    EXPECT_EQ(pairing.snapshot().state, State::insufficientSample);
    EXPECT_EQ(pairing.statusLineTexts().size(), 3);

    // Published while the files still exist: the counts stay until the next refresh.
    bus.publish(event::DataErasureRequested{"C-1"});
    EXPECT_EQ(published.count(), 3);
    EXPECT_EQ(pairing.runMetaCount(), 2);
}

TEST(RetestPairing, HandlerOutlivingItsPairingDoesNothing)
{
    // Declared outside the block so that the bus outlives the pairing subscribed to it. The event
    // published afterwards must not reach the destroyed object.
    DomainEventBus bus;
    CaptureFolder folder;
    {
        RetestPairing pairing(folder.path(), bus);
        pairing.subscribe();
    }
    EXPECT_NO_FATAL_FAILURE(bus.publish(event::AssessmentCompleted{}));
}

} // namespace retestpairing_test
