#include "dotselectcontroller.h"

#include "clockbound.h"
#include "dotselectmodel.h"
#include "roundcycle.h"
#include "simulatedparticipant.h"
#include "trialharness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dotselectcontroller_test {

constexpr double kTick = 0.05;

// One D1 screen from the screen table on fake ports, driven at the controller with exact times.
struct DotRun {
    TrialHarness h;
    DotSelectController* c;

    DotRun() : h("D1"), c(&h.model<DotSelectModel>().controller()) {}

    void step() { h.tick(); }
    void ticks(double seconds) { h.ticks(seconds); }
    // Ticks until the dots stop.
    void untilSelection()
    {
        for (int k = 0; k < 400 && c->phase() != DotSelectController::Phase::selection; ++k)
            step();
    }
    // Marks the given dots and confirms after the pause.
    void answer(std::initializer_list<int> dots, double after = 0.5)
    {
        for (int i : dots)
            c->toggle(i);
        h.clock.advance(after);
        c->confirm(h.clock.now());
    }
};

// A candidate follows four bouts: all three targets, then two of them, then the three and one
// more, then all three again; waiting out one rest and pressing the banner for the others.
TEST(DotSelectController, FourBoutsWithRestsDeliverTheRecordingOnce)
{
    DotRun r;
    r.c->start();
    const double start = r.h.clock.now();
    EXPECT_TRUE(r.c->dots().empty());  // until the play area is laid out
    r.c->setField(320, 300);
    ASSERT_EQ(r.c->dots().size(), 8u);
    EXPECT_EQ(r.c->roundText(), "第 1/4 组 · 记住高亮");
    r.ticks(1.85);
    EXPECT_EQ(r.c->phase(), DotSelectController::Phase::motion);
    EXPECT_EQ(r.c->roundText(), "第 1/4 组 · 持续跟踪");
    r.untilSelection();
    // The dots stop on the first tick at or after 5.8 s.
    EXPECT_NEAR(r.h.clock.now() - start, 5.8, 0.05 + 1e-9);
    EXPECT_EQ(r.c->roundText(), "第 1/4 组 · 点选出目标");
    EXPECT_TRUE(r.c->confirming());
    r.answer({0, 1, 2});
    ASSERT_TRUE(r.c->roundCycle().resting());
    EXPECT_EQ(r.c->restTitle(), "这一组记下了");
    r.ticks(RoundRest::seconds + 0.05);
    ASSERT_FALSE(r.c->roundCycle().resting());
    EXPECT_EQ(r.c->bout(), 2);
    EXPECT_EQ(r.c->phase(), DotSelectController::Phase::highlight);

    r.untilSelection();
    r.answer({0, 2});
    r.c->roundCycle().continueNow();
    r.untilSelection();
    r.answer({0, 1, 2, 6});
    r.c->roundCycle().continueNow();
    r.untilSelection();
    r.answer({2, 1, 0}, 1.25);

    ASSERT_TRUE(r.c->finished());
    EXPECT_EQ(r.h.finishes, 1);
    const TrialData& d = r.c->data();
    EXPECT_EQ(d.hits, 3 + 2 + 3 + 3);
    EXPECT_EQ(d.falseAlarms, 1);
    EXPECT_EQ(d.totalTrials, 32);
    ASSERT_EQ(d.sequenceSnapshots.size(), 4u);
    for (const auto& targets : d.sequenceSnapshots)
        EXPECT_EQ(targets, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(d.stamps.size(), 4u);
    ASSERT_EQ(d.trialRTs.size(), 4u);
    const bool right[4] = {true, false, false, true};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d.stamps[static_cast<size_t>(i)].correct, right[i]);
        EXPECT_EQ(d.stamps[static_cast<size_t>(i)].round, i + 1);
        EXPECT_EQ(d.stamps[static_cast<size_t>(i)].onsetBasis, "submit");
        EXPECT_FALSE(d.stamps[static_cast<size_t>(i)].renderLatencyMs);
        // From the bout's start: highlight and motion included.
        EXPECT_GE(*d.trialRTs[static_cast<size_t>(i)], 5800 + 500 - 1e-6);
    }
    EXPECT_NEAR(*d.trialRTs[3], (d.stamps[3].responseUptime - d.stamps[3].onsetUptime) * 1000, 1e-6);
    EXPECT_EQ(d.correct, 0);
    EXPECT_EQ(d.wrong, 0);
    EXPECT_EQ(r.h.cues, (std::vector<std::optional<bool>>{true, false, false, true}));
    ASSERT_TRUE(r.h.outcome);
    EXPECT_NEAR(*r.h.outcome->raw, (11.0 - 1.0) / 12.0 * 100.0, 1e-9);
    EXPECT_EQ(r.h.rows.size(), 4u);
}

TEST(DotSelectController, AConfirmationIsRightOnlyForEveryTargetAndNothingElse)
{
    struct Case { const char* name; std::vector<int> marks; int hits; int fa; bool right; };
    const Case kCases[] = {
        {"the three targets", {0, 1, 2}, 3, 0, true},
        {"two targets", {1, 2}, 2, 0, false},
        {"the targets and one more", {0, 1, 2, 5}, 3, 1, false},
        {"nothing", {}, 0, 0, false},
        {"a target marked twice is unmarked", {0, 1, 2, 2}, 2, 0, false},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        DotRun r;
        r.c->start();
        r.c->setField(320, 300);
        r.untilSelection();
        for (int i : k.marks)
            r.c->toggle(i);
        r.c->confirm(r.h.clock.now());
        EXPECT_EQ(r.c->hitSum(), k.hits);
        EXPECT_EQ(r.c->faSum(), k.fa);
        EXPECT_EQ(r.c->data().stamps.at(0).correct, k.right);
        EXPECT_EQ(r.h.cues.at(0), k.right);
    }
}

// The confirm and the marks belong to the selection phase: a second confirm during the rest that
// follows would count the bout twice.
TEST(DotSelectController, MarksAndTheConfirmActOnlyWhileTheDotsStandStill)
{
    DotRun r;
    r.c->start();
    r.c->setField(320, 300);
    r.c->toggle(0);  // highlight
    r.c->confirm(r.h.clock.now());
    r.ticks(2.0);
    r.c->toggle(1);  // motion
    r.c->confirm(r.h.clock.now());
    EXPECT_FALSE(r.c->dots()[0].selected);
    EXPECT_FALSE(r.c->dots()[1].selected);
    EXPECT_TRUE(r.c->data().stamps.empty());
    r.c->roundCycle().continueNow();  // no rest yet
    EXPECT_EQ(r.c->bout(), 1);

    r.untilSelection();
    r.answer({0, 1, 2});
    ASSERT_TRUE(r.c->roundCycle().resting());
    EXPECT_EQ(r.c->phase(), DotSelectController::Phase::selection);
    EXPECT_FALSE(r.c->confirming());
    r.c->toggle(0);
    r.c->confirm(r.h.clock.now());
    EXPECT_EQ(r.c->data().stamps.size(), 1u);
    EXPECT_EQ(r.c->hitSum(), 3);
    EXPECT_TRUE(r.c->dots()[0].selected);
    EXPECT_TRUE(r.c->roundCycle().resting());
    r.c->roundCycle().continueNow();
    r.c->roundCycle().continueNow();
    EXPECT_EQ(r.c->bout(), 2);
}

TEST(DotSelectController, DotsSpawnInsideTheAreaAndBounceOffItsBounds)
{
    DotRun r;
    // Dot 0 at the lower bound moving left, dot 1 at the upper bounds; the rest from the queue's end.
    r.h.random.reals = {-1e9, 100, -1.5, 0, 1e9, 1e9, 2, 2};
    r.c->start();
    r.c->setField(320, 300);
    const auto& dots = r.c->dots();
    EXPECT_EQ(dots[0].x, 16);
    EXPECT_EQ(dots[0].vx, -1.5);
    EXPECT_EQ(dots[1].x, 304);
    EXPECT_EQ(dots[1].y, 284);
    EXPECT_EQ(dots[1].vx, 2);
    EXPECT_TRUE(dots[2].target);
    EXPECT_FALSE(dots[3].target);
    ClockBound bound(r.h.clock, kStageSeconds, "past the highlight");
    while (r.c->phase() == DotSelectController::Phase::highlight && bound.within())
        r.step();  // up to the first motion tick
    EXPECT_EQ(dots[0].x, 16);
    EXPECT_EQ(dots[0].vx, 1.5);
    EXPECT_EQ(dots[1].x, 304);
    EXPECT_EQ(dots[1].vx, -2);
    EXPECT_EQ(dots[1].vy, -2);
    r.step();
    EXPECT_EQ(dots[0].x, 17.5);
    EXPECT_EQ(dots[1].x, 302);

    // An area smaller than the dots need keeps the bounds at their floors.
    DotRun small;
    small.h.random.reals = {1e9, 1e9};
    small.c->start();
    small.c->setField(20, 20);
    EXPECT_EQ(small.c->dots()[0].x, 24);
    EXPECT_EQ(small.c->dots()[0].y, 24);
    // A later size changes the bounds but not the dots.
    small.c->setField(400, 300);
    EXPECT_EQ(small.c->dots()[0].x, 24);
    EXPECT_EQ(small.c->data().sequenceSnapshots.size(), 1u);
}

// The clock shows the time into the bout and stands still once the dots stop.
TEST(DotSelectController, TheClockRestartsWithEachBoutAndStopsWithTheDots)
{
    DotRun r;
    r.c->start();
    r.c->setField(320, 300);
    r.untilSelection();
    const double stopped = r.c->elapsed();
    EXPECT_NEAR(stopped, 5.8, 0.05 + 1e-9);
    r.ticks(2.0);
    EXPECT_EQ(r.c->elapsed(), stopped);
    r.answer({});
    r.ticks(1.0);
    EXPECT_EQ(r.c->elapsed(), stopped);
    r.c->roundCycle().continueNow();
    r.step();
    EXPECT_NEAR(r.c->elapsed(), kTick, 1e-9);
}

TEST(DotSelectController, InterruptCountsOnePlannedRound)
{
    DotRun r;
    r.c->start();
    r.c->setField(320, 300);
    r.untilSelection();
    r.answer({0, 1, 2});
    r.c->interrupt();
    ASSERT_TRUE(r.h.outcome);
    EXPECT_EQ(r.h.outcome->validity.totalRounds, 1);
    EXPECT_EQ(r.h.outcome->validity.reasons, std::vector<std::string>{"interrupted"});
    EXPECT_TRUE(r.h.rows.empty());
    r.c->roundCycle().continueNow();
    r.ticks(4.0);
    EXPECT_EQ(r.h.finishes, 1);
}

TEST(DotSelectModel, TheTargetsAreDrawnHighlightedOnlyUntilTheMotion)
{
    TrialHarness h("D1");
    auto& m = h.model<DotSelectModel>();
    EXPECT_EQ(m.dotCount(), 0);
    h.start();
    m.setFieldSize(500, 300);
    ASSERT_EQ(m.dotCount(), 8);
    EXPECT_EQ(m.dotNames().front(), "点 1");
    const QVariantList lit = m.dotHighlighted();
    EXPECT_EQ(lit, (QVariantList{true, true, true, false, false, false, false, false}));
    EXPECT_FALSE(m.confirming());
    h.run(1.85);
    EXPECT_EQ(m.dotHighlighted(), QVariantList(8, false));
    h.run(4.1);
    ASSERT_TRUE(m.confirming());
    EXPECT_EQ(m.confirmTitle(), "确认作答 →");
    m.toggle(4);
    EXPECT_EQ(m.dotSelected()[4], true);
    m.confirm(h.eventMs());
    EXPECT_TRUE(m.resting());
    EXPECT_EQ(m.restTitle(), "这一组记下了");
    EXPECT_EQ(m.goTitle(), "进入第 2 轮 →");
    EXPECT_FALSE(m.confirming());
}

// A candidate takes D1 on the real session: all three targets in every bout but the third.
TEST(EndToEnd, D1FromPressesToTheRunsFile)
{
    SessionHarness h;
    SimulatedParticipant p(h);
    p.checkIn();
    p.begin("D1");
    p.screen<DotSelectModel>().setFieldSize(600, 300);
    for (int bout = 1; bout <= 4; ++bout) {
        p.run(6.0);
        auto& dots = p.screen<DotSelectModel>();
        ASSERT_TRUE(dots.confirming()) << bout;
        for (int i : {0, 1, 2})
            if (bout != 3 || i != 2)
                dots.toggle(i);
        p.run(0.8);
        p.screen<DotSelectModel>().confirm(p.eventMs());
        if (bout < 4) {
            p.run(1.0);
            p.screen<DotSelectModel>().continueNow();
        }
    }
    ASSERT_EQ(p.session->phase(), AssessmentSession::Phase::result);
    p.finishAssessment();

    const std::vector<Json> rows = p.trialRows();
    ASSERT_EQ(rows.size(), 1u + 4u + 1u + 1u);
    for (int i = 1; i <= 4; ++i) {
        const Json& row = rows[static_cast<size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(row["subjectId"], "D1");
        EXPECT_EQ(row["round"], i);
        EXPECT_EQ(row["correct"], i != 3);
        EXPECT_EQ(row["onsetBasis"], "submit");
        EXPECT_FALSE(row.contains("renderLatencyMs"));
        // The dots stop at the first tick at or after 5.8 s; 0.8 s later the confirm.
        EXPECT_NEAR(row["rtMs"].get<double>(), 6800.0, 1.0);
    }
    const Json& components = rows[5]["components"];
    EXPECT_EQ(components["hits"], 11);
    EXPECT_EQ(components["falseAlarms"], 0);
    EXPECT_EQ(components["totalTrials"], 32);
    EXPECT_NEAR(rows[5]["metric"].get<double>(), 11.0 / 12.0 * 100.0, 1e-9);
}

} // namespace dotselectcontroller_test
