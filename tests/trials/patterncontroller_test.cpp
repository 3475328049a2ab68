/*
 * Drives the arrow-prediction trial from three sides: its controller on a fake clock, its screen
 * model, and a whole session that writes a run's file. Control goes round one loop: a start draws
 * a sequence, ticks reveal three arrows, the pad opens, and an answer or a time-out records the
 * trial and begins the next one, a rest or the finish. Time moves just when a test moves it, so
 * response times can be checked closely. Scripted draws have to be in place before the start,
 * since the start already uses the first of them.
 */
#include "patterncontroller.h"

#include "clockbound.h"
#include "patternmodel.h"
#include "roundcycle.h"
#include "simulatedparticipant.h"
#include "trialharness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace patterncontroller_test {

// One G1 screen from the screen table on fake ports, driven at the controller: ticks every 0.05 s.
struct PatternRun {
    TrialHarness h;
    // Points into the model that h holds, so h is declared above it: members are built in
    // declaration order, and the constructor reads h to set this pointer.
    PatternController* pattern;

    // By default two rounds of eight trials; a test that needs a rest or a finish quickly passes
    // {2, 1}.
    explicit PatternRun(PatternParams params = {2, 8})
        : h("G1", kind::Pattern{params.rounds, params.trials}), pattern(&h.model<PatternModel>().controller())
    {
    }

    // Takes an absolute time, not a step. The clock is set before the tick, so that the controller
    // judges its deadlines at the new time.
    void tick(double at)
    {
        h.clock.set(at);
        pattern->tick();
    }
    // Ticks every 0.05 s for the given time.
    void run(double seconds)
    {
        const double from = h.clock.now();
        // Rounded, because a quotient such as 4.05 / 0.05 may land just under 81 and a plain cast
        // would then drop a tick. Each tick's time is worked out from the starting time, so
        // rounding errors don't add up over a long run.
        const long ticks = std::lround(seconds / 0.05);
        for (long k = 1; k <= ticks && !pattern->finished(); ++k)
            tick(from + static_cast<double>(k) * 0.05);
    }
    // Ticks until the pad opens.
    void untilAnswer()
    {
        // Gives up silently after 100 ticks, or 5 s, so a pad that never opens shows up in the
        // caller's next check and not as a hang.
        for (int k = 0; k < 100 && pattern->phase() != PatternController::Phase::answer; ++k)
            run(0.05);
    }
    // Answers after the given pause into the answer phase (no tick in between).
    void answerAfter(double seconds, int direction)
    {
        untilAnswer();
        // Counting from the controller's own opening time makes the response time exactly the
        // given pause, wherever the last tick fell.
        h.clock.set(pattern->answerStart() + seconds);
        pattern->answer(direction, h.clock.now());
    }
};

TEST(PatternDirection, TheFourthArrowContinuesTheTurnOfTheFirstThree)
{
    // Directions 0 to 3 are ← ↑ → ↓, so adding 1 modulo 4 is a quarter turn clockwise and a step
    // of 3 is a quarter turn back.
    struct Case {
        int start, step;
        std::array<int, 4> expected;
        const char* arrows;
    };
    const Case kCases[] = {
        {3, 1, {3, 0, 1, 2}, "↓←↑→"},  // a quarter clockwise each time
        {0, 2, {0, 2, 0, 2}, "←→←→"},  // reversing
        {1, 3, {1, 0, 3, 2}, "↑←↓→"},  // a quarter counter-clockwise
        {2, 1, {2, 3, 0, 1}, "→↓←↑"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.arrows);
        // Start 1 with step 3 gives 1, then 4 % 4 = 0, then 3, then 6 % 4 = 2.
        const auto seq = PatternDirection::sequence(c.start, c.step);
        EXPECT_EQ(seq, c.expected);
        std::string arrows;
        for (int d : seq)
            arrows += PatternDirection::arrow(d);
        EXPECT_EQ(arrows, c.arrows);
    }
    EXPECT_EQ(PatternDirection::arrow(-1), "?");
}

// A candidate predicts 16 arrows over two rounds, one left to time out, pressing the banner's
// button after round 1; the subject is scored once from what the pad saw.
TEST(PatternController, TwoRoundsOfEightTrialsDeliverTheRecordingOnce)
{
    PatternRun r;
    // Per trial: the start direction, then the index of the step in 1, 2, 3.
    r.h.random.ints = {3, 0, 0, 1};
    // The four draws settle the first two trials: start 3 with index 0 means step 1, so 3, 0, 1
    // and then 2; start 0 with index 1 means step 2, so 0, 2, 0 and then 2. From the third trial
    // on, the test asks the controller for the expected answer.
    r.pattern->start();
    EXPECT_EQ(r.pattern->roundText(), "第 1/2 轮 · 试次 1/8");
    EXPECT_EQ(r.pattern->shown(), (std::vector<int>{3, 0, 1}));
    EXPECT_EQ(r.pattern->expected(), 2);
    r.answerAfter(0.8, 2);  // right
    // The answer itself brings on the next trial; no tick is needed in between.
    EXPECT_EQ(r.pattern->shown(), (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(r.pattern->roundText(), "第 1/2 轮 · 试次 2/8");
    r.answerAfter(0.6, 0);  // wrong: → comes next
    for (int t = 2; t < 8; ++t) {
        if (t == 5) {
            r.untilAnswer();
            // This is 81 ticks, one more than 4 s needs, in case rounding puts the 80th just short
            // of the limit. The recorded time may therefore be 4000 or 4050 ms, which is why it is
            // checked as a range below.
            r.run(4.05);  // no answer: a time-out
            continue;
        }
        r.answerAfter(0.5, r.pattern->expected());
    }
    ASSERT_EQ(r.pattern->phase(), PatternController::Phase::rest);
    // The round number moves on as the rest begins, while the trial number stays at the finished
    // round's last until the next round starts.
    EXPECT_EQ(r.pattern->roundText(), "第 2/2 轮 · 试次 8/8");
    EXPECT_EQ(r.pattern->roundCycle().restTitle(), "第 1 轮完成");
    r.h.clock.advance(1.0);
    r.pattern->roundCycle().continueNow();
    EXPECT_EQ(r.pattern->phase(), PatternController::Phase::show);
    EXPECT_EQ(r.pattern->trial(), 0);
    EXPECT_EQ(r.pattern->roundText(), "第 2/2 轮 · 试次 1/8");
    for (int t = 0; t < 8; ++t)
        r.answerAfter(0.4, r.pattern->expected());

    ASSERT_TRUE(r.pattern->finished());
    EXPECT_EQ(r.h.finishes, 1);
    EXPECT_EQ(r.h.captured.size(), 1u);
    const TrialData& d = r.pattern->data();
    EXPECT_EQ(d.totalTrials, 16);
    // Six right in round 1, where the second trial was wrong and the sixth timed out, and all
    // eight in round 2.
    EXPECT_EQ(d.correct, 14);
    EXPECT_EQ(d.wrong, 2);
    EXPECT_EQ(d.missed, 0);  // a time-out is wrong, not missed
    ASSERT_EQ(d.stamps.size(), 16u);
    ASSERT_EQ(d.trialRTs.size(), 16u);
    ASSERT_EQ(d.sequenceSnapshots.size(), 16u);
    ASSERT_EQ(d.roundRTs.size(), 2u);
    EXPECT_EQ(d.roundRTs[0].size(), 8u);
    EXPECT_EQ(d.roundRTs[1].size(), 8u);
    EXPECT_NEAR(d.roundRTs[0][0], 800, 1e-6);
    EXPECT_NEAR(d.roundRTs[1][7], 400, 1e-6);
    EXPECT_GE(*d.trialRTs[5], 4000 - 1e-6);
    EXPECT_LE(*d.trialRTs[5], 4050 + 1e-6);
    EXPECT_EQ(d.sequenceSnapshots[0], (std::vector<int>{3, 0, 1, 2}));
    EXPECT_EQ(d.sequenceSnapshots[1], (std::vector<int>{0, 2, 0, 2}));
    for (size_t i = 0; i < d.sequenceSnapshots.size(); ++i) {
        const auto& s = d.sequenceSnapshots[i];
        ASSERT_EQ(s.size(), 4u);
        // The remainder of a negative number is negative in C++, so 4 is added before the second
        // modulo: from 3 to 0 the difference is -3, which becomes 1.
        const int step = ((s[1] - s[0]) % 4 + 4) % 4;
        EXPECT_EQ(s[3], (s[2] + step) % 4) << "snapshot " << i;
    }
    for (size_t i = 0; i < d.stamps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d.stamps[i].onsetBasis, "submit");
        EXPECT_FALSE(d.stamps[i].renderLatencyMs);
        EXPECT_EQ(d.stamps[i].round, i < 8 ? 1 : 2);
        // The stamp and the response time must agree: both run from the opening of the pad to the
        // answer, not from the first arrow.
        EXPECT_NEAR((d.stamps[i].responseUptime - d.stamps[i].onsetUptime) * 1000.0, *d.trialRTs[i], 1e-6);
    }
    EXPECT_EQ(r.h.cues[0], true);
    EXPECT_EQ(r.h.cues[1], false);
    EXPECT_EQ(r.h.cues[5], false);  // the time-out's wrong cue

    ASSERT_TRUE(r.h.outcome);
    EXPECT_EQ(r.h.outcome->subjectId, "G1");
    // The time-out stays in the divisor, so the score is 14 of 16, or 87.5.
    EXPECT_NEAR(*r.h.outcome->raw, 14.0 / 16.0 * 100.0, 1e-9);
    EXPECT_TRUE(r.h.outcome->validity.usable);
    EXPECT_EQ(r.h.rows.size(), 16u);

    // Nothing after the finish.
    r.run(5.0);
    r.pattern->answer(0, r.h.clock.now());
    r.pattern->roundCycle().continueNow();
    r.pattern->interrupt();
    EXPECT_EQ(r.h.finishes, 1);
    EXPECT_EQ(r.pattern->data().stamps.size(), 16u);
}

TEST(PatternController, ArrowsAreRevealedHalfASecondApartAndThePadOpensWithTheThird)
{
    PatternRun r;
    r.pattern->start();
    const double t0 = r.h.clock.now();
    EXPECT_EQ(r.pattern->instruction(), "观察方位变化规律…");
    r.tick(t0 + 0.45);
    EXPECT_EQ(r.pattern->showIndex(), 0);
    r.tick(t0 + 0.5);
    EXPECT_EQ(r.pattern->showIndex(), 1);
    // The next step waits 0.5 s from the tick of this one.
    r.tick(t0 + 0.95);
    EXPECT_EQ(r.pattern->showIndex(), 1);
    r.tick(t0 + 1.0);
    EXPECT_EQ(r.pattern->showIndex(), 2);
    // A press on the pad while the arrows are still revealed changes nothing.
    r.pattern->answer(r.pattern->expected(), t0 + 1.1);
    EXPECT_EQ(r.pattern->data().totalTrials, 0);
    EXPECT_TRUE(r.h.cues.empty());
    r.tick(t0 + 1.55);
    EXPECT_EQ(r.pattern->showIndex(), 3);
    EXPECT_EQ(r.pattern->phase(), PatternController::Phase::answer);
    // The third arrow was due at 1.5 s but came with the tick at 1.55 s, and the answer time
    // counts from that tick, so a late tick costs the candidate nothing.
    EXPECT_EQ(r.pattern->answerStart(), t0 + 1.55);
    EXPECT_EQ(r.pattern->instruction(), "预判下一方位");
}

TEST(PatternController, AnUnansweredTrialTimesOutAtTheFirstTickFourSecondsOn)
{
    PatternRun r;
    r.pattern->start();
    r.untilAnswer();
    const double open = r.pattern->answerStart();
    r.tick(open + 3.99);
    EXPECT_EQ(r.pattern->data().totalTrials, 0);
    r.tick(open + 4.03);
    const TrialData& d = r.pattern->data();
    ASSERT_EQ(d.stamps.size(), 1u);
    EXPECT_EQ(d.wrong, 1);
    // The time is the real one at the tick that noticed the limit, not cut to 4000.
    EXPECT_NEAR(*d.trialRTs[0], 4030, 1e-6);
    EXPECT_EQ(d.stamps[0].correct, false);
    EXPECT_EQ(d.stamps[0].responseUptime, open + 4.03);
    EXPECT_EQ(r.h.cues, (std::vector<std::optional<bool>>{false}));
    // The next trial starts at once, with its arrows still to come.
    EXPECT_EQ(r.pattern->phase(), PatternController::Phase::show);
    EXPECT_EQ(r.pattern->showIndex(), 0);
    // A sequence is stored when its trial begins, so there are two here against one stamp.
    EXPECT_EQ(d.sequenceSnapshots.size(), 2u);
}

TEST(PatternController, TheRestEndsByItselfAndTheClockRunsThroughIt)
{
    // With one trial a round, a single answer leads straight to the rest.
    PatternRun r({2, 1});
    r.pattern->start();
    const double start = r.h.clock.now();
    r.answerAfter(0.3, r.pattern->expected());
    ASSERT_EQ(r.pattern->phase(), PatternController::Phase::rest);
    const double rest = r.pattern->roundCycle().restSince();
    r.tick(rest + RoundRest::seconds - 0.01);
    EXPECT_EQ(r.pattern->phase(), PatternController::Phase::rest);
    EXPECT_NEAR(r.pattern->elapsed(), rest + RoundRest::seconds - 0.01 - start, 1e-9);
    // The limit is inclusive: the rest is over at exactly its full length.
    r.tick(rest + RoundRest::seconds);
    EXPECT_EQ(r.pattern->phase(), PatternController::Phase::show);
    EXPECT_EQ(r.pattern->roundCycle().round(), 2);
    // The banner's button outside the rest does nothing.
    r.pattern->roundCycle().continueNow();
    // A second start of the round would have stored a third sequence.
    EXPECT_EQ(r.pattern->data().sequenceSnapshots.size(), 2u);
}

TEST(PatternController, InterruptingInAnyPhaseGivesTwoPlannedRoundsAndNoResults)
{
    for (const auto phase : {PatternController::Phase::show, PatternController::Phase::answer,
                             PatternController::Phase::rest}) {
        SCOPED_TRACE(static_cast<int>(phase));
        PatternRun r({2, 1});
        r.pattern->start();
        if (phase != PatternController::Phase::show)
            r.untilAnswer();
        // Whether 0 is right doesn't matter here, as either answer ends the one-trial round.
        if (phase == PatternController::Phase::rest)
            r.answerAfter(0.2, 0);
        ASSERT_EQ(r.pattern->phase(), phase);
        r.pattern->interrupt();
        ASSERT_EQ(r.h.finishes, 1);
        // The planned rounds are reported even if none was completed.
        EXPECT_EQ(r.h.outcome->validity.totalRounds, 2);
        EXPECT_EQ(r.h.outcome->validity.reasons, std::vector<std::string>{"interrupted"});
        // In the rest phase one trial has already been answered, and it is dropped as well.
        EXPECT_TRUE(r.h.rows.empty());
        EXPECT_TRUE(r.h.captured.empty());
    }
}

TEST(PatternModel, TheArrowsShowFaintUntilRevealedAndThePadOnlyInTheAnswerPhase)
{
    TrialHarness h("G1");
    h.random.ints = {3, 0};
    auto& model = h.model<PatternModel>();
    EXPECT_EQ(model.padArrows(), (QStringList{"←", "↑", "→", "↓"}));
    h.start();
    EXPECT_EQ(model.roundText(), "第 1/2 轮 · 试次 1/8");
    EXPECT_EQ(model.arrows(), (QStringList{"↓", "←", "↑"}));
    EXPECT_EQ(model.revealed(), (QVariantList{false, false, false}));
    EXPECT_FALSE(model.padActive());
    h.run(0.55);
    EXPECT_EQ(model.revealed(), (QVariantList{true, false, false}));
    // That makes 1.75 s since the start, past the third reveal at about 1.5 s.
    h.run(1.2);
    EXPECT_TRUE(model.padActive());
    EXPECT_EQ(model.revealed(), (QVariantList{true, true, true}));
    EXPECT_EQ(model.instruction(), "预判下一方位");
    h.clock.advance(0.01);
    // The arrows 3, 0, 1 turn by one each time, so 2 comes next.
    model.answer(2, h.eventMs());
    EXPECT_EQ(h.data().correct, 1);
    EXPECT_FALSE(model.padActive());
}

// A candidate takes G1 on the real session, answering each trial 0.6 s after the pad opens (the
// third a wrong guess, the tenth left to time out); the run's file holds one row per trial.
TEST(PatternEndToEnd, G1FromAnswersToTheRunsFile)
{
    SessionHarness h;
    SimulatedParticipant p(h);
    p.checkIn();
    p.begin("G1");
    for (int trial = 0; trial < 16; ++trial) {
        // Bounds the wait, so a pad that stays closed can't keep the loop running for ever.
        ClockBound bound(h.clock, kStageSeconds, "the pad active");
        while (!p.screen<PatternModel>().padActive() && bound.within())
            p.run(0.05);
        if (trial == 9) {
            p.run(4.1);
            continue;
        }
        p.run(0.6);
        auto& pattern = p.screen<PatternModel>();
        const int expected = pattern.controller().expected();
        // The modulo keeps the wrong guess a real direction: an expected 3 becomes 0.
        pattern.answer(trial == 2 ? (expected + 1) % 4 : expected, p.eventMs());
        if (trial == 7)
            p.run(RoundRest::seconds);  // the rest ends by itself
    }
    ASSERT_EQ(p.session->phase(), AssessmentSession::Phase::result);
    p.finishAssessment();

    const std::vector<Json> rows = p.trialRows();
    // One row comes before the 16 trials, so trial rows start at index 1; the summary follows at
    // 17, and one more row closes the file.
    ASSERT_EQ(rows.size(), 1u + 16u + 1u + 1u);
    EXPECT_EQ(rows[17]["kind"], "subjectSummary");
    EXPECT_EQ(rows[17]["trialCount"], 16);
    int wrong = 0;
    for (int i = 1; i <= 16; ++i) {
        const Json& row = rows[static_cast<size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(row["kind"], "trial");
        EXPECT_EQ(row["subjectId"], "G1");
        // The trial index starts at 0 and runs on through both rounds, while the round number
        // starts at 1.
        EXPECT_EQ(row["trialIndex"], i - 1);
        EXPECT_EQ(row["round"], i <= 8 ? 1 : 2);
        EXPECT_EQ(row["onsetBasis"], "submit");
        wrong += row["correct"] == false;
        const double rt = row["rtMs"];
        // Row 10 is the unanswered trial, ended by the first tick past 4 s, so it is allowed 60
        // ms; an answer carries its own event time and has to be within 1 ms.
        EXPECT_NEAR(rt, i == 10 ? 4000 : 600, i == 10 ? 60 : 1.0);
    }
    EXPECT_EQ(wrong, 2);
    ASSERT_TRUE(p.session->lastOutcome());
    EXPECT_NEAR(*p.session->lastOutcome()->raw, 14.0 / 16.0 * 100.0, 1e-9);
}

} // namespace patterncontroller_test
