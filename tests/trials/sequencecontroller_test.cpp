#include "sequencecontroller.h"

#include "clockbound.h"
#include "roundcycle.h"
#include "sequencemodel.h"
#include "simulatedparticipant.h"
#include "trialharness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sequencecontroller_test {

// One F1 screen from the screen table on fake ports, driven at the controller with exact times.
struct SequenceRun {
    TrialHarness h;
    SequenceController* c;

    explicit SequenceRun(std::optional<TrialKind> kind = std::nullopt)
        : h("F1", kind), c(&h.model<SequenceModel>().controller())
    {
    }

    void step() { h.tick(); }
    void ticks(double seconds) { h.ticks(seconds); }
    void untilAnswer()
    {
        for (int k = 0; k < 400 && c->phase() == SequenceController::Phase::show; ++k)
            step();
    }
    void tap(int cell, double after)
    {
        h.clock.advance(after);
        c->tapCell(cell, h.clock.now());
    }
    // Taps the round's sequence back, every tap after the pause; the taps listed in wrongAt miss.
    void answer(double pause, std::initializer_list<int> wrongAt = {})
    {
        const std::vector<int> cells = c->seqCells();
        for (size_t i = 0; i < cells.size(); ++i) {
            const bool wrong = std::find(wrongAt.begin(), wrongAt.end(), static_cast<int>(i)) != wrongAt.end();
            tap(wrong ? (cells[i] + 1) % 9 : cells[i], pause);
        }
    }
    // The cells lit, one per tick from now until the answer phase.
    std::vector<int> litPerTick()
    {
        std::vector<int> lit;
        ClockBound bound(h.clock, kStageSeconds, "past the show");
        while (c->phase() == SequenceController::Phase::show && bound.within()) {
            step();
            int on = -1;
            for (int cell = 0; cell < 9; ++cell)
                if (c->isLit(cell))
                    on = cell;
            lit.push_back(on);
        }
        return lit;
    }
};

// A candidate repeats three sequences of five, with one slip in round 1 and two in round 2,
// waiting out one rest and pressing the banner after the other.
TEST(SequenceController, ThreeRoundsOfFiveTapsDeliverTheRecordingOnce)
{
    SequenceRun r;
    r.h.random.ints = {0, 4, 8, 2, 6, 1, 1, 3, 5, 7, 8, 7, 6, 5, 4};
    r.c->start();
    EXPECT_EQ(r.c->roundText(), "第 1/3 轮 · 序列 1/5");
    EXPECT_EQ(r.c->instruction(), "记住高亮顺序");
    EXPECT_EQ(r.c->seqCells(), (std::vector<int>{0, 4, 8, 2, 6}));
    r.untilAnswer();
    EXPECT_EQ(r.c->instruction(), "按呈现顺序依次点出");
    r.answer(0.4, {3});
    ASSERT_EQ(r.c->phase(), SequenceController::Phase::rest);
    EXPECT_EQ(r.c->restTitle(), "第 1 轮完成 · 正确 4 步");
    EXPECT_EQ(r.c->roundText(), "第 2/3 轮 · 序列 5/5");
    const double clock = r.c->elapsed();
    r.ticks(RoundRest::seconds + 0.05);
    ASSERT_EQ(r.c->phase(), SequenceController::Phase::show);
    EXPECT_GT(r.c->elapsed(), clock + RoundRest::seconds);
    EXPECT_EQ(r.c->seqCells(), (std::vector<int>{1, 1, 3, 5, 7}));

    r.untilAnswer();
    r.answer(0.3, {0, 4});
    EXPECT_EQ(r.c->restTitle(), "第 2 轮完成 · 正确 7 步");
    r.c->roundCycle().continueNow();
    r.untilAnswer();
    r.answer(0.5);

    ASSERT_TRUE(r.c->finished());
    EXPECT_EQ(r.h.finishes, 1);
    const TrialData& d = r.c->data();
    EXPECT_EQ(d.totalTrials, 15);
    EXPECT_EQ(d.correct, 12);
    EXPECT_EQ(d.wrong, 3);
    EXPECT_EQ(d.trialRTs.size(), 15u);
    EXPECT_EQ(d.stamps.size(), 15u);
    ASSERT_EQ(d.roundTimes.size(), 3u);
    ASSERT_EQ(d.roundRTs.size(), 3u);
    for (const auto& round : d.roundRTs)
        EXPECT_EQ(round.size(), 5u);
    EXPECT_EQ(d.sequenceSnapshots,
              (std::vector<std::vector<int>>{{0, 4, 8, 2, 6}, {1, 1, 3, 5, 7}, {8, 7, 6, 5, 4}}));
    // A round's time runs from its start, the show phase included: about 6 steps and 5 taps.
    EXPECT_NEAR(d.roundTimes[2], 6 * 0.55 + 5 * 0.5, 0.35);
    for (const TrialStamp& s : d.stamps) {
        EXPECT_EQ(s.onsetBasis, "submit");
        EXPECT_FALSE(s.renderLatencyMs);
        EXPECT_GT(s.responseUptime, s.onsetUptime);
    }
    EXPECT_EQ(d.stamps[5].round, 2);
    EXPECT_EQ(d.stamps[5].correct, false);
    EXPECT_TRUE(d.steps.empty());
    EXPECT_EQ(d.missed, 0);
    ASSERT_TRUE(r.h.outcome);
    EXPECT_NEAR(*r.h.outcome->raw, 80.0, 1e-9);
    EXPECT_EQ(r.h.rows.size(), 15u);
}

// Nothing is lit for the first step; then each entry lights for one step, in order, and only
// then does the answer phase open. The same cell twice in a row stays lit for both steps.
TEST(SequenceController, TheCellsLightOneStepEachInTheOrderShown)
{
    SequenceRun r;
    r.h.random.ints = {2, 5, 5, 0, 7};
    r.c->start();
    const double start = r.h.clock.now();
    const std::vector<int> lit = r.litPerTick();
    // A step lasts from 0.55 s to the first tick after it: 11 or 12 ticks of 0.05 s.
    std::vector<int> steps;
    int previous = -2;
    int run = 0;
    std::vector<int> runs;
    for (int cell : lit) {
        if (cell != previous && run > 0) {
            steps.push_back(previous);
            runs.push_back(run);
            run = 0;
        }
        previous = cell;
        ++run;
    }
    steps.push_back(previous);
    runs.push_back(run);
    // Unlit, 2, the 5 twice over without a break, 0, 7, then the answer phase (unlit).
    EXPECT_EQ(steps, (std::vector<int>{-1, 2, 5, 0, 7, -1}));
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_GE(runs[0], 11);
    EXPECT_LE(runs[0], 12);
    EXPECT_GE(runs[2], 22);
    EXPECT_LE(runs[2], 24);
    EXPECT_EQ(runs[5], 1);  // the tick that opened the answer phase
    EXPECT_NEAR(r.c->answerStart() - start, 6 * 0.55, 6 * 0.05 + 1e-9);
    EXPECT_EQ(r.c->instruction(), "按呈现顺序依次点出");
    // The candidate must tap the repeated cell twice.
    r.tap(2, 0.3);
    r.tap(5, 0.3);
    r.tap(5, 0.3);
    r.tap(0, 0.3);
    r.tap(7, 0.3);
    EXPECT_EQ(r.c->data().correct, 5);
}

TEST(SequenceController, TapsOutsideTheAnswerPhaseChangeNothing)
{
    SequenceRun r;
    r.c->start();
    r.ticks(1.0);
    r.tap(0, 0.0);  // show phase
    EXPECT_EQ(r.c->step(), 0);
    EXPECT_TRUE(r.c->data().stamps.empty());
    r.untilAnswer();
    // Pressed during the last step, delivered after the tick that opened the answer.
    r.c->tapCell(0, r.c->answerStart() - 0.002);
    EXPECT_EQ(r.c->step(), 0);
    EXPECT_TRUE(r.c->data().stamps.empty());
    r.answer(0.3);
    ASSERT_EQ(r.c->phase(), SequenceController::Phase::rest);
    r.tap(0, 0.1);  // rest
    EXPECT_EQ(r.c->data().stamps.size(), 5u);
    EXPECT_EQ(r.h.cues.size(), 5u);
}

// The first tap counts from the start of the answer phase, each later one from the tap before.
TEST(SequenceController, EachTapIsTimedFromTheOneBefore)
{
    SequenceRun r;
    r.c->start();
    r.untilAnswer();
    const double opened = r.c->answerStart();
    r.tap(r.c->seqCells()[0], 1.2);
    r.tap(r.c->seqCells()[1], 0.4);
    const TrialData& d = r.c->data();
    EXPECT_NEAR(*d.trialRTs[0], 1200, 1e-6);
    EXPECT_NEAR(*d.trialRTs[1], 400, 1e-6);
    EXPECT_EQ(d.stamps[0].onsetUptime, opened);
    EXPECT_EQ(d.stamps[1].onsetUptime, d.stamps[0].responseUptime);
    EXPECT_EQ(r.c->roundText(), "第 1/3 轮 · 序列 3/5");
}

TEST(SequenceController, FiveWrongTapsStillEndTheRound)
{
    SequenceRun r;
    r.c->start();
    r.untilAnswer();
    r.answer(0.2, {0, 1, 2, 3, 4});
    EXPECT_EQ(r.c->phase(), SequenceController::Phase::rest);
    EXPECT_EQ(r.c->data().wrong, 5);
    EXPECT_EQ(r.c->restTitle(), "第 1 轮完成 · 正确 0 步");
    EXPECT_EQ(r.h.cues, std::vector<std::optional<bool>>(5, false));
}

// The banner's button starts the round at once; the tick does not start it again, and a second
// press once the round runs changes nothing.
TEST(SequenceController, TheRestButtonStartsTheNextRoundOnce)
{
    SequenceRun r;
    r.c->start();
    r.c->roundCycle().continueNow();  // no rest yet
    EXPECT_EQ(r.c->data().sequenceSnapshots.size(), 1u);
    r.untilAnswer();
    r.answer(0.2);
    r.h.clock.advance(0.5);
    r.c->roundCycle().continueNow();
    EXPECT_EQ(r.c->phase(), SequenceController::Phase::show);
    EXPECT_EQ(r.c->roundStart(), r.h.clock.now());
    r.ticks(0.2);
    r.c->roundCycle().continueNow();
    r.ticks(RoundRest::seconds);
    EXPECT_EQ(r.c->data().sequenceSnapshots.size(), 2u);
    EXPECT_EQ(r.c->roundCycle().round(), 2);
}

TEST(SequenceController, InterruptCountsTheThreePlannedRounds)
{
    SequenceRun r;
    r.c->start();
    r.untilAnswer();
    r.answer(0.2);
    r.c->interrupt();
    ASSERT_TRUE(r.h.outcome);
    EXPECT_EQ(r.h.outcome->validity.totalRounds, 3);
    EXPECT_TRUE(r.h.rows.empty());
    EXPECT_TRUE(r.h.captured.empty());
    r.ticks(4.0);
    r.c->roundCycle().continueNow();
    EXPECT_EQ(r.h.finishes, 1);
}

TEST(SequenceModel, TheGridShowsTheLitCellAndThePhasesInstruction)
{
    TrialHarness h("F1");
    auto& m = h.model<SequenceModel>();
    EXPECT_EQ(m.cellCount(), 9);
    EXPECT_EQ(m.columns(), 3);
    EXPECT_EQ(m.cellNames().back(), "格 9");
    h.random.ints = {4, 0, 0, 0, 0};
    h.start();
    EXPECT_EQ(m.lit(), QVariantList(9, false));
    h.run(0.6);
    QVariantList centre(9, false);
    centre[4] = true;
    EXPECT_EQ(m.lit(), centre);
    EXPECT_EQ(m.instruction(), "记住高亮顺序");
    h.run(3.2);
    EXPECT_EQ(m.instruction(), "按呈现顺序依次点出");
    EXPECT_EQ(m.lit(), QVariantList(9, false));
    m.press(4, h.eventMs());
    EXPECT_EQ(h.data().correct, 1);
}

// A candidate takes F1 on the real session, one slip in the last round.
TEST(EndToEnd, F1FromPressesToTheRunsFile)
{
    SessionHarness h;
    SimulatedParticipant p(h);
    p.checkIn();
    p.begin("F1");
    h.random.ints = {3, 1, 4, 1, 5, 8, 2, 6, 5, 3};
    // The first round was drawn as the screen appeared, before the script: all zeros.
    for (int round = 1; round <= 3; ++round) {
        p.run(3.8);
        auto& seq = p.screen<SequenceModel>();
        const std::vector<int> cells = seq.controller().seqCells();
        for (size_t i = 0; i < cells.size(); ++i) {
            p.run(0.4);
            const int cell = round == 3 && i == 2 ? (cells[i] + 1) % 9 : cells[i];
            if (auto* now = qobject_cast<SequenceModel*>(p.page.screen()))
                now->press(cell, p.eventMs());
        }
        // The first rest ends on the banner's button, the second by itself.
        if (round == 1) {
            p.run(1.0);
            p.screen<SequenceModel>().continueNow();
        } else if (round == 2) {
            p.run(RoundRest::seconds + 0.05);
        }
    }
    ASSERT_EQ(p.session->phase(), AssessmentSession::Phase::result);
    p.finishAssessment();

    const std::vector<Json> rows = p.trialRows();
    ASSERT_EQ(rows.size(), 1u + 15u + 1u + 1u);
    for (int i = 1; i <= 15; ++i) {
        const Json& row = rows[static_cast<size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(row["subjectId"], "F1");
        EXPECT_EQ(row["round"], (i + 4) / 5);
        EXPECT_EQ(row["correct"], i != 13);
        EXPECT_EQ(row["onsetBasis"], "submit");
        // Each tap 0.4 s of ticks after the one before (the first after the answer opened).
        if (i % 5 != 1) {
            EXPECT_NEAR(row["rtMs"].get<double>(), 400.0, 1.0);
        }
    }
    const Json& components = rows[16]["components"];
    EXPECT_EQ(components["roundTimes"].size(), 3u);
    EXPECT_EQ(components["sequenceSnapshots"][1], (Json{3, 1, 4, 1, 5}));
    EXPECT_EQ(components["sequenceSnapshots"][2], (Json{8, 2, 6, 5, 3}));
    EXPECT_NEAR(rows[16]["metric"].get<double>(), 14.0 / 15.0 * 100.0, 1e-9);
}

} // namespace sequencecontroller_test
