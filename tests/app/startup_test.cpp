#include "startup.h"

#include "a11yprefs.h"
#include "assessmentsession.h"
#include "sessionharness.h"

#include <gtest/gtest.h>

namespace {

StartUpChecks checks(bool scoring, bool retest, bool frameTiming)
{
    return {
        [=] { return SelfCheckResult{scoring, "s"}; },
        [=] { return SelfCheckResult{retest, "r"}; },
        [=] { return SelfCheckResult{frameTiming, "f"}; },
    };
}

struct Launched {
    SessionHarness harness;
    A11yPrefs prefs;
    StartUp start;

    explicit Launched(std::vector<std::string> arguments, StartUpChecks c = checks(true, true, true))
    {
        arguments.insert(arguments.begin(), "/opt/pinewick/pinewick");
        start = startUp(arguments, harness.ports(), prefs, c);
    }
    AssessmentSession& session() { return *start.session; }
    std::string currentId()
    {
        const PluginPtr p = session().currentPlugin();
        return p ? p->id() : "";
    }
};

} // namespace

TEST(StartUp, EachStageStartsItsSession)
{
    using Phase = AssessmentSession::Phase;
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
        EXPECT_FALSE(l.prefs.highContrast());
    }
    {
        Launched l({"--a11y=large,light"});
        EXPECT_FALSE(l.prefs.largeText());
        EXPECT_FALSE(l.prefs.lightAppearance());
    }
}
