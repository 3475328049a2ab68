/*
 * Calls startUp with chosen arguments and fixed self-check results, and tests what comes out: the
 * self-check lines, and either a session in the right phase or an exit status. Each test builds a
 * Launched, whose constructor prepares the app folder if asked, runs startUp once and keeps the
 * result for the test to read. The last test uses that preparation to leave a run file and a
 * report out of step, then compares the files after the start with what they should hold.
 */
#include "shell/startup.h"

#include "a11yprefs.h"
#include "assessmentsession.h"
#include "reportdocument.h"
#include "sessionharness.h"
#include "testfiles.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace startup_test {

// Each closure returns a fixed result, so a test picks which check fails. The notes "s", "r" and
// "f" come back in the output lines and show that each line was made from its own check.
StartUpChecks checks(bool scoring, bool retest, bool frameTiming)
{
    // The flags are captured by value because startUp calls the closures after this function has
    // returned.
    return {
        [=] { return SelfCheckResult{scoring, "s"}; },
        [=] { return SelfCheckResult{retest, "r"}; },
        [=] { return SelfCheckResult{frameTiming, "f"}; },
    };
}

struct Launched {
    // The order of these fields matters. Members are destroyed in reverse, so start, which was
    // made from the harness's ports and the prefs, goes first while both still exist.
    SessionHarness harness;
    A11yPrefs prefs;
    StartUp start;

    // before lays the app folder as an earlier process left it; folderHeld tells whether this
    // start has the folder to itself.
    explicit Launched(std::vector<std::string> arguments, StartUpChecks c = checks(true, true, true),
                      const std::function<void(SessionHarness&)>& before = {}, bool folderHeld = true)
    {
        // This has to run before startUp, so that the start finds the folder as the earlier
        // process left it.
        if (before)
            before(harness);
        // The cases list options only; the program's path goes in front of them, as in argv.
        arguments.insert(arguments.begin(), "/opt/pinewick/pinewick");
        start = startUp(arguments, harness.ports(), harness.reports, prefs, c, folderHeld);
    }
    // Only for a start that made a session: with --stage=frametiming the pointer is empty and must
    // not be followed.
    AssessmentSession& session() { return *start.session; }
    // Gives an empty string when there is no current subject, so a comparison fails with a
    // readable message instead of following a null pointer.
    std::string currentId()
    {
        const PluginPtr p = session().currentPlugin();
        return p ? p->id() : "";
    }
};

// The rows also fix how odd input is read. Stage names are case-sensitive and an unknown one gives
// check-in, an unknown subject such as Q7 falls back to A1, and of two stages the first wins.
TEST(StartUp, EachStageStartsItsSession)
{
    using Phase = AssessmentSession::Phase;
    // scorecard tells whether the session has one from the start; the guardian, retest, privacy
    // and report rows do, though the test runs no subject.
    struct Case { std::vector<std::string> arguments; Phase phase; bool scorecard; const char* current; };
    const Case kCases[] = {
        {{}, Phase::checkIn, false, "A1"},
        {{"--stage=brief"}, Phase::brief, false, "A1"},
        {{"--stage=Brief"}, Phase::checkIn, false, "A1"},
        {{"--stage=guardian"}, Phase::guardian, true, "A1"},
        {{"--stage=retest"}, Phase::retest, true, "A1"},
        {{"--stage=privacy"}, Phase::privacy, true, "A1"},
        {{"--stage=running"}, Phase::running, false, "A1"},
        {{"--stage=running", "--subject=B2"}, Phase::running, false, "B2"},
        {{"--stage=running", "--subject=Q7"}, Phase::running, false, "A1"},
        {{"--stage=report"}, Phase::report, true, "A1"},
        {{"--stage=renderprobe"}, Phase::checkIn, false, "A1"},
        {{"--stage=consent", "--stage=report"}, Phase::consent, false, "A1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
        Launched l(c.arguments);
        // Fatal, because session() below dereferences the pointer.
        ASSERT_TRUE(l.start.session);
        EXPECT_FALSE(l.start.exitStatus);
        EXPECT_EQ(l.session().phase(), c.phase);
        EXPECT_EQ(l.session().scorecard().has_value(), c.scorecard);
        EXPECT_EQ(l.currentId(), c.current);
        EXPECT_EQ(l.session().device().screenHz, 60);
        EXPECT_EQ(l.session().device().inputKind, "mouse");
    }
}

TEST(StartUp, TheRunningStageStartsTheSubjectAtOnce)
{
    Launched l({"--stage=running", "--subject=A1"});
    // The table above reads the current plugin; this reads the subject id in the session's
    // context, which shows that the subject has been entered and not just selected.
    EXPECT_EQ(l.session().context().currentSubjectId(), "A1");
}

TEST(StartUp, ThreeLinesInOrderAndAFailingCheckChangesOnlyItsOwn)
{
    Launched ok({});
    EXPECT_EQ(ok.start.lines, (std::vector<std::string>{"[ScoringContract] PASS · s", "[RetestContract] PASS · r",
                                                        "[FrameTimingContract] PASS · f"}));
    Launched failing({}, checks(true, false, true));
    EXPECT_EQ(failing.start.lines[1], "[RetestContract] FAIL · r");
    EXPECT_EQ(failing.start.lines[0], "[ScoringContract] PASS · s");
    EXPECT_TRUE(failing.start.session);
    EXPECT_FALSE(failing.start.exitStatus);
}

TEST(StartUp, TheFrameTimingStageExitsByTheFrameTimingCheckAlone)
{
    struct Case { bool scoring; bool retest; bool frameTiming; int status; };
    // The middle row fails the other two checks and still exits with 0; the last passes both and
    // exits with 1.
    const Case kCases[] = {{true, true, true, 0}, {false, false, true, 0}, {true, true, false, 1}};
    for (const Case& c : kCases) {
        Launched l({"--stage=frametiming"}, checks(c.scoring, c.retest, c.frameTiming));
        EXPECT_EQ(l.start.exitStatus, c.status);
        EXPECT_FALSE(l.start.session);
        EXPECT_EQ(l.start.lines.size(), 3u);
    }
}

TEST(StartUp, TheA11yPresetIsAppliedBeforeTheSession)
{
    {
        Launched l({"--a11y=all"});
        EXPECT_TRUE(l.prefs.largeText());
        EXPECT_TRUE(l.prefs.lightAppearance());
        EXPECT_TRUE(l.prefs.reduceMotion());
        // "all" leaves high contrast off.
        EXPECT_FALSE(l.prefs.highContrast());
    }
    {
        // A comma-separated list is not taken as a preset, so neither of the settings it names is
        // switched on.
        Launched l({"--a11y=large,light"});
        EXPECT_FALSE(l.prefs.largeText());
        EXPECT_FALSE(l.prefs.lightAppearance());
    }
}

// The app was killed after a subject's rows and before the run file's counts, and the assessment
// before it never got its report: the next start mends both before any page reads them, the report
// judged by the catalogue's subjects. A start for the frame-timing check leaves both as they are,
// and so does one without the folder to itself.
TEST(StartUp, WhatACrashLeftOutOfStepIsMendedBeforeAnyPageReadsIt)
{
    // The same card is saved in the store, names the report file and is rendered for the
    // comparison, so the expected report follows from this one value.
    Scorecard card;
    card.candidate = SessionHarness::kCandidate;
    card.rows = {RawScoreRow{.subjectId = "A1", .domain = Domain::VIS, .name = "舒尔特方格 1-25", .raw = 21.4,
                             .unit = "s", .rounds = {}, .variance = std::nullopt,
                             .validity = ValidityVerdict{true, {}, 3, 3}, .note = ""}};
    card.lines = {ReferenceLine{"A1", 32, "s", LineSource::L1, true}};
    card.generatedAt = SessionHarness::kStartDate;
    struct Case { const char* name; std::vector<std::string> arguments; bool folderHeld; bool mends; };
    const Case kCases[] = {
        {"a start", {}, true, true},
        {"frame-timing check", {"--stage=frametiming"}, true, false},
        {"a start on a folder another process holds", {}, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QString runPath;
        QByteArray started;
        QByteArray mended;
        // The lambda runs inside Launched's constructor, so runPath, started and mended are filled
        // in by the time the checks below read them.
        Launched l(c.arguments, checks(true, true, true), [&](SessionHarness& h) {
            h.store.saveScorecard(card);
            h.capture.runStart(SessionHarness::kCandidate.id);
            runPath = h.capture.writer().runPath(*h.capture.currentRunId());
            started = contentOf(runPath);
            const TaskResult result =
                TaskResult::make(SessionHarness::kCandidate.id, "A1", "VIS", 1, 0, 10.0, 10.4, 400, true,
                                 std::nullopt, "s", "", false, "submit", std::nullopt);
            h.capture.captureSubject(
                {result}, SubjectOutcome{.subjectId = "A1", .raw = 21.4, .unit = "s", .display = "",
                                         .detail = "", .validity = ValidityVerdict{true, {}, 3, 3},
                                         .note = "", .derived = {}});
            // This copy, taken after a normal capture, is what the mended run file must equal byte
            // for byte.
            mended = contentOf(runPath);
            h.capture.reset();
            // Puts the run file back to its content from before the capture, while whatever else
            // captureSubject wrote stays. That is the state a kill between the two writes leaves.
            put(runPath, started);
        }, c.folderHeld);
        const QString report = l.harness.appPath("reports/" + ReportArchive::fileName(card));
        if (!c.mends) {
            // A start that must not mend leaves the old run file untouched and writes no report.
            EXPECT_EQ(contentOf(runPath), started);
            EXPECT_FALSE(QFileInfo::exists(report));
            continue;
        }
        EXPECT_EQ(contentOf(runPath), mended);
        EXPECT_EQ(contentOf(report).toStdString(), ReportDocument::html(card, l.harness.registry, {}));
        // Rendering with an empty registry must give a different page; otherwise the comparison
        // above would pass whichever subjects the report was judged by.
        EXPECT_NE(contentOf(report).toStdString(), ReportDocument::html(card, TaskRegistry{}, {}))
            << "judged by the catalogue's subjects";
    }
}

} // namespace startup_test
