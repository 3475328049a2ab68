#include "interferencecontroller.h"

#include "interferencemodel.h"
#include "roundcycle.h"
#include "simulatedparticipant.h"
#include "trialharness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace interferencecontroller_test {

// One H2 screen from the screen table on fake ports, driven at the controller with exact times.
struct InterferenceRun {
    TrialHarness h;
    InterferenceController* c;

    explicit InterferenceRun(int trials = 20)
        : h("H2", kind::Interference{trials}), c(&h.model<InterferenceModel>().controller())
    {
    }

    void step() { h.tick(); }
    void ticks(double seconds) { h.ticks(seconds); }
    // Ticks until a cell is lit; its index. The frame that shows it is presented at once unless the
    // test presents it itself.
    int untilLit(bool framed = true)
    {
        for (int k = 0; k < 200 && c->litCell() < 0 && !c->roundCycle().resting() && !c->finished(); ++k)
            step();
        if (framed && c->litCell() >= 0)
            h.frames.presentFrame();
        return c->litCell();
    }
    void tap(int cell, double after)
    {
        h.clock.advance(after);
        c->press(cell, h.clock.now());
    }
};

// A candidate answers ten clean trials and ten under the jumping bar, one wrong and one missed in
// each round; the two rounds' correct times come back in order for the comparison.
TEST(InterferenceController, ACleanRoundThenADistractedOneDeliverTheRecordingOnce)
{
    InterferenceRun r;
    r.c->setField(400, 260);
    r.c->start();
    EXPECT_EQ(r.c->roundCycle().rounds(), 2);
    EXPECT_EQ(r.c->perRound(), 10);
    EXPECT_EQ(r.c->roundText(), "第 1/2 轮 · 无干扰");
    EXPECT_EQ(r.c->instruction(), "点中亮起的方位");
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        r.h.random.ints.push_back(i % 4);
        ASSERT_EQ(r.untilLit(), i % 4);
        if (i == 7) {
            r.ticks(1.62);
            continue;
        }
        r.tap(i == 3 ? (i + 1) % 4 : i % 4, 0.3);
    }
    // Round 1 never moved the bar.
    EXPECT_EQ(r.c->noiseX(), 120);
    EXPECT_EQ(r.c->noiseY(), 80);
    ASSERT_TRUE(r.c->roundCycle().resting());
    EXPECT_EQ(r.c->restTitle(), "第 1 轮完成 · 下一轮将加入干扰");
    EXPECT_EQ(r.c->roundText(), "第 2/2 轮 · 有干扰");
    ASSERT_EQ(r.c->data().roundRTs.size(), 1u);
    EXPECT_EQ(r.c->data().roundRTs[0].size(), 8u);
    // The bar stands still through the rest, and the clock runs on.
    const double clock = r.c->elapsed();
    r.ticks(RoundRest::seconds - 0.1);
    EXPECT_EQ(r.c->noiseX(), 120);
    EXPECT_GT(r.c->elapsed(), clock + RoundRest::seconds - 0.2);
    r.ticks(0.12);
    ASSERT_FALSE(r.c->roundCycle().resting());
    EXPECT_EQ(r.c->instruction(), "忽略闪烁干扰，继续点中亮起的方位");

    for (int i = 10; i < 20; ++i) {
        SCOPED_TRACE(i);
        r.h.random.ints.push_back(i % 4);
        ASSERT_EQ(r.untilLit(), i % 4);
        if (i == 12) {
            r.ticks(1.62);
            continue;
        }
        r.tap(i == 15 ? (i + 1) % 4 : i % 4, 0.45);
    }

    ASSERT_TRUE(r.c->finished());
    EXPECT_EQ(r.h.finishes, 1);
    const TrialData& d = r.c->data();
    EXPECT_EQ(d.totalTrials, 20);
    EXPECT_EQ(d.correct, 16);
    EXPECT_EQ(d.correct + d.wrong, 20);
    EXPECT_EQ(d.missed, 2);
    ASSERT_EQ(d.trialRTs.size(), 20u);
    EXPECT_EQ(std::count(d.trialRTs.begin(), d.trialRTs.end(), std::nullopt), 2);
    EXPECT_EQ(d.stamps.size(), 20u);
    ASSERT_EQ(d.sequenceSnapshots.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(d.sequenceSnapshots[static_cast<size_t>(i)], (std::vector<int>{i % 4, i < 10 ? 1 : 2})) << i;
    ASSERT_EQ(d.roundRTs.size(), 2u);
    EXPECT_EQ(d.roundRTs[0].size() + d.roundRTs[1].size(), 16u);
    EXPECT_NEAR(d.roundRTs[0].front(), 300, 1e-6);
    EXPECT_NEAR(d.roundRTs[1].front(), 450, 1e-6);
    EXPECT_EQ(d.stamps[10].round, 2);
    ASSERT_TRUE(r.h.outcome);
    EXPECT_NEAR(*r.h.outcome->raw, 50.0, 1e-6);  // 450 against 300 ms
    EXPECT_EQ(r.h.rows.size(), 20u);
}

// The bar moves on every tick of round 2, lit cell or not, inside the measured area.
TEST(InterferenceController, TheDistractorJumpsEveryTickWithinTheArea)
{
    struct Case { const char* name; double width, height; double lowX, lowY, highX, highY; };
    const Case kCases[] = {
        {"375 × 260", 375, 260, 60, 22, 315, 238},
        {"smaller than the bar", 100, 30, 60, 22, 60, 22},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        InterferenceRun r;
        r.c->setField(k.width, k.height);
        r.c->start();
        for (int i = 0; i < 10; ++i) {
            ASSERT_GE(r.untilLit(), 0);
            r.tap(r.c->litCell(), 0.2);
        }
        ASSERT_TRUE(r.c->roundCycle().resting());
        r.c->roundCycle().continueNow();
        // The scripted draws run to either end of the range: the range's ends come back.
        r.h.random.reals = {-1e9, -1e9};
        r.step();
        EXPECT_EQ(r.c->noiseX(), k.lowX);
        EXPECT_EQ(r.c->noiseY(), k.lowY);
        r.h.random.reals = {1e9, 1e9};
        r.step();
        EXPECT_EQ(r.c->noiseX(), k.highX);
        EXPECT_EQ(r.c->noiseY(), k.highY);
        // While a cell is lit it moves all the same.
        r.h.random.reals.assign(400, 100.0);
        ASSERT_GE(r.untilLit(), 0);
        r.h.random.reals = {61, 23};
        r.step();
        EXPECT_EQ(r.c->noiseX(), std::min(61.0, k.highX));
        EXPECT_EQ(r.c->noiseY(), std::min(23.0, k.highY));
    }
}

TEST(InterferenceController, ARoundWithoutACorrectTapStillAddsItsList)
{
    InterferenceRun r(20);
    r.c->start();
    for (int i = 0; i < 10; ++i) {
        ASSERT_GE(r.untilLit(), 0);
        r.tap((r.c->litCell() + 1) % 4, 0.2);
    }
    ASSERT_TRUE(r.c->roundCycle().resting());
    ASSERT_EQ(r.c->data().roundRTs.size(), 1u);
    EXPECT_TRUE(r.c->data().roundRTs[0].empty());
    EXPECT_EQ(r.c->data().wrong, 10);
}

// After the rest no cell lights before a fresh wait of 0.5 to 1.1 s.
TEST(InterferenceController, TheRestEndsOnceAndTheNextCellWaitsAFreshWait)
{
    InterferenceRun r;
    r.c->start();
    for (int i = 0; i < 10; ++i) {
        ASSERT_GE(r.untilLit(), 0);
        r.tap(r.c->litCell(), 0.2);
    }
    ASSERT_TRUE(r.c->roundCycle().resting());
    const double restStart = r.c->roundCycle().restSince();
    r.h.random.reals = {1.1};
    r.h.clock.set(restStart + RoundRest::seconds - 0.01);
    r.c->tick();
    EXPECT_TRUE(r.c->roundCycle().resting());
    r.h.clock.set(restStart + RoundRest::seconds);
    r.c->tick();
    EXPECT_FALSE(r.c->roundCycle().resting());
    EXPECT_NEAR(r.c->nextAt(), restStart + RoundRest::seconds + 1.1, 1e-9);
    r.c->roundCycle().continueNow();  // pressed late: the round is under way
    EXPECT_NEAR(r.c->nextAt(), restStart + RoundRest::seconds + 1.1, 1e-9);
    r.ticks(1.08);
    EXPECT_EQ(r.c->litCell(), -1);
    r.ticks(0.04);
    EXPECT_GE(r.c->litCell(), 0);
}

TEST(InterferenceController, TapsWhileNoCellIsLitAndLateFramesChangeNothing)
{
    InterferenceRun r;
    r.c->start();
    r.tap(0, 0.1);
    EXPECT_TRUE(r.c->data().stamps.empty());
    EXPECT_TRUE(r.h.cues.empty());

    ASSERT_GE(r.untilLit(false), 0);
    r.h.clock.advance(0.008);
    r.h.frames.presentFrame();
    r.tap(r.c->litCell(), 0.25);
    // The second cell's tap reaches the screen before the cell's frame is reported: it is timed
    // from that frame once the report is in, and a frame after the answer changes nothing.
    ASSERT_GE(r.untilLit(false), 0);
    const double second = r.h.clock.now();
    r.tap(r.c->litCell(), 0.25);
    EXPECT_EQ(r.c->data().stamps.size(), 1u);
    r.h.frames.presentFrame(second + 0.012);
    r.h.frames.presentFrame();
    // The third cell's frame is never reported: its tap waits in vain, and the cell is missed.
    ASSERT_GE(r.untilLit(false), 0);
    r.tap(r.c->litCell(), 0.25);
    r.ticks(1.4);
    const auto& s = r.c->data().stamps;
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].onsetBasis, "frameAligned");
    EXPECT_NEAR(*s[0].renderLatencyMs, 8.0, 1e-6);
    EXPECT_NEAR(*r.c->data().trialRTs[0], 250, 1e-6);
    EXPECT_EQ(s[1].onsetBasis, "frameAligned");
    EXPECT_NEAR(*s[1].renderLatencyMs, 12.0, 1e-6);
    EXPECT_NEAR(*r.c->data().trialRTs[1], 238, 1e-6);
    EXPECT_EQ(s[2].onsetBasis, "submit");
    EXPECT_FALSE(s[2].renderLatencyMs);
    EXPECT_EQ(s[2].correct, false);
    EXPECT_EQ(r.c->data().missed, 1);

    // A tap that went down after the tick that lit the cell but before the frame that showed it,
    // handled once that frame is in, answers nothing: it would have a negative time.
    ASSERT_GE(r.untilLit(false), 0);
    const double lit = r.h.clock.now();
    r.h.clock.advance(0.02);
    r.h.frames.presentFrame();
    const std::size_t cues = r.h.cues.size();
    r.c->press(r.c->litCell(), lit + 0.01);
    EXPECT_EQ(s.size(), 3u);
    EXPECT_EQ(r.h.cues.size(), cues);
    EXPECT_GE(r.c->litCell(), 0);
    r.tap(r.c->litCell(), 0.25);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_NEAR(*r.c->data().trialRTs.back(), 250, 1e-6);
}

TEST(InterferenceController, InterruptCountsTheTwoPlannedRounds)
{
    InterferenceRun r;
    r.c->start();
    r.ticks(1.0);
    r.c->interrupt();
    ASSERT_TRUE(r.h.outcome);
    EXPECT_EQ(r.h.outcome->validity.totalRounds, 2);
    EXPECT_EQ(r.h.outcome->detail, "本项中断，未记全");
    EXPECT_TRUE(r.h.rows.empty());
    r.ticks(1.0);
    r.c->setField(10, 10);
    EXPECT_EQ(r.h.finishes, 1);
}

// A candidate takes H2 on the real session, a little slower under the distractor.
TEST(EndToEnd, H2FromPressesToTheRunsFile)
{
    SessionHarness h;
    SimulatedParticipant p(h);
    p.driver.frameLag = 0.008;
    p.checkIn();
    p.begin("H2");
    p.screen<InterferenceModel>().setFieldSize(640, 260);
    for (int i = 0; i < 20; ++i)
        h.random.ints.push_back(3 - i % 4);
    for (int guard = 0; guard < 5000 && p.page.screen(); ++guard) {
        auto& screen = p.screen<InterferenceModel>();
        if (screen.resting()) {
            screen.continueNow();
        } else if (screen.litCell() >= 0) {
            p.run(screen.distracting() ? 0.4 : 0.3);
            if (auto* now = qobject_cast<InterferenceModel*>(p.page.screen()))
                now->press(now->litCell(), p.eventMs());
        } else {
            p.run(0.02);
        }
    }
    ASSERT_EQ(p.session->phase(), AssessmentSession::Phase::result);
    p.finishAssessment();

    const std::vector<Json> rows = p.trialRows();
    ASSERT_EQ(rows.size(), 1u + 20u + 1u + 1u);
    const Json& summary = rows[21];
    EXPECT_EQ(summary["kind"], "subjectSummary");
    EXPECT_EQ(summary["trialCount"], 20);
    EXPECT_EQ(summary["components"]["roundRTs"].size(), 2u);
    EXPECT_EQ(summary["components"]["sequenceSnapshots"][10], (Json{1, 2}));
    for (int i = 1; i <= 20; ++i) {
        const Json& row = rows[static_cast<size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(row["subjectId"], "H2");
        EXPECT_EQ(row["round"], i <= 10 ? 1 : 2);
        EXPECT_EQ(row["correct"], true);
        EXPECT_EQ(row["onsetBasis"], "frameAligned");
        EXPECT_NEAR(row["renderLatencyMs"].get<double>(), 8.0, 1e-6);
        // Pressed 0.3 s (0.4 s under the distractor) of ticks after the frame that showed the
        // cell, within the millisecond the press event names.
        EXPECT_NEAR(row["rtMs"].get<double>(), i <= 10 ? 300.0 : 400.0, 1.0);
    }
    EXPECT_NEAR(summary["metric"].get<double>(), 100.0 / 3.0, 0.5);
}

} // namespace interferencecontroller_test
