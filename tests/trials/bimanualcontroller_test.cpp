#include "bimanualcontroller.h"

#include "bimanualmodel.h"
#include "clockbound.h"
#include "roundcycle.h"
#include "simulatedparticipant.h"
#include "trialharness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace bimanualcontroller_test {

// One N1 screen from the screen table on fake ports, driven at the controller: ticks every 0.02 s,
// and the frame that shows a lit pad presented when the test says.
struct BimanualRun {
    TrialHarness h;
    BimanualController* bimanual;

    explicit BimanualRun(int trials = 20)
        : h("N1", kind::Bimanual{trials}), bimanual(&h.model<BimanualModel>().controller())
    {
    }

    void tick(double at)
    {
        h.clock.set(at);
        bimanual->tick();
    }
    // Ticks every 0.02 s from now up to the given time.
    void tickUntil(double until)
    {
        const double from = h.clock.now();
        for (long k = 1; from + static_cast<double>(k) * 0.02 <= until + 1e-9 && !bimanual->finished(); ++k)
            tick(from + static_cast<double>(k) * 0.02);
    }
    // Ticks until a pad lights; its frame is presented frameLag later (none: not yet).
    void untilLit(std::optional<double> frameLag = 0.0)
    {
        for (int k = 0; k < 500 && !bimanual->showing() && !bimanual->roundCycle().resting() && !bimanual->finished(); ++k)
            tick(h.clock.now() + 0.02);
        if (bimanual->showing() && frameLag) {
            h.clock.advance(*frameLag);
            h.frames.presentFrame();
        }
    }
    // A press the given time after the lit pad's (moved) onset.
    void pressAfter(double seconds, bool right)
    {
        const double at = bimanual->onset() + seconds;
        h.clock.set(std::max(h.clock.now(), at));
        bimanual->press(right ? bimanual->side() : 1 - bimanual->side(), at);
    }
};

// A candidate answers twenty pads in two rounds (a wrong pick and a miss among them), waiting out
// the rest; the subject is scored once, with two lists of correct times.
TEST(BimanualController, TwentyTrialsInTwoRoundsDeliverTheRecordingOnce)
{
    BimanualRun r;
    r.h.random.ints = {0, 1, 1, 0};  // the first sides; then left
    r.bimanual->start();
    const double appeared = r.h.clock.now();
    EXPECT_EQ(r.bimanual->roundCycle().rounds(), 2);
    EXPECT_EQ(r.bimanual->roundText(), "第 1/2 轮 · 试次 1/20");
    EXPECT_EQ(r.bimanual->statusText(), "等待亮起…");
    EXPECT_NEAR(r.bimanual->nextAt(), appeared + 0.6, 1e-9);  // the shortest wait (the fallback draw)
    for (int t = 0; t < 20; ++t) {
        r.untilLit(0.016);
        ASSERT_TRUE(r.bimanual->showing()) << t;
        if (t == 0) {
            EXPECT_EQ(r.bimanual->statusText(), "● 现在");
        }
        if (t == 3) {
            r.pressAfter(0.25, false);  // the other pad
        } else if (t == 6) {
            r.tickUntil(r.bimanual->onset() + 1.52);  // a miss
        } else {
            r.pressAfter(0.3 + 0.01 * t, true);
        }
        if (t == 9) {
            ASSERT_TRUE(r.bimanual->roundCycle().resting());
            EXPECT_EQ(r.bimanual->roundCycle().restTitle(), "第 1 轮完成");
            EXPECT_EQ(r.bimanual->roundText(), "第 2/2 轮 · 试次 11/20");
            const double rest = r.bimanual->roundCycle().restSince();
            r.tickUntil(rest + RoundRest::seconds + 0.01);
            EXPECT_FALSE(r.bimanual->roundCycle().resting());
        }
    }

    ASSERT_TRUE(r.bimanual->finished());
    EXPECT_EQ(r.h.finishes, 1);
    EXPECT_EQ(r.h.captured.size(), 1u);
    const TrialData& d = r.bimanual->data();
    EXPECT_EQ(d.totalTrials, 20);
    EXPECT_EQ(d.correct, 18);
    EXPECT_EQ(d.wrong, 2);
    EXPECT_EQ(d.missed, 1);
    ASSERT_EQ(d.trialRTs.size(), 20u);
    EXPECT_FALSE(d.trialRTs[6]);
    EXPECT_NEAR(*d.trialRTs[3], 250, 1e-6);
    EXPECT_NEAR(*d.trialRTs[0], 300, 1e-6);
    ASSERT_EQ(d.roundRTs.size(), 2u);
    EXPECT_EQ(d.roundRTs[0].size(), 8u);
    EXPECT_EQ(d.roundRTs[1].size(), 10u);
    EXPECT_NEAR(d.roundRTs[1][0], 400, 1e-6);
    ASSERT_EQ(d.stamps.size(), 20u);
    for (size_t i = 0; i < d.stamps.size(); ++i) {
        SCOPED_TRACE(i);
        const TrialStamp& s = d.stamps[i];
        EXPECT_EQ(s.round, i < 10 ? 1 : 2);
        EXPECT_EQ(s.onsetBasis, "frameAligned");
        ASSERT_TRUE(s.renderLatencyMs);
        EXPECT_NEAR(*s.renderLatencyMs, 16, 1e-6);
        EXPECT_EQ(s.correct, i != 3 && i != 6);
    }
    EXPECT_EQ(r.h.cues[3], false);
    EXPECT_EQ(r.h.cues[6], false);
    EXPECT_TRUE(d.sequenceSnapshots.empty());
    ASSERT_TRUE(r.h.outcome);
    EXPECT_EQ(r.h.outcome->subjectId, "N1");
    EXPECT_TRUE(r.h.outcome->validity.usable);
    EXPECT_EQ(r.h.rows.size(), 20u);

    r.tickUntil(r.h.clock.now() + 3.0);
    r.bimanual->press(0, r.h.clock.now());
    r.bimanual->roundCycle().continueNow();
    r.bimanual->interrupt();
    EXPECT_EQ(r.h.finishes, 1);
    EXPECT_EQ(r.bimanual->data().stamps.size(), 20u);
}

TEST(BimanualController, PressesWhileNoPadIsLitChangeNothing)
{
    BimanualRun r(11);
    r.bimanual->start();
    r.bimanual->press(0, r.h.clock.now());
    r.bimanual->press(1, r.h.clock.now());
    r.untilLit();
    r.pressAfter(0.2, true);
    // The trial is over: the same finger again, or the other hand, finds no lit pad.
    r.bimanual->press(0, r.h.clock.now());
    r.bimanual->press(1, r.h.clock.now());
    EXPECT_EQ(r.bimanual->data().totalTrials, 1);
    EXPECT_EQ(r.h.cues.size(), 1u);
    for (int t = 1; t < 10; ++t) {
        r.untilLit();
        r.pressAfter(0.2, true);
    }
    ASSERT_TRUE(r.bimanual->roundCycle().resting());
    r.bimanual->press(0, r.h.clock.now());
    r.bimanual->press(1, r.h.clock.now());
    EXPECT_EQ(r.bimanual->data().totalTrials, 10);
    EXPECT_EQ(r.h.cues.size(), 10u);
}

TEST(BimanualController, AWrongPickEndsTheTrialWithItsTimeButNotInTheRoundsList)
{
    BimanualRun r;
    r.h.random.ints = {1};
    r.bimanual->start();
    r.untilLit();
    ASSERT_EQ(r.bimanual->side(), 1);
    const double pressAt = r.bimanual->onset() + 0.37;
    r.h.clock.set(pressAt);
    r.bimanual->press(0, pressAt);
    const TrialData& d = r.bimanual->data();
    EXPECT_EQ(d.wrong, 1);
    EXPECT_EQ(d.missed, 0);
    ASSERT_EQ(d.trialRTs.size(), 1u);
    EXPECT_NEAR(*d.trialRTs[0], 370, 1e-6);
    EXPECT_EQ(d.stamps[0].correct, false);
    EXPECT_FALSE(r.bimanual->showing());
    EXPECT_EQ(r.bimanual->trial(), 1);
    // The next wait runs from the press.
    EXPECT_GE(r.bimanual->nextAt(), pressAt + 0.6 - 1e-9);
}

TEST(BimanualController, NoPressForOneAndAHalfSecondsIsAMissAtTheTicksTime)
{
    BimanualRun r;
    r.h.random.reals = {1.3, 0.6};
    r.bimanual->start();
    const double appeared = r.h.clock.now();
    EXPECT_NEAR(r.bimanual->nextAt(), appeared + 1.3, 1e-9);  // the longest wait
    r.tick(appeared + 1.29);
    EXPECT_FALSE(r.bimanual->showing());
    r.tick(appeared + 1.3);
    ASSERT_TRUE(r.bimanual->showing());
    const double onset = r.bimanual->onset();
    r.tickUntil(onset + 1.48);
    EXPECT_TRUE(r.bimanual->showing());
    r.tick(onset + 1.51);
    const TrialData& d = r.bimanual->data();
    EXPECT_EQ(d.missed, 1);
    EXPECT_EQ(d.wrong, 1);
    EXPECT_EQ(d.totalTrials, 1);
    ASSERT_EQ(d.trialRTs.size(), 1u);
    EXPECT_FALSE(d.trialRTs[0]);
    ASSERT_EQ(d.stamps.size(), 1u);
    EXPECT_EQ(d.stamps[0].responseUptime, onset + 1.51);
    EXPECT_EQ(r.h.cues, (std::vector<std::optional<bool>>{false}));
    // The next wait starts at once.
    EXPECT_NEAR(r.bimanual->nextAt(), onset + 1.51 + 0.6, 1e-9);
}

TEST(BimanualController, APressAtTheLimitIsAMissOnlyIfATickSawTheLimitFirst)
{
    for (const bool tickFirst : {true, false}) {
        SCOPED_TRACE(tickFirst ? "tick first" : "press first");
        BimanualRun r;
        // Times that doubles hold exactly, so the limit is exactly 1.5 s after the onset.
        r.h.clock.set(128.0);
        r.h.random.reals = {0.75};
        r.bimanual->start();
        r.tick(128.75);
        r.h.frames.presentFrame();
        ASSERT_TRUE(r.bimanual->showing());
        const double limit = 130.25;
        if (tickFirst)
            r.tick(limit);
        r.h.clock.set(limit);
        r.bimanual->press(r.bimanual->side(), limit);
        const TrialData& d = r.bimanual->data();
        EXPECT_EQ(d.totalTrials, 1);
        EXPECT_EQ(d.missed, tickFirst ? 1 : 0);
        EXPECT_EQ(d.correct, tickFirst ? 0 : 1);
    }
}

TEST(BimanualController, AfterTheRestAFreshWaitPassesBeforeAPadLights)
{
    BimanualRun r;
    r.bimanual->start();
    for (int t = 0; t < 10; ++t) {
        r.untilLit();
        r.pressAfter(0.2, true);
    }
    ASSERT_TRUE(r.bimanual->roundCycle().resting());
    r.h.random.reals = {0.9};
    r.h.clock.advance(0.5);
    const double resumed = r.h.clock.now();
    r.bimanual->roundCycle().continueNow();
    EXPECT_FALSE(r.bimanual->roundCycle().resting());
    EXPECT_NEAR(r.bimanual->nextAt(), resumed + 0.9, 1e-9);
    r.tickUntil(resumed + 0.88);
    EXPECT_FALSE(r.bimanual->showing());
    r.tickUntil(resumed + 0.93);
    EXPECT_TRUE(r.bimanual->showing());
    // The rest's own three seconds no longer apply.
    r.tickUntil(resumed + 3.5);
    EXPECT_EQ(r.bimanual->roundCycle().round(), 2);
}

// The onset is the presented frame that lit the pad; a press that reaches the screen before that
// frame is reported waits for the report, and is timed from the frame all the same.
TEST(BimanualController, TimesCountFromThePresentedFrameAndOnlyItsStampsCarryItsLatency)
{
    BimanualRun r;
    r.bimanual->start();
    r.untilLit(std::nullopt);
    const double lit = r.h.clock.now();
    r.h.clock.advance(0.021);
    r.h.frames.presentFrame();
    EXPECT_NEAR(r.bimanual->onset(), lit + 0.021, 1e-9);
    r.h.clock.set(lit + 0.321);
    r.bimanual->press(r.bimanual->side(), lit + 0.321);
    const TrialData& d = r.bimanual->data();
    EXPECT_NEAR(*d.trialRTs[0], 300, 1e-6);
    EXPECT_EQ(d.stamps[0].onsetBasis, "frameAligned");
    EXPECT_NEAR(*d.stamps[0].renderLatencyMs, 21, 1e-6);
    EXPECT_NEAR(d.stamps[0].onsetUptime, lit + 0.021, 1e-9);

    // The next pad is pressed 5 ms after its frame, before that frame is reported.
    r.untilLit(std::nullopt);
    const double second = r.h.clock.now();
    r.h.clock.advance(0.025);
    r.bimanual->press(r.bimanual->side(), second + 0.025);
    EXPECT_EQ(d.stamps.size(), 1u);
    EXPECT_TRUE(r.bimanual->showing());
    r.h.frames.presentFrame(second + 0.02);
    ASSERT_EQ(d.stamps.size(), 2u);
    EXPECT_EQ(d.stamps[1].onsetBasis, "frameAligned");
    EXPECT_NEAR(*d.stamps[1].renderLatencyMs, 20, 1e-6);
    EXPECT_NEAR(*d.trialRTs[1], 5, 1e-6);
    EXPECT_NEAR(d.stamps[1].responseUptime, second + 0.025, 1e-9);
    // A frame after the answer moves nothing: not the finished trial, not the next one.
    r.h.frames.presentFrame();
    r.untilLit(std::nullopt);
    const double third = r.h.clock.now();
    EXPECT_EQ(r.bimanual->onset(), third);
    EXPECT_GT(third, second);
    r.h.frames.presentFrame();
    r.pressAfter(0.2, true);
    EXPECT_EQ(d.stamps[2].onsetBasis, "frameAligned");
    EXPECT_NEAR(*d.stamps[2].renderLatencyMs, 0, 1e-9);

    // A press that went down before the pad lit, handled just after, is not a response to it.
    r.untilLit(std::nullopt);
    const double fourth = r.h.clock.now();
    r.bimanual->press(r.bimanual->side(), fourth - 0.01);
    EXPECT_EQ(d.totalTrials, 3);
    EXPECT_TRUE(r.bimanual->showing());
    // Nor is one that went down after the tick but before the frame that showed the pad, handled
    // once that frame is in: it would have a negative time.
    r.h.clock.advance(0.02);
    r.h.frames.presentFrame();
    r.bimanual->press(r.bimanual->side(), fourth + 0.01);
    EXPECT_EQ(d.totalTrials, 3);
    EXPECT_EQ(d.stamps.size(), 3u);
    EXPECT_TRUE(r.bimanual->showing());
    r.h.clock.advance(0.3);
    r.bimanual->press(r.bimanual->side(), r.h.clock.now());
    ASSERT_EQ(d.stamps.size(), 4u);
    EXPECT_NEAR(*d.trialRTs.back(), 300, 1e-6);
}

TEST(BimanualController, InterruptingCountsTwoPlannedRounds)
{
    BimanualRun r;
    r.bimanual->start();
    r.untilLit();
    r.pressAfter(0.3, true);
    r.bimanual->interrupt();
    ASSERT_EQ(r.h.finishes, 1);
    EXPECT_EQ(r.h.outcome->validity.totalRounds, 2);
    EXPECT_EQ(r.h.outcome->detail, "本项中断，未记全");
    EXPECT_TRUE(r.h.rows.empty());
    EXPECT_TRUE(r.h.captured.empty());
}

TEST(BimanualModel, TheLitPadAndTheStatusLineFollowTheTrial)
{
    TrialHarness h("N1");
    h.random.ints = {1};
    auto& model = h.model<BimanualModel>();
    h.start();
    EXPECT_FALSE(model.leftLit());
    EXPECT_FALSE(model.rightLit());
    EXPECT_EQ(model.statusText(), "等待亮起…");
    h.run(0.62);
    EXPECT_TRUE(model.rightLit());
    EXPECT_FALSE(model.leftLit());
    EXPECT_EQ(model.statusText(), "● 现在");
    h.clock.advance(0.005);
    model.press(1, h.eventMs());
    EXPECT_FALSE(model.rightLit());
    EXPECT_EQ(h.data().correct, 1);
    EXPECT_EQ(model.roundText(), "第 1/2 轮 · 试次 2/20");
}

// A candidate takes N1 on the real session, pressing each lit pad 0.28 s after its frame (the
// fifth with the wrong hand), pressing the banner's button at the rest; one row per trial.
TEST(BimanualEndToEnd, N1FromPressesToTheRunsFile)
{
    SessionHarness h;
    SimulatedParticipant p(h);
    p.driver.frameLag = 0.008;
    p.checkIn();
    p.begin("N1");
    for (int trial = 0; trial < 20; ++trial) {
        ClockBound bound(h.clock, kStageSeconds, "a pad lit");
        while (!p.screen<BimanualModel>().leftLit() && !p.screen<BimanualModel>().rightLit() && bound.within())
            p.run(0.02);
        p.run(0.28);
        auto& pads = p.screen<BimanualModel>();
        const int lit = pads.rightLit() ? 1 : 0;
        pads.press(trial == 4 ? 1 - lit : lit, p.eventMs());
        if (trial == 9)
            p.screen<BimanualModel>().continueNow();
    }
    ASSERT_EQ(p.session->phase(), AssessmentSession::Phase::result);
    p.finishAssessment();

    const std::vector<Json> rows = p.trialRows();
    ASSERT_EQ(rows.size(), 1u + 20u + 1u + 1u);
    int wrong = 0;
    for (int i = 1; i <= 20; ++i) {
        const Json& row = rows[static_cast<size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(row["subjectId"], "N1");
        EXPECT_EQ(row["round"], i <= 10 ? 1 : 2);
        EXPECT_EQ(row["onsetBasis"], "frameAligned");
        EXPECT_NEAR(row["renderLatencyMs"].get<double>(), 8, 1e-6);
        // 0.28 s of ticks after the frame that lit the pad, within the millisecond its event names.
        EXPECT_NEAR(row["rtMs"].get<double>(), 280, 1.0);
        wrong += row["correct"] == false;
    }
    EXPECT_EQ(wrong, 1);
    ASSERT_TRUE(p.session->lastOutcome());
    EXPECT_TRUE(p.session->lastOutcome()->validity.usable);
}

} // namespace bimanualcontroller_test
