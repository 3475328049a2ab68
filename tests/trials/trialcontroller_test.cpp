#include "trialcontroller.h"

#include "assessmentcontext.h"
#include "fakeclock.h"
#include "fakeframes.h"
#include "manualscheduler.h"
#include "taskstage.h"

#include <gtest/gtest.h>

namespace {

SubjectMeta metaOf(const char* id, Domain domain)
{
    SubjectMeta m;
    m.id = id;
    m.domain = domain;
    m.unit = "ms";
    return m;
}

// A screen that shows one stimulus per call, aligned to its frame, and stamps on respond.
class ProbeScreen final : public TrialController {
public:
    using TrialController::TrialController;
    void start() override {}
    void show()
    {
        onset = now();
        alignOnset([this](double latency) { onset += latency; });
    }
    void respond() { m_data.stamp(onset, now(), true, 1); }
    void delay(double seconds) { pending = later(seconds, [this] { ++delayedRuns; }); }
    void end() { finish(); }

    double onset = 0;
    int delayedRuns = 0;
    ScheduledWork pending;

private:
    void onTick(double) override {}
};

struct Probe {
    FakeClock clock{200.0};
    ManualScheduler scheduler{clock};
    ScriptedRandom random;
    FakeFrames frames{clock};
    TrialFeedbackPort feedback;
    AssessmentContext context{CandidateRef{"C-261215-1111", Date{}}, DeviceProfile{}, nullptr, clock};
    int finishes = 0;
    ProbeScreen screen{TrialPorts{clock, scheduler, random, frames, feedback},
                       GenericTrialView{metaOf("B1", Domain::RT),
                                        TrialSpec{kind::Reaction{}, "", [](const TrialData&) { return ComputedScore{}; }},
                                        &context,
                                        [this](const SubjectOutcome&, const std::vector<TaskResult>&) { ++finishes; }},
                       0.05, 1};
};

} // namespace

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

TEST(TrialController, AFrameAlignedOnsetMovesTheOnsetAndMarksTheNextStampOnly)
{
    Probe p;
    p.screen.show();
    p.clock.advance(0.016);
    p.frames.presentFrame();
    EXPECT_NEAR(p.screen.onset, 200.016, 1e-9);
    p.clock.advance(0.3);
    p.screen.respond();
    p.screen.respond();
    const auto& s = p.screen.data().stamps;
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].onsetBasis, "frameAligned");
    EXPECT_NEAR(*s[0].renderLatencyMs, 16.0, 1e-6);
    EXPECT_NEAR(s[0].onsetUptime, 200.016, 1e-9);
    EXPECT_EQ(s[1].onsetBasis, "submit");
    EXPECT_FALSE(s[1].renderLatencyMs);
}

TEST(TrialController, ALatencyThatArrivesAfterTheResponseGoesIntoTheNextStamp)
{
    Probe p;
    p.screen.show();
    p.screen.respond();
    p.clock.advance(0.02);
    p.frames.presentFrame();
    p.screen.respond();
    const auto& s = p.screen.data().stamps;
    EXPECT_EQ(s[0].onsetBasis, "submit");
    EXPECT_EQ(s[1].onsetBasis, "frameAligned");
}

TEST(TrialController, AfterTheFinishNoDelayedStepLatencyOrSecondFinishRuns)
{
    Probe p;
    p.screen.delay(0.5);
    p.screen.show();
    p.screen.end();
    p.scheduler.advance(1.0);
    p.frames.presentFrame();
    p.screen.end();
    p.screen.interrupt();
    EXPECT_EQ(p.finishes, 1);
    EXPECT_EQ(p.screen.delayedRuns, 0);
    EXPECT_FALSE(p.screen.data().pendingRenderLatencyMs);
    EXPECT_EQ(p.screen.onset, 200.0);
}

TEST(TrialController, DelayedStepsRunWhileTheScreenLives)
{
    Probe p;
    p.screen.delay(0.5);
    p.scheduler.advance(0.49);
    EXPECT_EQ(p.screen.delayedRuns, 0);
    p.scheduler.advance(0.01);
    EXPECT_EQ(p.screen.delayedRuns, 1);
}
