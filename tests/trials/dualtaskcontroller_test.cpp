#include "dualtaskcontroller.h"

#include "dualtaskmodel.h"
#include "roundcycle.h"
#include "simulatedparticipant.h"
#include "trialharness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace dualtaskcontroller_test {

constexpr double kTick = 0.02;

// One D2 screen from the screen table on fake ports, driven at the controller with exact times.
struct DualRun {
    TrialHarness h;
    DualTaskController* c;

    explicit DualRun(int trials = 16) : h("D2", kind::DualTask{trials}), c(&h.model<DualTaskModel>().controller()) {}

    void step() { h.tick(); }
    void ticks(double seconds) { h.ticks(seconds); }
    // Ticks until a cell is lit; its index. The frame that shows it is presented at once unless the
    // test presents it itself.
    int untilLit(bool framed = true)
    {
        for (int k = 0; k < 200 && c->litCell() < 0 && !c->reporting() && !c->finished(); ++k)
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
    // The next trial: the cell scripted to light, with or without a digit, tapped right after the delay.
    void trial(int cell, bool digit, double rt, bool right = true)
    {
        h.random.ints.insert(h.random.ints.end(), {cell, digit ? 1 : 0});
        if (digit)
            h.random.ints.push_back(7);
        ASSERT_EQ(untilLit(), cell);
        tap(right ? cell : (cell + 1) % 4, rt);
    }
};

// A candidate taps through two rounds of eight, with one wrong tap and one miss, and reports the
// count after each round: 16 trials and 2 reports make 18 counted answers.
TEST(DualTaskController, TwoRoundsOfEightWithCountReportsDeliverTheRecordingOnce)
{
    DualRun r;
    r.c->start();
    EXPECT_EQ(r.c->roundText(), "第 1/2 轮 · 试次 1/16");
    EXPECT_EQ(r.c->roundCycle().rounds(), 2);
    EXPECT_EQ(r.c->perRound(), 8);
    // Round 1: three digits, trial 3 wrong, trial 5 missed.
    const bool digits1[8] = {true, false, true, false, false, true, false, false};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        if (i == 4) {
            r.h.random.ints.insert(r.h.random.ints.end(), {2, 0});
            ASSERT_EQ(r.untilLit(), 2);
            r.ticks(1.62);
            ASSERT_EQ(r.c->litCell(), -1);
            continue;
        }
        r.trial(i % 4, digits1[i], 0.3 + 0.01 * i, i != 2);
    }
    ASSERT_TRUE(r.c->reporting());
    EXPECT_EQ(r.c->flashes(), 3);
    EXPECT_EQ(r.c->countChoices(), (std::array<int, 3>{2, 3, 4}));
    EXPECT_EQ(r.c->roundText(), "第 1/2 轮 · 试次 9/16");
    // The clock runs on while the report waits.
    const double clockBefore = r.c->elapsed();
    r.ticks(2.0);
    EXPECT_TRUE(r.c->reporting());
    EXPECT_GT(r.c->elapsed(), clockBefore + 1.9);
    r.c->report(3, r.h.clock.now());
    ASSERT_TRUE(r.c->roundCycle().resting());
    EXPECT_EQ(r.c->roundCycle().restTitle(), "第 1 轮完成");
    EXPECT_EQ(r.c->roundCycle().round(), 2);
    EXPECT_EQ(r.c->flashes(), 0);
    r.ticks(RoundRest::seconds + 0.04);  // the rest ends by itself
    ASSERT_FALSE(r.c->roundCycle().resting());

    // Round 2: one digit, all right; the count reported wrong.
    for (int i = 0; i < 8; ++i)
        r.trial(3 - i % 4, i == 6, 0.25);
    ASSERT_TRUE(r.c->reporting());
    EXPECT_EQ(r.c->countChoices(), (std::array<int, 3>{0, 1, 2}));
    r.c->report(2, r.h.clock.now());

    ASSERT_TRUE(r.c->finished());
    EXPECT_EQ(r.h.finishes, 1);
    const TrialData& d = r.c->data();
    EXPECT_EQ(d.totalTrials, 18);
    EXPECT_EQ(d.correct + d.wrong, 18);
    EXPECT_EQ(d.correct, 6 + 1 + 8);
    EXPECT_EQ(d.missed, 1);
    ASSERT_EQ(d.trialRTs.size(), 16u);
    EXPECT_EQ(std::count(d.trialRTs.begin(), d.trialRTs.end(), std::nullopt), 1);
    EXPECT_FALSE(d.trialRTs[4]);
    EXPECT_EQ(d.stamps.size(), 16u);
    EXPECT_EQ(d.sequenceSnapshots.size(), 16u);
    EXPECT_EQ(d.sequenceSnapshots[4], std::vector<int>{2});
    ASSERT_EQ(d.roundRTs.size(), 2u);
    EXPECT_EQ(d.roundRTs[0].size() + d.roundRTs[1].size(), 14u);  // the correct taps
    EXPECT_NEAR(d.roundRTs[0][0], 300, 1e-6);
    EXPECT_EQ(d.stamps[2].correct, false);
    EXPECT_EQ(d.stamps[8].round, 2);
    EXPECT_TRUE(d.roundTimes.empty());
    EXPECT_EQ(r.h.rows.size(), 16u);
    ASSERT_TRUE(r.h.outcome);
    EXPECT_NEAR(*r.h.outcome->raw, 15.0 / 18.0 * 100.0, 1e-9);
    EXPECT_TRUE(r.h.outcome->validity.usable);
    // The count reports played no cue: one per stamp.
    EXPECT_EQ(r.h.cues.size(), 16u);
}

// The count buttons keep their order, the right count in the middle; with no digit shown both
// zeros are right.
TEST(DualTaskController, CountAnswersAgainstTheButtonsShown)
{
    struct Case { const char* name; int digits; int button; bool right; };
    const Case kCases[] = {
        {"three shown, middle", 3, 1, true},
        {"three shown, left", 3, 0, false},
        {"none shown, left zero", 0, 0, true},
        {"none shown, middle zero", 0, 1, true},
        {"none shown, one", 0, 2, false},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        DualRun r(16);
        r.c->start();
        for (int i = 0; i < 8; ++i)
            r.trial(0, i < k.digits, 0.2);
        ASSERT_TRUE(r.c->reporting());
        const int n = r.c->countChoices()[static_cast<size_t>(k.button)];
        const int correctBefore = r.c->data().correct;
        const int totalBefore = r.c->data().totalTrials;
        const size_t cuesBefore = r.h.cues.size();
        r.c->report(n, r.h.clock.now());
        EXPECT_EQ(r.c->data().correct - correctBefore, k.right ? 1 : 0);
        EXPECT_EQ(r.c->data().totalTrials, totalBefore + 1);
        EXPECT_EQ(r.c->data().trialRTs.size(), 8u);
        EXPECT_EQ(r.c->data().stamps.size(), 8u);
        EXPECT_EQ(r.h.cues.size(), cuesBefore);
    }
}

// A second tap on a count button, or a tap while no report is shown, counts nothing: in the last
// round the subject still finishes once, with one capture and one set of rows.
TEST(DualTaskController, ACountAnswerIsTakenOnlyWhileTheQuestionShows)
{
    DualRun r(8);  // one round
    r.c->start();
    r.c->report(0, r.h.clock.now());  // before any trial
    EXPECT_EQ(r.c->data().totalTrials, 0);
    for (int i = 0; i < 8; ++i) {
        if (i > 0)
            r.c->report(0, r.h.clock.now());  // between trials
        r.trial(1, false, 0.2);
    }
    ASSERT_TRUE(r.c->reporting());
    EXPECT_EQ(r.c->data().totalTrials, 8);
    r.c->report(0, r.h.clock.now());
    r.c->report(0, r.h.clock.now());
    EXPECT_EQ(r.h.finishes, 1);
    EXPECT_EQ(r.h.captured.size(), 1u);
    EXPECT_EQ(r.h.rows.size(), 8u);
    EXPECT_EQ(r.c->data().totalTrials, 9);

    // Two rounds: a repeated answer after the first report does not end the rest or round 2.
    DualRun two;
    two.c->start();
    for (int i = 0; i < 8; ++i)
        two.trial(0, false, 0.2);
    two.c->report(0, two.h.clock.now());
    two.c->report(0, two.h.clock.now());
    EXPECT_TRUE(two.c->roundCycle().resting());
    EXPECT_EQ(two.c->data().totalTrials, 9);
    EXPECT_EQ(two.c->data().roundRTs.size(), 1u);
    EXPECT_EQ(two.h.finishes, 0);
}

TEST(DualTaskController, TapsWhileNoCellIsLitChangeNothing)
{
    DualRun r;
    r.c->start();
    r.tap(0, 0.1);  // waiting
    EXPECT_TRUE(r.c->data().stamps.empty());
    EXPECT_EQ(r.c->data().totalTrials, 0);
    EXPECT_TRUE(r.h.cues.empty());

    // A press that went down just before the tick that lit the cell, delivered after it.
    r.h.random.ints = {2, 0};
    const double before = r.h.clock.now();
    ASSERT_EQ(r.untilLit(), 2);
    const double litAt = r.h.clock.now();
    ASSERT_GT(litAt, before);
    r.c->press(2, litAt - 0.001);
    EXPECT_EQ(r.c->litCell(), 2);
    EXPECT_TRUE(r.c->data().stamps.empty());
    // A tap on another cell while one is lit is wrong, and ends the trial.
    r.tap(1, 0.2);
    const TrialData& d = r.c->data();
    EXPECT_EQ(d.wrong, 1);
    ASSERT_EQ(d.trialRTs.size(), 1u);
    EXPECT_NEAR(*d.trialRTs[0], 200, 1e-6);
    EXPECT_TRUE(r.c->rts().empty());
    EXPECT_EQ(d.stamps[0].correct, false);
    EXPECT_EQ(r.c->litCell(), -1);
    EXPECT_EQ(r.h.cues, (std::vector<std::optional<bool>>{false}));
}

// No tap for 1.6 s is a miss on the first tick at or after it, and the next wait starts at once.
TEST(DualTaskController, AMissIsFoundByTheFirstTickAfterOnePointSixSeconds)
{
    DualRun r;
    r.h.random.reals = {0.5, 1.1};
    r.c->start();
    const double appeared = r.h.clock.now();
    EXPECT_NEAR(r.c->nextAt(), appeared + 0.5, 1e-9);
    r.h.random.ints = {3, 0};
    ASSERT_EQ(r.untilLit(), 3);
    const double onset = r.h.clock.now();
    EXPECT_GE(onset, appeared + 0.5 - 1e-9);
    EXPECT_LE(onset, appeared + 0.5 + kTick + 1e-9);
    r.h.clock.set(onset + 1.59);
    r.c->tick();
    EXPECT_EQ(r.c->litCell(), 3);
    r.h.clock.set(onset + 1.61);
    r.c->tick();
    EXPECT_EQ(r.c->litCell(), -1);
    const TrialData& d = r.c->data();
    EXPECT_EQ(d.missed, 1);
    EXPECT_EQ(d.wrong, 1);
    ASSERT_EQ(d.trialRTs.size(), 1u);
    EXPECT_FALSE(d.trialRTs[0]);
    EXPECT_EQ(d.stamps[0].correct, false);
    EXPECT_EQ(d.stamps[0].responseUptime, onset + 1.61);
    // The next wait is the scripted 1.1 s, from the miss.
    EXPECT_NEAR(r.c->nextAt(), onset + 1.61 + 1.1, 1e-9);
    // The tap that comes after the miss is not taken.
    r.tap(3, 0.001);
    EXPECT_EQ(d.stamps.size(), 1u);
}

// The digit shows with the lit cell, from the same tick, and the slot is empty between trials.
TEST(DualTaskController, TheDigitShowsWithItsCellAndCountsWhenDrawn)
{
    DualRun r;
    r.c->start();
    r.h.random.ints = {1, 1, 9};
    ASSERT_EQ(r.untilLit(), 1);
    EXPECT_EQ(r.c->flashLabel(), "9");
    EXPECT_EQ(r.c->flashes(), 1);
    r.ticks(1.7);  // missed: the digit counted all the same
    EXPECT_EQ(r.c->flashLabel(), "");
    EXPECT_EQ(r.c->flashes(), 1);
}

// The cell's frame reaches the display 16 ms after the tick that lit it: the response time and
// the stamp count from that frame, for a tap that reaches the screen before the frame's report
// as well. A cell whose frame is never reported is missed, and its stamp has no frame.
TEST(DualTaskController, StampsCarryTheFrameOfTheirOwnCellOnly)
{
    DualRun r;
    r.c->start();
    r.h.random.ints = {0, 0, 1, 0};
    ASSERT_EQ(r.untilLit(false), 0);
    const double lit = r.h.clock.now();
    r.h.clock.advance(0.016);
    r.h.frames.presentFrame();
    r.tap(0, 0.3);
    // Trial 2: tapped 10 ms after its frame, before that frame is reported.
    ASSERT_EQ(r.untilLit(false), 1);
    const double lit2 = r.h.clock.now();
    r.tap(1, 0.02);
    EXPECT_EQ(r.c->data().stamps.size(), 1u);
    r.h.frames.presentFrame(lit2 + 0.01);
    // Trial 3: no frame reported at all. The tap waits for it in vain, and the cell is missed.
    r.h.random.ints = {2, 0};
    ASSERT_EQ(r.untilLit(false), 2);
    const double lit3 = r.h.clock.now();
    r.tap(2, 0.4);
    r.ticks(1.3);

    const TrialData& d = r.c->data();
    const auto& s = d.stamps;
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].onsetBasis, "frameAligned");
    EXPECT_NEAR(*s[0].renderLatencyMs, 16.0, 1e-6);
    EXPECT_NEAR(s[0].onsetUptime, lit + 0.016, 1e-9);
    EXPECT_NEAR(*d.trialRTs[0], 300, 1e-6);
    EXPECT_EQ(s[1].onsetBasis, "frameAligned");
    EXPECT_NEAR(*s[1].renderLatencyMs, 10.0, 1e-6);
    EXPECT_NEAR(s[1].onsetUptime, lit2 + 0.01, 1e-9);
    EXPECT_NEAR(*d.trialRTs[1], 10, 1e-6);
    EXPECT_EQ(s[2].onsetBasis, "submit");
    EXPECT_FALSE(s[2].renderLatencyMs);
    EXPECT_NEAR(s[2].onsetUptime, lit3, 1e-9);
    EXPECT_EQ(s[2].correct, false);
    EXPECT_EQ(d.missed, 1);
    EXPECT_FALSE(d.pendingRenderLatencyMs);
}

TEST(DualTaskController, TheRestButtonActsOnlyDuringTheRest)
{
    DualRun r;
    r.c->start();
    const double nextAt = r.c->nextAt();
    r.c->roundCycle().continueNow();
    EXPECT_EQ(r.c->nextAt(), nextAt);
    for (int i = 0; i < 8; ++i)
        r.trial(0, false, 0.2);
    r.c->report(0, r.h.clock.now());
    ASSERT_TRUE(r.c->roundCycle().resting());
    r.h.clock.advance(0.7);
    r.h.random.reals = {0.9};
    r.c->roundCycle().continueNow();
    EXPECT_FALSE(r.c->roundCycle().resting());
    EXPECT_NEAR(r.c->nextAt(), r.h.clock.now() + 0.9, 1e-9);
    r.ticks(RoundRest::seconds);  // the tick does not start it again
    EXPECT_EQ(r.c->roundCycle().round(), 2);
    EXPECT_EQ(r.c->data().roundRTs.size(), 1u);
}

TEST(DualTaskController, InterruptCountsTheTwoPlannedRounds)
{
    DualRun r;
    r.c->start();
    r.trial(0, true, 0.2);
    r.h.cues.clear();
    r.c->interrupt();
    EXPECT_EQ(r.h.finishes, 1);
    ASSERT_TRUE(r.h.outcome);
    EXPECT_EQ(r.h.outcome->display, "未记全");
    EXPECT_EQ(r.h.outcome->validity.reasons, std::vector<std::string>{"interrupted"});
    EXPECT_EQ(r.h.outcome->validity.totalRounds, 2);
    EXPECT_TRUE(r.h.rows.empty());
    EXPECT_TRUE(r.h.captured.empty());
    EXPECT_TRUE(r.h.cues.empty());
    r.ticks(3.0);
    r.c->report(0, r.h.clock.now());
    EXPECT_EQ(r.h.finishes, 1);
}

TEST(DualTaskModel, TheScreenShowsTheLitCellTheDigitAndTheCountButtons)
{
    TrialHarness h("D2", kind::DualTask{8});
    auto& m = h.model<DualTaskModel>();
    EXPECT_EQ(m.cellLabels(), (QStringList{"←", "↑", "→", "↓"}));
    EXPECT_EQ(m.instruction(), "主任务：点中亮起的方位；同时记录右上角闪现的数字个数");
    EXPECT_EQ(m.question(), "本轮右上角闪现的数字个数");
    EXPECT_EQ(m.tickIntervalMs(), 20);
    h.random.ints = {3, 1, 4};
    h.start();
    for (int k = 0; k < 100 && m.litCell() < 0; ++k)
        h.run(kTick);
    EXPECT_EQ(m.litCell(), 3);
    EXPECT_EQ(m.flashLabel(), "4");
    EXPECT_EQ(m.roundText(), "第 1/1 轮 · 试次 1/8");
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < 100 && m.litCell() < 0; ++k)
            h.run(kTick);
        h.clock.advance(0.2);
        m.press(m.litCell(), h.eventMs());
    }
    ASSERT_TRUE(m.reporting());
    EXPECT_EQ(m.countLabels(), (QStringList{"0", "1", "2"}));
    m.answer(1, -1);
    EXPECT_TRUE(m.finished());
    EXPECT_EQ(h.data().correct, 9);
}

// A candidate takes D2 on the real session, reporting each round's count on the middle button.
TEST(EndToEnd, D2FromPressesToTheRunsFile)
{
    SessionHarness h;
    SimulatedParticipant p(h);
    p.driver.frameLag = 0.01;
    p.checkIn();
    p.begin("D2");
    // Cells 0 … 3 in turn, a digit with every other trial (the digit is drawn only after heads).
    std::vector<int> script;
    for (int i = 0; i < 16; ++i) {
        script.push_back(i % 4);
        script.push_back(i % 2 == 0 ? 1 : 0);
        if (i % 2 == 0)
            script.push_back(5);
    }
    h.random.ints = script;
    int reports = 0;
    for (int guard = 0; guard < 5000 && p.page.screen(); ++guard) {
        auto& dual = p.screen<DualTaskModel>();
        if (dual.resting()) {
            p.run(RoundRest::seconds);
        } else if (dual.reporting()) {
            dual.answer(1, p.eventMs());
            ++reports;
            p.run(0.02);
        } else if (dual.litCell() >= 0) {
            p.run(0.32);
            if (auto* now = qobject_cast<DualTaskModel*>(p.page.screen()))
                now->press(now->litCell(), p.eventMs());
        } else {
            p.run(0.02);
        }
    }
    EXPECT_EQ(reports, 2);
    ASSERT_EQ(p.session->phase(), AssessmentSession::Phase::result);
    p.finishAssessment();

    const std::vector<Json> rows = p.trialRows();
    ASSERT_EQ(rows.size(), 1u + 16u + 1u + 1u);
    EXPECT_EQ(rows[17]["kind"], "subjectSummary");
    EXPECT_EQ(rows[17]["trialCount"], 16);
    for (int i = 1; i <= 16; ++i) {
        const Json& row = rows[static_cast<size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(row["kind"], "trial");
        EXPECT_EQ(row["subjectId"], "D2");
        EXPECT_EQ(row["round"], i <= 8 ? 1 : 2);
        EXPECT_EQ(row["correct"], true);
        EXPECT_EQ(row["onsetBasis"], "frameAligned");
        EXPECT_NEAR(row["renderLatencyMs"].get<double>(), 10.0, 1e-6);
        // Pressed 0.32 s of ticks after the frame that showed the cell, within the millisecond
        // the press event names.
        EXPECT_NEAR(row["rtMs"].get<double>(), 320.0, 1.0);
    }
    // 16 taps and 2 reports, all right.
    EXPECT_EQ(rows[17]["metric"], 100.0);
    EXPECT_EQ(rows[17]["components"]["totalTrials"], 18);
}

} // namespace dualtaskcontroller_test
