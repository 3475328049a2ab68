#include "trialcontroller.h"

#include "taskstage.h"
#include "trialharness.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace trialcontroller_test {

SubjectMeta metaOf(const char* id, Domain domain)
{
    SubjectMeta m;
    m.id = id;
    m.domain = domain;
    m.unit = "ms";
    return m;
}

// A screen that shows one stimulus per call and stamps on respond.
class ProbeScreen final : public TrialController {
public:
    using TrialController::TrialController;
    using TrialController::OnsetBasis;
    void start() override {}
    void show(OnsetBasis basis = OnsetBasis::frameAligned)
    {
        showStimulus(basis, [this] { ++shownReports; });
    }
    void over() { endStimulus(); }
    void respond() { stampResponse(now(), true, 1, (now() - onset()) * 1000.0); }
    // A press at uptime t on the stimulus: whether it saw it, once that is known.
    void press(double t, int target = 0) { timePress(target, t); }
    void delay(double seconds) { pending = later(seconds, [this] { ++delayedRuns; }); }
    void end() { finish(); }

    int shownReports = 0;
    int delayedRuns = 0;
    std::vector<std::pair<double, bool>> judged;
    std::vector<int> judgedTargets;
    // A seen press on this target answers the stimulus, which ends it.
    int answering = -1;
    ScheduledWork pending;

private:
    void onTick(double) override {}
    void judgePress(int target, double t, bool seen) override
    {
        judged.emplace_back(t, seen);
        judgedTargets.push_back(target);
        if (seen && target == answering)
            over();
    }
};

struct Probe {
    TrialHarness h{"B1", std::nullopt, 200.0};
    ProbeScreen screen{h.ports(),
                       GenericTrialView{metaOf("B1", Domain::RT),
                                        TrialSpec{kind::Reaction{}, "", [](const TrialData&) { return ComputedScore{}; }},
                                        &h.context,
                                        [this](const SubjectOutcome&, const std::vector<TaskResult>&) { ++finishes; }},
                       0.05, 1};
    int finishes = 0;
};

TEST(TaskStage, ClockTextIsMinutesAndSecondsWithOneDecimal)
{
    struct Case { double seconds; const char* text; };
    const Case kCases[] = {
        {0, "00:00.0"}, {7.26, "00:07.3"}, {65.34, "01:05.3"}, {59.96, "00:60.0"},
        {599.94, "09:59.9"}, {600, "10:00.0"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(TaskStage::clockText(c.seconds), c.text) << c.seconds;
    EXPECT_EQ(TaskStage::kickerText(metaOf("A1", Domain::VIS)), "科目 A1 · VIS");
}

TEST(TrialController, EveryStampOfAFrameAlignedStimulusCarriesItsFrame)
{
    Probe p;
    p.screen.show();
    p.h.clock.advance(0.016);
    p.h.frames.presentFrame();
    EXPECT_NEAR(p.screen.onset(), 200.016, 1e-9);
    EXPECT_TRUE(p.screen.onsetPresented());
    EXPECT_EQ(p.screen.shownReports, 1);
    p.h.clock.advance(0.3);
    p.screen.respond();
    p.screen.respond();
    const auto& s = p.screen.data().stamps;
    ASSERT_EQ(s.size(), 2u);
    for (const TrialStamp& stamp : s) {
        EXPECT_EQ(stamp.onsetBasis, "frameAligned");
        EXPECT_NEAR(*stamp.renderLatencyMs, 16.0, 1e-6);
        EXPECT_NEAR(stamp.onsetUptime, 200.016, 1e-9);
    }
    // Each stamp reached the feedback.
    EXPECT_EQ(p.h.cues.size(), 2u);
}

TEST(TrialController, ASubmitStimulusMovesToItsFrameButStampsNoLatency)
{
    Probe p;
    p.screen.show(ProbeScreen::OnsetBasis::submit);
    p.h.clock.advance(0.02);
    p.h.frames.presentFrame();
    p.screen.respond();
    const TrialStamp& s = p.screen.data().stamps.at(0);
    EXPECT_NEAR(s.onsetUptime, 200.02, 1e-9);
    EXPECT_EQ(s.onsetBasis, "submit");
    EXPECT_FALSE(s.renderLatencyMs);
}

// The frame comes after the answer: it may not move or label the next trial.
TEST(TrialController, AFrameThatArrivesAfterItsStimulusIsOverLandsNowhere)
{
    Probe p;
    p.screen.show();
    p.h.clock.advance(0.1);
    p.screen.respond();
    p.screen.over();
    p.h.clock.advance(0.02);
    p.h.frames.presentFrame();
    EXPECT_EQ(p.screen.shownReports, 0);
    p.screen.show();
    p.h.clock.advance(0.1);
    p.screen.respond();
    const auto& s = p.screen.data().stamps;
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].onsetBasis, "submit");
    EXPECT_EQ(s[1].onsetBasis, "submit");
    EXPECT_FALSE(s[1].renderLatencyMs);
    EXPECT_NEAR(s[1].onsetUptime, 200.12, 1e-9);
    EXPECT_FALSE(p.screen.data().pendingRenderLatencyMs);
}

TEST(TrialController, ANewStimulusTakesTheClaimOfTheOneItReplaces)
{
    Probe p;
    p.screen.show();
    p.h.clock.advance(0.01);
    p.screen.show();  // replaced before its frame
    p.h.clock.advance(0.005);
    p.h.frames.presentFrame();
    EXPECT_EQ(p.screen.shownReports, 1);
    EXPECT_NEAR(p.screen.onset(), 200.015, 1e-9);
    p.screen.respond();
    EXPECT_NEAR(*p.screen.data().stamps.at(0).renderLatencyMs, 5.0, 1e-6);
}

// A window that has presented nothing yet (a screen started with its window): its first frame is
// stamped when its swap returns, long after its pixels, so the stimulus stays off that frame and is
// timed from its own, the next one.
TEST(TrialController, AStimulusClaimedBeforeTheWindowsFirstFrameIsTimedFromALaterOne)
{
    for (ProbeScreen::OnsetBasis basis : {ProbeScreen::OnsetBasis::frameAligned, ProbeScreen::OnsetBasis::submit}) {
        const bool aligned = basis == ProbeScreen::OnsetBasis::frameAligned;
        Probe p;
        int steps = 0;
        p.screen.setStepObserver([&] { ++steps; });
        p.h.frames.openWindow();
        p.screen.show(basis);
        EXPECT_TRUE(p.screen.stimulusHeld());
        p.h.clock.advance(0.09);
        p.h.frames.presentFrame();  // the window's first
        EXPECT_FALSE(p.screen.stimulusHeld()) << aligned;
        EXPECT_EQ(steps, 1);  // what draws the screen shows it now
        EXPECT_FALSE(p.screen.onsetPresented());
        EXPECT_EQ(p.screen.shownReports, 0);
        EXPECT_NEAR(p.screen.onset(), 200.09, 1e-9);
        p.h.clock.advance(0.016);
        p.h.frames.presentFrame();
        EXPECT_EQ(p.screen.shownReports, 1);
        p.h.clock.advance(0.3);
        p.screen.respond();
        const TrialStamp& s = p.screen.data().stamps.at(0);
        EXPECT_NEAR(s.onsetUptime, 200.106, 1e-9) << aligned;
        EXPECT_EQ(s.onsetBasis, aligned ? "frameAligned" : "submit");
        EXPECT_NEAR(s.renderLatencyMs.value_or(-1), aligned ? 16.0 : -1, 1e-6);

        // Once the window presents, a stimulus is timed from the next frame as ever.
        p.screen.show(basis);
        EXPECT_FALSE(p.screen.stimulusHeld());
        p.h.clock.advance(0.02);
        p.h.frames.presentFrame();
        EXPECT_NEAR(p.screen.onset(), 200.426, 1e-9);
    }

    // Over while it was held: shown again at once, and the window's frames report nothing.
    Probe p;
    p.h.frames.openWindow();
    p.screen.show();
    p.screen.over();
    EXPECT_FALSE(p.screen.stimulusHeld());
    p.h.clock.advance(0.05);
    p.h.frames.presentFrame();
    p.h.frames.presentFrame();
    EXPECT_EQ(p.screen.shownReports, 0);
    EXPECT_EQ(p.screen.onset(), 200.0);
    EXPECT_EQ(p.h.frames.pendingCount(), 0u);
}

// Three presses reach the screen before the frame that showed the stimulus is reported, one of
// them made before that frame: each is judged once the report is in, in the order they came and
// at its own time, and what draws the screen is told once. Later presses are judged at once.
TEST(TrialController, PressesThatComeBeforeTheFrameIsReportedAreJudgedAgainstIt)
{
    Probe p;
    int steps = 0;
    p.screen.setStepObserver([&] { ++steps; });
    p.screen.show();
    p.h.clock.advance(0.035);
    for (double t : {200.010, 200.025, 200.030})
        p.screen.press(t);
    EXPECT_TRUE(p.screen.judged.empty());
    EXPECT_EQ(steps, 0);
    p.h.frames.presentFrame(200.020);
    using Verdicts = std::vector<std::pair<double, bool>>;
    EXPECT_EQ(p.screen.judged, (Verdicts{{200.010, false}, {200.025, true}, {200.030, true}}));
    EXPECT_EQ(steps, 1);
    p.screen.press(200.019);
    p.screen.press(200.5);
    EXPECT_EQ(p.screen.judged.size(), 5u);
    EXPECT_EQ(p.screen.judged[3], (std::pair<double, bool>{200.019, false}));
    EXPECT_EQ(p.screen.judged[4], (std::pair<double, bool>{200.5, true}));
    EXPECT_EQ(steps, 1);
}

// Presses on two targets reach the screen before the frame's report, and one of them answers the
// stimulus: each is judged once with its own target, and those after the answer find no stimulus,
// as they do when the report comes first.
TEST(TrialController, PressesJudgedAfterTheOneThatAnsweredFindNoStimulus)
{
    using Verdicts = std::vector<std::pair<double, bool>>;
    struct Press { double t; int target; };
    const Press kPresses[] = {{200.010, 0}, {200.025, 0}, {200.030, 1}, {200.040, 0}, {200.045, 1}};
    for (bool pressesFirst : {true, false}) {
        SCOPED_TRACE(pressesFirst ? "presses first" : "report first");
        Probe p;
        p.screen.answering = 1;
        p.screen.show();
        p.h.clock.advance(0.05);
        if (!pressesFirst)
            p.h.frames.presentFrame(200.020);
        for (const Press& press : kPresses)
            p.screen.press(press.t, press.target);
        if (pressesFirst)
            p.h.frames.presentFrame(200.020);
        EXPECT_EQ(p.screen.judged,
                  (Verdicts{{200.010, false}, {200.025, true}, {200.030, true}, {200.040, false}, {200.045, false}}));
        EXPECT_EQ(p.screen.judgedTargets, (std::vector<int>{0, 0, 1, 0, 1}));
    }
}

// The stimulus ends, is replaced, or its screen finishes before its frame is reported: the
// presses waiting for that frame saw nothing and are never judged; a held stimulus is not seen.
TEST(TrialController, PressesWaitingForAFrameThatWillNotComeAnswerNothing)
{
    struct Case { const char* name; std::function<void(ProbeScreen&)> then; };
    const Case kCases[] = {
        {"over", [](ProbeScreen& s) { s.over(); }},
        {"replaced", [](ProbeScreen& s) { s.show(); }},
        {"finished", [](ProbeScreen& s) { s.end(); }},
        {"interrupted", [](ProbeScreen& s) { s.interrupt(); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Probe p;
        p.screen.show();
        p.h.clock.advance(0.03);
        p.screen.press(200.02);
        c.then(p.screen);
        p.h.frames.presentFrame(200.01);
        p.h.frames.presentFrame();
        EXPECT_TRUE(p.screen.judged.empty());
    }

    Probe p;
    p.h.frames.openWindow();
    p.screen.show();
    p.h.clock.advance(0.5);
    p.screen.press(200.5);
    EXPECT_EQ(p.screen.judged, (std::vector<std::pair<double, bool>>{{200.5, false}}));
}

TEST(TrialController, AfterTheFinishNoDelayedStepFrameOrSecondFinishRuns)
{
    Probe p;
    p.screen.delay(0.5);
    p.screen.show();
    p.screen.end();
    p.h.scheduler.advance(1.0);
    p.h.frames.presentFrame();
    p.screen.end();
    p.screen.interrupt();
    EXPECT_EQ(p.finishes, 1);
    EXPECT_EQ(p.screen.delayedRuns, 0);
    EXPECT_EQ(p.screen.shownReports, 0);
    EXPECT_EQ(p.screen.onset(), 200.0);
}

TEST(TrialController, DelayedStepsRunWhileTheScreenLives)
{
    Probe p;
    p.screen.delay(0.5);
    p.h.scheduler.advance(0.49);
    EXPECT_EQ(p.screen.delayedRuns, 0);
    p.h.scheduler.advance(0.01);
    EXPECT_EQ(p.screen.delayedRuns, 1);
}

} // namespace trialcontroller_test
