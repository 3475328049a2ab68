/*
 * Checks the F2 board task: marks light up, the board clears, and the cells picked from memory are
 * confirmed. Most tests drive the controller directly with scripted draws and a fake clock,
 * stepping it from show to recall to rest and into the next round, then read the recorded data,
 * cues and outcome. One test looks at the same phases through the model, and the last plays a
 * whole session and reads the rows it wrote. Draws must be scripted before a round starts, because
 * the marks are drawn at that moment.
 */
#include "boardrecallcontroller.h"

#include "boardrecallmodel.h"
#include "roundcycle.h"
#include "simulatedparticipant.h"
#include "trialharness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace boardrecallcontroller_test {

// One F2 screen from the screen table on fake ports, driven at the controller with exact times.
struct BoardRun {
    // Must stay declared before c: members are initialized in declaration order, and c is taken
    // from this harness's model.
    TrialHarness h;
    BoardRecallController* c;

    // Without a kind the screen table's own settings apply. The default script gives round 1 the
    // cells 0 to 3 and round 2 the cells 4 to 7; a test that assigns random.ints replaces it
    // whole.
    explicit BoardRun(std::optional<TrialKind> kind = std::nullopt)
        : h("F2", kind), c(&h.model<BoardRecallModel>().controller())
    {
        // Distinct cells for every round unless a test scripts its own: a script that ran dry
        // would draw the same cell forever.
        for (int k = 0; k < 64; ++k)
            h.random.ints.push_back(k % 16);
    }

    void step() { h.tick(); }
    void ticks(double seconds) { h.ticks(seconds); }
    // Ticks until the show phase ends. The cap of 100 keeps a stuck phase from hanging the run, so
    // a caller can come back still in the show phase.
    void untilRecall()
    {
        for (int k = 0; k < 100 && c->phase() == BoardRecallController::Phase::show; ++k)
            step();
    }
    // Each pick is a toggle, so listing a cell twice leaves it unpicked.
    void pick(std::initializer_list<int> cells)
    {
        for (int cell : cells)
            c->toggleCell(cell);
    }
    // Moves the clock without ticking, so no phase can change in between and the confirm carries
    // exactly the time reached.
    void confirm(double after)
    {
        h.clock.advance(after);
        c->confirmBoard(h.clock.now());
    }
};

// A candidate recalls two boards: round 1 with one miss and one cell too many, round 2 perfect,
// waiting out the rest between them.
TEST(BoardRecallController, TwoBoardsWithARestDeliverTheRecordingOnce)
{
    BoardRun r;
    // Round 1 draws 9, 2, 2 again (drawn anew), 14, 5; round 2 draws 0, 15, 7, 8.
    r.h.random.ints = {9, 2, 2, 14, 5, 0, 15, 7, 8};
    r.c->start();
    EXPECT_EQ(r.c->roundText(), "第 1/2 轮 · 已选 0/4");
    EXPECT_EQ(r.c->instruction(), "记住亮起的位置");
    EXPECT_EQ(r.c->marked(), (std::set<int>{2, 5, 9, 14}));
    for (int cell : {2, 5, 9, 14})
        EXPECT_TRUE(r.c->isLit(cell));
    EXPECT_FALSE(r.c->isLit(0));
    r.untilRecall();
    EXPECT_EQ(r.c->instruction(), "点回先前亮过的格子并确认");
    for (int cell : {2, 5, 9, 14})
        EXPECT_FALSE(r.c->isLit(cell));  // the board clears
    r.pick({2, 5, 9, 3});
    EXPECT_TRUE(r.c->isLit(3));
    EXPECT_EQ(r.c->roundText(), "第 1/2 轮 · 已选 4/4");
    r.confirm(2.0);
    ASSERT_EQ(r.c->phase(), BoardRecallController::Phase::rest);
    EXPECT_EQ(r.c->roundCycle().restTitle(), "第 1 轮完成");
    // During the rest the round number already names the coming round, while the count still shows
    // the picks just confirmed; it returns to 0 when round 2 starts.
    EXPECT_EQ(r.c->roundText(), "第 2/2 轮 · 已选 4/4");
    const double clock = r.c->elapsed();
    r.ticks(RoundRest::seconds + 0.05);
    ASSERT_EQ(r.c->phase(), BoardRecallController::Phase::show);
    // The elapsed clock keeps running through the rest.
    EXPECT_GT(r.c->elapsed(), clock + RoundRest::seconds);
    EXPECT_EQ(r.c->roundText(), "第 2/2 轮 · 已选 0/4");

    r.untilRecall();
    r.pick({0, 7, 8, 15});
    r.confirm(1.5);

    ASSERT_TRUE(r.c->finished());
    EXPECT_EQ(r.h.finishes, 1);
    const TrialData& d = r.c->data();
    // Round 1 hits 2, 5 and 9, and 3 is its one wrong pick. The missed 14 lowers correct but does
    // not add to wrong. The total counts cells, 2 boards of 16.
    EXPECT_EQ(d.correct, 3 + 4);
    EXPECT_EQ(d.wrong, 1);
    EXPECT_EQ(d.totalTrials, 32);
    ASSERT_EQ(d.stamps.size(), 2u);
    EXPECT_EQ(d.stamps[0].correct, false);
    EXPECT_EQ(d.stamps[1].correct, true);
    EXPECT_EQ(d.stamps[1].round, 2);
    ASSERT_EQ(d.trialRTs.size(), 2u);
    ASSERT_EQ(d.roundTimes.size(), 2u);
    // Snapshots list the marks in ascending order, not in the order drawn.
    EXPECT_EQ(d.sequenceSnapshots, (std::vector<std::vector<int>>{{2, 5, 9, 14}, {0, 7, 8, 15}}));
    for (const TrialStamp& s : d.stamps) {
        // The time is taken from the confirm, not from a presented frame, so there is no render
        // latency to store.
        EXPECT_EQ(s.onsetBasis, "submit");
        EXPECT_FALSE(s.renderLatencyMs);
    }
    EXPECT_TRUE(d.roundRTs.empty());
    EXPECT_EQ(d.hits, 0);
    EXPECT_EQ(r.h.cues, (std::vector<std::optional<bool>>{false, true}));
    ASSERT_TRUE(r.h.outcome);
    // The score is the share of picked cells that were marks: 7 of 7 + 1 picks, or 87.5.
    EXPECT_NEAR(*r.h.outcome->raw, 7.0 / 8.0 * 100.0, 1e-9);
    EXPECT_EQ(r.h.rows.size(), 2u);
}

TEST(BoardRecallController, ABoardIsRightOnlyWithEveryMarkAndNothingElse)
{
    // Here correct and wrong count cells, while right is the verdict on the whole board, which
    // needs every mark picked and no other cell.
    struct Case { const char* name; std::vector<int> picks; int correct; int wrong; bool right; };
    // The marks are 1, 4, 6, 11.
    const Case kCases[] = {
        {"six picked, four of them marked", {1, 4, 6, 11, 0, 2}, 4, 2, false},
        {"exactly the four", {11, 6, 4, 1}, 4, 0, true},
        {"three of the four", {1, 4, 6}, 3, 0, false},
        {"an empty board", {}, 0, 0, false},
        {"a mark picked twice is unpicked", {1, 4, 6, 11, 11}, 3, 0, false},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        BoardRun r;
        r.h.random.ints = {1, 4, 6, 11};
        r.c->start();
        r.untilRecall();
        for (int cell : k.picks)
            r.c->toggleCell(cell);
        r.confirm(1.0);
        EXPECT_EQ(r.c->data().correct, k.correct);
        EXPECT_EQ(r.c->data().wrong, k.wrong);
        // A confirmed board adds all 16 of its cells, however few were picked; even an empty board
        // is accepted and recorded as not right.
        EXPECT_EQ(r.c->data().totalTrials, 16);
        EXPECT_EQ(r.c->data().stamps.at(0).correct, k.right);
        EXPECT_EQ(r.h.cues.at(0), k.right);
    }
}

// The confirm belongs to the recall phase: a second confirm during the rest after round 1 would
// finish the subject with round 2 never shown.
TEST(BoardRecallController, TheConfirmActsOnlyInTheRecallPhase)
{
    BoardRun r;
    r.c->start();
    r.c->confirmBoard(r.h.clock.now());  // show phase
    r.c->toggleCell(0);
    EXPECT_TRUE(r.c->data().stamps.empty());
    EXPECT_TRUE(r.c->picked().empty());
    r.untilRecall();
    r.confirm(1.0);
    ASSERT_EQ(r.c->phase(), BoardRecallController::Phase::rest);
    r.confirm(0.05);  // the same button, pressed again
    r.c->toggleCell(3);
    EXPECT_EQ(r.h.finishes, 0);
    EXPECT_EQ(r.c->data().stamps.size(), 1u);
    EXPECT_EQ(r.c->data().totalTrials, 16);
    EXPECT_TRUE(r.c->picked().empty());

    r.c->roundCycle().continueNow();
    EXPECT_EQ(r.c->phase(), BoardRecallController::Phase::show);
    // A snapshot is added as each round starts, so the number of snapshots shows whether a round
    // was started twice.
    EXPECT_EQ(r.c->data().sequenceSnapshots.size(), 2u);
    r.c->roundCycle().continueNow();  // pressed again once round 2 runs
    EXPECT_EQ(r.c->data().sequenceSnapshots.size(), 2u);
    // These ticks also outlast the 1.8 s show, which puts round 2 in recall; the confirm below
    // would be ignored otherwise.
    r.ticks(RoundRest::seconds);  // the tick does not start it again
    EXPECT_EQ(r.c->data().sequenceSnapshots.size(), 2u);
    r.confirm(0.5);
    EXPECT_EQ(r.h.finishes, 1);
}

// The trial's time counts from the show's start: a confirm 2.5 s into the recall reads about 4300 ms.
TEST(BoardRecallController, TheResponseTimeIncludesTheShowPhase)
{
    BoardRun r;
    r.c->start();
    const double shown = r.c->showStart();
    r.untilRecall();
    const double recallFrom = r.h.clock.now();
    // The show lasts 1.8 s but ends only on a tick, so recall can begin slightly late; the 0.05 s
    // allows for that.
    EXPECT_NEAR(recallFrom - shown, 1.8, 0.05 + 1e-9);
    r.confirm(2.5);
    // 1.8 s of show plus 2.5 s of recall makes 4300 ms, with the same tick allowance, here in
    // milliseconds.
    EXPECT_NEAR(*r.c->data().trialRTs[0], 4300, 50 + 1e-6);
    EXPECT_NEAR(*r.c->data().trialRTs[0], (r.h.clock.now() - shown) * 1000, 1e-6);
    EXPECT_EQ(r.c->data().stamps[0].onsetUptime, shown);
    // Round times are kept in seconds from the round's start, unlike the trial times in
    // milliseconds.
    EXPECT_NEAR(r.c->data().roundTimes[0], r.h.clock.now() - r.c->roundStart(), 1e-9);
}

// Repeated draws are skipped, so drawing has to stop once all 3 cells are marked; waiting for a
// fifth distinct cell would never end. The round text still shows the 5 marks asked for.
TEST(BoardRecallController, MoreMarksThanCellsLightEveryCell)
{
    BoardRun r(kind::Board{.cells = 3, .marks = 5, .rounds = 1});
    r.h.random.ints = {0, 0, 1, 1, 2};
    r.c->start();
    EXPECT_EQ(r.c->marked(), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(r.c->roundText(), "第 1/1 轮 · 已选 0/5");
}

// Interrupting in round 1 still reports both planned rounds and leaves no rows for the half-picked
// board. A confirm arriving afterwards must not finish the subject a second time.
TEST(BoardRecallController, InterruptCountsTheTwoPlannedRounds)
{
    BoardRun r;
    r.c->start();
    r.untilRecall();
    r.pick({1, 2});
    r.c->interrupt();
    ASSERT_TRUE(r.h.outcome);
    EXPECT_EQ(r.h.outcome->validity.totalRounds, 2);
    EXPECT_TRUE(r.h.rows.empty());
    r.confirm(0.2);
    EXPECT_EQ(r.h.finishes, 1);
}

TEST(BoardRecallModel, TheBoardShowsTheMarksThenThePicksAndTheConfirmOnlyInRecall)
{
    TrialHarness h("F2");
    auto& m = h.model<BoardRecallModel>();
    EXPECT_EQ(m.cellCount(), 16);
    EXPECT_EQ(m.columns(), 4);
    EXPECT_EQ(m.confirmTitle(), "确认局面 →");
    h.random.ints = {0, 5, 10, 15};
    h.start();
    QVariantList diagonal(16, false);
    for (int c : {0, 5, 10, 15})
        diagonal[c] = true;
    EXPECT_EQ(m.lit(), diagonal);
    EXPECT_FALSE(m.recalling());
    // A toggle during the show is ignored, so the lit cells stay the marks alone.
    m.toggle(3);
    EXPECT_EQ(m.lit(), diagonal);
    // Just past the 1.8 s show, so recall has begun and the marks are cleared.
    h.run(1.9);
    ASSERT_TRUE(m.recalling());
    EXPECT_EQ(m.lit(), QVariantList(16, false));
    m.toggle(3);
    EXPECT_TRUE(m.lit()[3].toBool());
    EXPECT_EQ(m.roundText(), "第 1/2 轮 · 已选 1/4");
    m.confirm(h.eventMs());
    EXPECT_TRUE(m.resting());
    EXPECT_FALSE(m.recalling());
    EXPECT_EQ(m.restTitle(), "第 1 轮完成");
}

// A candidate takes F2 on the real session: three of four in round 1, all four in round 2.
TEST(EndToEnd, F2FromPressesToTheRunsFile)
{
    SessionHarness h;
    SimulatedParticipant p(h);
    p.checkIn();
    // Four draws for each round: 3, 6, 9, 12 and then 1, 2, 13, 14.
    h.random.ints = {3, 6, 9, 12, 1, 2, 13, 14};
    p.begin("F2");
    p.run(2.0);
    auto& board = p.screen<BoardRecallModel>();
    for (int cell : {3, 6, 9})
        board.toggle(cell);
    p.run(1.2);
    p.screen<BoardRecallModel>().confirm(p.eventMs());
    // The extra 0.05 s makes sure a tick falls after the rest ends, so round 2 may already have
    // been showing briefly when the next run starts.
    p.run(RoundRest::seconds + 0.05);
    p.run(2.0);
    for (int cell : {14, 13, 2, 1})
        p.screen<BoardRecallModel>().toggle(cell);
    p.run(0.9);
    p.screen<BoardRecallModel>().confirm(p.eventMs());
    ASSERT_EQ(p.session->phase(), AssessmentSession::Phase::result);
    p.finishAssessment();

    const std::vector<Json> rows = p.trialRows();
    ASSERT_EQ(rows.size(), 1u + 2u + 1u + 1u);
    EXPECT_EQ(rows[1]["round"], 1);
    EXPECT_EQ(rows[1]["correct"], false);
    // 2.0 s before the picks plus 1.2 s after them; the show is included in the time.
    EXPECT_NEAR(rows[1]["rtMs"].get<double>(), 3200.0, 1.0);
    EXPECT_EQ(rows[2]["round"], 2);
    EXPECT_EQ(rows[2]["correct"], true);
    // 2.0 s plus 0.9 s, with a wider tolerance because round 2 starts on a tick near the end of
    // the rest.
    EXPECT_NEAR(rows[2]["rtMs"].get<double>(), 2900.0, 60.0);
    for (int i : {1, 2}) {
        EXPECT_EQ(rows[static_cast<size_t>(i)]["subjectId"], "F2");
        EXPECT_EQ(rows[static_cast<size_t>(i)]["onsetBasis"], "submit");
    }
    // Rows 1 and 2 are the trials; row 3 sums up the subject.
    const Json& components = rows[3]["components"];
    EXPECT_EQ(components["correct"], 7);
    EXPECT_EQ(components["wrong"], 0);
    EXPECT_EQ(components["totalTrials"], 32);
    EXPECT_EQ(components["sequenceSnapshots"], (Json{{3, 6, 9, 12}, {1, 2, 13, 14}}));
    // All 7 picks were marks, so the score is 100 although mark 12 was missed: a miss affects the
    // trial's verdict but not this share.
    EXPECT_NEAR(rows[3]["metric"].get<double>(), 100.0, 1e-9);
}

} // namespace boardrecallcontroller_test
