#include "recordrepair.h"

#include "eventbus.h"
#include "manualscheduler.h"
#include "nonfinite.h"
#include "privacystore.h"
#include "rawcapture.h"
#include "reportarchive.h"
#include "subject.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace recordrepair_test {

TaskResult result(const std::string& subjectId, int trialIndex, double onset = 100.0)
{
    TaskResult r = TaskResult::make("C-261215-1234", subjectId, "RT", 1, trialIndex, onset + trialIndex,
                                    100.3 + trialIndex, 300.0, true, 310.0, std::string("ms"), "", false,
                                    std::string("submit"), std::nullopt);
    r.recordedAt = Date{788000000};
    return r;
}

SubjectOutcome outcome(const std::string& subjectId)
{
    return SubjectOutcome{.subjectId = subjectId, .raw = 310.0, .unit = "ms", .display = "310.0 ms", .detail = "",
                          .validity = ValidityVerdict{true, {}, 3, 3}, .note = "", .derived = {}};
}

Scorecard scorecard()
{
    Scorecard card;
    card.candidate = CandidateRef{"C-261215-1234", Date{788000000}};
    RawScoreRow row;
    row.subjectId = "A1";
    row.domain = Domain::VIS;
    row.name = "舒尔特方格 1-25";
    row.raw = 21.4;
    row.unit = "s";
    card.rows = {row};
    card.lines.push_back(ReferenceLine{"A1", 25, "s", LineSource::L1, true});
    card.generatedAt = Date{788000500};
    return card;
}

// The two files of a run.
struct RunFiles {
    QByteArray run;
    QByteArray trials;
};

QByteArray bytesOf(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

class RecordRepairTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        SubjectCatalog::registerAll(m_registry);
        m_store = std::make_unique<PrivacyStore>(m_dir.path() + "/Pinewick");
        m_random.ints = {1234, 777, 5678, 888};
        m_capture = std::make_unique<RawCapture>(*m_store, m_random, m_bus, [this] { return m_now; });
        m_reports = std::make_unique<ReportArchive>(m_store->pathOf("reports"), m_registry,
                                                    ReportDocument::AssetLookup{}, m_bus, nullptr);
    }

    // A run as raw capture writes it, with both files after each step: [0] its start, [1] a
    // subject with one row the capture could not write, [2] a second subject, [3] its completion
    // with the stored scorecard, [4] a subject captured after the completion.
    std::vector<RunFiles> record()
    {
        std::vector<RunFiles> steps;
        auto step = [&] {
            m_runId = *m_capture->currentRunId();
            steps.push_back({contentOf(runPath()), contentOf(trialsPath())});
            m_now = Date{m_now.sinceReference + 60};
        };
        m_capture->runStart("C-261215-1234");
        step();
        m_capture->captureSubject({result("A1", 0), result("A1", 1, kNaN), result("A1", 2)}, outcome("A1"));
        step();
        m_capture->captureSubject({result("B1", 0), result("B1", 1)}, outcome("B1"));
        step();
        m_store->saveScorecard(scorecard());
        m_capture->runEnd(scorecard());
        step();
        m_capture->captureSubject({result("C1", 0)}, outcome("C1"));
        step();
        return steps;
    }

    QString runPath() const { return m_capture->writer().runPath(m_runId); }
    QString trialsPath() const { return m_capture->writer().trialsPath(m_runId); }

    // The run's files as a crash left them; an empty text is no file.
    void lay(const QByteArray& run, const QByteArray& trials)
    {
        QFile::remove(runPath());
        QFile::remove(trialsPath());
        if (!run.isEmpty())
            put(runPath(), run);
        if (!trials.isEmpty())
            put(trialsPath(), trials);
    }

    void repair() { RecordRepair::atStart(m_capture->writer(), *m_store, *m_reports); }

    QString reportPath() const { return m_store->pathOf("reports") + "/" + ReportArchive::fileName(scorecard()); }

    QTemporaryDir m_dir;
    DomainEventBus m_bus;
    TaskRegistry m_registry;
    std::unique_ptr<PrivacyStore> m_store;
    ScriptedRandom m_random;
    Date m_now{788000000.5};
    std::unique_ptr<RawCapture> m_capture;
    std::unique_ptr<ReportArchive> m_reports;
    std::string m_runId;
};

// The app was killed after a subject's rows reached the trials file and before its counts reached
// the run file; the next start gives the run file the counts the capture would have written.
TEST_F(RecordRepairTest, ARunFileBehindItsTrialsFileTakesItsCountsFromTheRows)
{
    const std::vector<RunFiles> steps = record();
    struct Case { const char* name; int killedAt; };
    const Case kCases[] = {{"second subject", 2}, {"subject after the completion", 4}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        lay(steps[c.killedAt - 1].run, steps[c.killedAt].trials);
        repair();
        // The first subject's refused row still counts: it was made, and the run file counted it.
        EXPECT_EQ(contentOf(runPath()).toStdString(), steps[c.killedAt].run.toStdString());
        EXPECT_EQ(contentOf(trialsPath()), steps[c.killedAt].trials);
        repair();
        EXPECT_EQ(contentOf(runPath()), steps[c.killedAt].run) << "a second start changes nothing";
    }

    // Cut off in the subject whose row was refused: no file knows that row, so only the two rows
    // written count.
    lay(steps[0].run, steps[1].trials);
    repair();
    const auto meta = fromJson<RunMeta>(Json::parse(contentOf(runPath()).toStdString()));
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->subjectCount, 1);
    EXPECT_EQ(meta->trialCount, 2);
}

// Killed after the end row and before the run file's end: the run file takes its end from the row.
TEST_F(RecordRepairTest, AnEndRowWithoutEndedAtGivesTheRunFileItsEndAndDigest)
{
    const std::vector<RunFiles> steps = record();
    lay(steps[2].run, steps[3].trials);
    repair();
    const auto meta = fromJson<RunMeta>(Json::parse(contentOf(runPath()).toStdString()));
    ASSERT_TRUE(meta);
    EXPECT_TRUE(meta->endedAt);
    EXPECT_EQ(meta->scorecardSHA256, sha256Hex(contentOf(m_store->pathOf("scorecard.json"))));
    // Raw capture's clock here gives the row and the end the same moment.
    EXPECT_EQ(contentOf(runPath()).toStdString(), steps[3].run.toStdString());
    EXPECT_EQ(contentOf(trialsPath()), steps[3].trials);
    repair();
    EXPECT_EQ(contentOf(runPath()), steps[3].run);
}

// A full disk refused the end row, then the smaller run file went through with its end.
TEST_F(RecordRepairTest, AnEndedRunWithoutItsEndRowGetsTheRowItsRunFileRecords)
{
    const std::vector<RunFiles> steps = record();
    lay(steps[3].run, steps[2].trials);
    repair();
    EXPECT_EQ(contentOf(trialsPath()).toStdString(), steps[3].trials.toStdString());
    EXPECT_EQ(contentOf(runPath()), steps[3].run);
    repair();
    EXPECT_EQ(contentOf(trialsPath()), steps[3].trials);
}

// Killed after the scorecard was stored and before its report was written.
TEST_F(RecordRepairTest, ACompletedAssessmentWithoutItsReportGetsItAtStart)
{
    m_store->saveScorecard(scorecard());
    repair();
    ASSERT_TRUE(QFile::exists(reportPath()));
    EXPECT_EQ(contentOf(reportPath()).toStdString(), ReportDocument::html(scorecard(), m_registry, {}));
    EXPECT_FALSE(m_reports->latest()) << "the latest report is this process's own";

    put(reportPath(), "kept");
    repair();
    EXPECT_EQ(contentOf(reportPath()), "kept") << "a report of the name is never replaced";
}

// A device whose files are all in step starts without a byte of them changed.
TEST_F(RecordRepairTest, AFolderInStepIsLeftByteIdentical)
{
    const std::vector<RunFiles> steps = record();
    ASSERT_TRUE(m_reports->write(scorecard()));
    // Beside the finished run: one cut off after its first subject, one after its run file alone,
    // and one whose trial rows were all refused, so that its counts stay ahead of its rows.
    const std::string finished = m_runId;
    m_random.ints = {2345, 555, 3456, 666, 4567, 444};
    m_capture->runStart("C-261215-2345");
    m_capture->captureSubject({result("A1", 0)}, outcome("A1"));
    m_capture->runStart("C-261215-3456");
    QFile::remove(m_capture->writer().trialsPath(*m_capture->currentRunId()));
    m_capture->runStart("C-261215-4567");
    m_capture->captureSubject({result("A1", 0, kNaN), result("A1", 1, kNaN)}, outcome("A1"));
    m_capture->reset();
    m_runId = finished;
    ASSERT_EQ(contentOf(runPath()), steps[4].run);

    const auto before = filesUnder(m_store->baseFolder());
    ASSERT_EQ(before.size(), 9u);
    repair();
    EXPECT_EQ(filesUnder(m_store->baseFolder()), before);
}

// What no whole file settles is kept as it is, whatever the files hold.
TEST_F(RecordRepairTest, StatesTheWholeFilesCannotSettleAreKept)
{
    const std::vector<RunFiles> steps = record();
    const QByteArray afterEnd = steps[4].trials.mid(steps[3].trials.size());
    const qsizetype startRow = steps[0].trials.size();
    auto replaced = [](QByteArray bytes, const char* from, const char* to) { return bytes.replace(from, to); };
    auto lastReplaced = [](QByteArray bytes, const char* from, const char* to) {
        return bytes.replace(bytes.lastIndexOf(from), qsizetype(qstrlen(from)), to);
    };
    struct Case { const char* name; QByteArray run; QByteArray trials; };
    const Case kCases[] = {
        // The scorecard was stored, then the app was killed: no file holds when the run ended.
        {"scorecard without its end row", steps[2].run, steps[2].trials},
        {"run file without its trials file", steps[0].run, {}},
        // A full disk refused the start row: the run wrote no row after it, but its run file ended.
        {"an ended run file without its trials file", steps[3].run, {}},
        {"trials file without its run file", {}, steps[2].trials},
        {"a row made after the end, no end row", steps[4].run, steps[2].trials + afterEnd},
        {"a line that is no row", steps[1].run,
         steps[2].trials.left(startRow) + "{\"kind\":\n" + steps[2].trials.mid(startRow)},
        {"a cut last line", steps[1].run, steps[2].trials.chopped(1)},
        {"an empty line", steps[2].run, steps[3].trials + "\n"},
        {"no start row", steps[1].run, steps[2].trials.mid(startRow)},
        {"a row of another run", steps[1].run, lastReplaced(steps[2].trials, "\"runId\":\"R-", "\"runId\":\"X-")},
        {"a row of an unknown kind", steps[2].run, replaced(steps[3].trials, "\"kind\":\"runEnd\"", "\"kind\":\"runDone\"")},
        {"a row date no clock gives", steps[2].run,
         replaced(steps[3].trials, "\"recordedAt\":788000180.5", "\"recordedAt\":1e300")},
        {"a run file date no clock gives", replaced(steps[2].run, "788000000.5", "-1e300"), steps[3].trials},
        {"a run file not in the capture's form", replaced(steps[2].run, ",", ", "), steps[3].trials},
        {"a run file of another run", replaced(steps[2].run, "\"runId\":\"R-", "\"runId\":\"X-"), steps[3].trials},
        {"negative counts", replaced(steps[1].run, "\"subjectCount\":1", "\"subjectCount\":-1"), steps[2].trials},
        {"trials not UTF-8", steps[1].run, replaced(steps[2].trials, "\"ms\"", "\"m\xff\"")},
        // Whole rows before a NUL byte on their lines, as a damaged disk can leave them.
        {"a summary line holding a NUL", steps[1].run, steps[2].trials.chopped(1) + QByteArray("\0 damaged\n", 10)},
        {"an end line holding a NUL", steps[2].run, steps[3].trials.chopped(1) + QByteArray("\0\n", 2)},
        {"garbage", QByteArray("\0\x01{{", 4), QByteArray("\xfe\xff\n\n")},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        lay(c.run, c.trials);
        repair();
        EXPECT_EQ(contentOf(runPath()), c.run);
        EXPECT_EQ(contentOf(trialsPath()), c.trials);
    }
}

// A scorecard file that does not read is no completed assessment: no report comes of it.
TEST_F(RecordRepairTest, AnUnreadableScorecardGivesNoReport)
{
    m_store->saveScorecard(scorecard());
    const std::string good = contentOf(m_store->pathOf("scorecard.json")).toStdString();
    const std::string generatedAt = "\"generatedAt\":788000500.0";
    ASSERT_NE(good.find(generatedAt), std::string::npos) << good;
    auto with = [&](const std::string& value) {
        std::string text = good;
        text.replace(text.find(generatedAt), generatedAt.size(), "\"generatedAt\":" + value);
        return text;
    };
    const std::string kCases[] = {with("1e300"), with("-1e300"), with("\"now\""), good.substr(0, good.size() / 2),
                                  "\xff\xfe", "", good + std::string(4, '\0')};
    for (const std::string& text : kCases) {
        SCOPED_TRACE(text.substr(0, 80));
        put(m_store->pathOf("scorecard.json"), bytesOf(text));
        repair();
        EXPECT_TRUE(QDir(m_store->pathOf("reports")).isEmpty());
    }
}

} // namespace recordrepair_test
