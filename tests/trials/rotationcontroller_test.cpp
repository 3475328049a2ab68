/*
 * Checks how mirror judgements are scored, at the controller, through the model and on a full
 * session. Starting sets up a pair; an answer is scored against that pair's mirror state and
 * brings up the next pair, a rest after four trials, or the finish. A rest ends by a tick once its
 * time is up or by the banner's button, and either way the next round and its first pair start at
 * that moment. Scripted random numbers and a hand-set clock make angles, mirror bits and reaction
 * times exact.
 */
#include "rotationcontroller.h"

#include "clockbound.h"
#include "rotationmodel.h"
#include "roundcycle.h"
#include "simulatedparticipant.h"
#include "trialharness.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace rotationcontroller_test {

// One L1 screen from the screen table on fake ports, driven at the controller.
struct RotationRun {
    TrialHarness h;
    // Points into the model that h holds, and is initialised from h, so it must stay declared
    // after it.
    RotationController* rotation;

    explicit RotationRun(int trials = 12)
        : h("L1", kind::Rotation{trials}), rotation(&h.model<RotationModel>().controller())
    {
    }

    void tick(double at)
    {
        h.clock.set(at);
        rotation->tick();
    }
    // Answers after the given pause; right or wrong as asked.
    void answerAfter(double seconds, bool right)
    {
        // Moves the clock without a tick: scoring an answer needs none, and the pause becomes the
        // reaction time when the pair appeared at the current clock time.
        h.clock.advance(seconds);
        // Passing true means "mirrored", so a right answer repeats the pair's own state and a
        // wrong one negates it. The state is read before the call, which may replace the pair.
        rotation->answer(right ? rotation->mirrored() : !rotation->mirrored(), h.clock.now());
    }
};

// A candidate judges twelve pairs in three rounds of four, waiting out the first rest and pressing
// the banner's button in the second; the subject is scored once, with no rest after the last round.
TEST(RotationController, TwelveTrialsInThreeRoundsDeliverTheRecordingOnce)
{
    RotationRun r;
    // Per trial: the index of the angle in 45 … 270, then the mirror bit.
    r.h.random.ints = {0, 0, 1, 1, 5, 1, 3, 0};
    // The eight scripted numbers cover the first four pairs: indices 0, 1, 5 and 3 give 45, 90,
    // 270 and 180 degrees, with mirror bits 0, 1, 1 and 0. Later pairs are not scripted here.
    r.rotation->start();
    const double start = r.h.clock.now();
    EXPECT_EQ(r.rotation->roundCycle().rounds(), 3);
    EXPECT_EQ(r.rotation->roundText(), "第 1/3 轮 · 试次 1/12");
    EXPECT_EQ(r.rotation->angle(), 45);
    EXPECT_FALSE(r.rotation->mirrored());
    r.answerAfter(1.2, true);
    // The next pair is up as soon as the answer returns, with no tick in between.
    EXPECT_EQ(r.rotation->angle(), 90);
    EXPECT_TRUE(r.rotation->mirrored());
    r.answerAfter(0.8, false);   // "同一旋转" for a mirrored pair: wrong
    r.answerAfter(0.5, true);
    r.answerAfter(0.5, true);
    ASSERT_TRUE(r.rotation->roundCycle().resting());
    EXPECT_EQ(r.rotation->roundCycle().restTitle(), "第 1 轮完成");
    // During the rest the text already names the coming round and trial, while the banner's title
    // names the round just done.
    EXPECT_EQ(r.rotation->roundText(), "第 2/3 轮 · 试次 5/12");
    const double firstRest = r.rotation->roundCycle().restSince();
    r.tick(firstRest + RoundRest::seconds);     // the rest ends by itself
    ASSERT_FALSE(r.rotation->roundCycle().resting());
    EXPECT_EQ(r.rotation->roundStart(), firstRest + RoundRest::seconds);
    // The third answer of this round is wrong; with the second answer of round 1 that makes 2
    // wrong and 10 right.
    for (int t = 0; t < 4; ++t)
        r.answerAfter(0.6, t != 2);
    ASSERT_TRUE(r.rotation->roundCycle().resting());
    EXPECT_EQ(r.rotation->roundCycle().restTitle(), "第 2 轮完成");
    r.h.clock.advance(0.7);
    // Ends the second rest 0.7 s in, well before its time is up; that pause must not show in any
    // round time below.
    r.rotation->roundCycle().continueNow();
    for (int t = 0; t < 4; ++t)
        r.answerAfter(0.4, true);

    ASSERT_TRUE(r.rotation->finished());
    EXPECT_FALSE(r.rotation->roundCycle().resting());
    EXPECT_EQ(r.h.finishes, 1);
    EXPECT_EQ(r.h.captured.size(), 1u);
    const TrialData& d = r.rotation->data();
    EXPECT_EQ(d.totalTrials, 12);
    EXPECT_EQ(d.correct, 10);
    EXPECT_EQ(d.wrong, 2);
    ASSERT_EQ(d.roundTimes.size(), 3u);
    // Round times add up the answer pauses and leave the rests out: 1.2 + 0.8 + 0.5 + 0.5 = 3.0,
    // then 4 × 0.6 = 2.4 and 4 × 0.4 = 1.6.
    EXPECT_NEAR(d.roundTimes[0], 3.0, 1e-9);
    EXPECT_NEAR(d.roundTimes[1], 2.4, 1e-9);
    EXPECT_NEAR(d.roundTimes[2], 1.6, 1e-9);
    ASSERT_EQ(d.trialRTs.size(), 12u);
    EXPECT_NEAR(*d.trialRTs[0], 1200, 1e-6);
    ASSERT_EQ(d.sequenceSnapshots.size(), 12u);
    EXPECT_EQ(d.sequenceSnapshots[0], (std::vector<int>{45, 0}));
    EXPECT_EQ(d.sequenceSnapshots[1], (std::vector<int>{90, 1}));
    EXPECT_EQ(d.sequenceSnapshots[2], (std::vector<int>{270, 1}));
    EXPECT_EQ(d.sequenceSnapshots[3], (std::vector<int>{180, 0}));
    // Pairs five to twelve were not scripted, so they are held only to the snapshot's form: an
    // angle from the table, then a mirror bit of 0 or 1.
    for (const auto& s : d.sequenceSnapshots) {
        ASSERT_EQ(s.size(), 2u);
        EXPECT_NE(std::find(std::begin(RotationController::kAngles), std::end(RotationController::kAngles), s[0]),
                  std::end(RotationController::kAngles));
        EXPECT_TRUE(s[1] == 0 || s[1] == 1);
    }
    ASSERT_EQ(d.stamps.size(), 12u);
    for (size_t i = 0; i < d.stamps.size(); ++i) {
        SCOPED_TRACE(i);
        // Rounds count from 1 and hold four trials: index 3 gives 3 / 4 + 1 = 1, index 4 gives 2.
        EXPECT_EQ(d.stamps[i].round, static_cast<int>(i / 4) + 1);
        EXPECT_EQ(d.stamps[i].onsetBasis, "submit");
        EXPECT_FALSE(d.stamps[i].renderLatencyMs);
    }
    EXPECT_EQ(d.stamps[0].onsetUptime, start);
    // The fifth pair's onset is the end of the rest, so the rest does not lengthen its reaction
    // time.
    EXPECT_EQ(d.stamps[4].onsetUptime, firstRest + RoundRest::seconds);
    EXPECT_EQ(r.h.cues[1], false);
    ASSERT_TRUE(r.h.outcome);
    // The raw score is the percentage of right answers, here 10 of 12, about 83.3.
    EXPECT_NEAR(*r.h.outcome->raw, 10.0 / 12.0 * 100.0, 1e-9);
    EXPECT_TRUE(r.h.outcome->validity.usable);
    EXPECT_EQ(r.h.rows.size(), 12u);
}

TEST(RotationController, AnAnswerIsRightWhenItNamesWhatTheRightFigureIs)
{
    struct Case {
        const char* name;
        int mirrorBit;
        bool answeredMirror;
        bool correct;
    };
    const Case kCases[] = {
        {"unmirrored, 同一旋转", 0, false, true},
        {"mirrored, 同一旋转", 1, false, false},
        {"mirrored, 镜像", 1, true, true},
        {"unmirrored, 镜像", 0, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RotationRun r;
        // Index 2 fixes the angle at 135 degrees in all four cases, so the mirror bit and the
        // answer alone decide the result.
        r.h.random.ints = {2, c.mirrorBit};
        r.rotation->start();
        r.h.clock.advance(0.9);
        r.rotation->answer(c.answeredMirror, r.h.clock.now());
        const TrialData& d = r.rotation->data();
        ASSERT_EQ(d.stamps.size(), 1u);
        EXPECT_EQ(d.stamps[0].correct, c.correct);
        EXPECT_EQ(d.correct, c.correct ? 1 : 0);
        EXPECT_EQ(d.wrong, c.correct ? 0 : 1);
        EXPECT_EQ(r.h.cues, (std::vector<std::optional<bool>>{c.correct}));
    }
}

// The answer buttons exist only while a pair is shown; the controller holds to that whatever the
// view sends: nothing before the start, during a rest, or after the finish is taken.
TEST(RotationController, AnswersDuringTheRestOrAfterTheFinishAreIgnored)
{
    // Five trials make one full round of four and a last round of one, so a single answer after
    // the rest reaches the finish.
    RotationRun r(5);
    r.rotation->answer(true, r.h.clock.now());  // before the screen appeared
    EXPECT_EQ(r.rotation->data().totalTrials, 0);
    r.rotation->start();
    for (int t = 0; t < 4; ++t)
        r.answerAfter(0.5, true);
    ASSERT_TRUE(r.rotation->roundCycle().resting());
    // Kept to show that an ignored answer draws no new pair either.
    const size_t pairs = r.rotation->data().sequenceSnapshots.size();
    r.h.clock.advance(0.5);
    r.rotation->answer(false, r.h.clock.now());
    r.rotation->answer(true, r.h.clock.now());
    const TrialData& d = r.rotation->data();
    EXPECT_EQ(d.totalTrials, 4);
    EXPECT_EQ(d.stamps.size(), 4u);
    EXPECT_EQ(r.h.cues.size(), 4u);
    EXPECT_EQ(r.rotation->trial(), 4);
    EXPECT_EQ(d.sequenceSnapshots.size(), pairs);
    EXPECT_TRUE(r.rotation->roundCycle().resting());

    // A press that went down during the rest but arrives once the next pair is up is not an answer
    // to that pair.
    const double duringRest = r.h.clock.now();
    r.h.clock.advance(0.2);
    r.rotation->roundCycle().continueNow();
    // The press time lies 0.2 s before the new pair's onset, so the answer is dropped by when it
    // was pressed, although a pair is up when it arrives.
    r.rotation->answer(true, duringRest);
    EXPECT_EQ(d.totalTrials, 4);

    r.answerAfter(0.5, true);  // trial 5 of 5: the finish
    ASSERT_TRUE(r.rotation->finished());
    r.rotation->answer(true, r.h.clock.now());
    // Once finished, neither the button nor a late tick may start another round or report the
    // finish twice.
    r.rotation->roundCycle().continueNow();
    r.tick(r.h.clock.now() + 5.0);
    EXPECT_EQ(r.h.finishes, 1);
    EXPECT_EQ(r.rotation->data().totalTrials, 5);
    EXPECT_EQ(r.h.cues.size(), 5u);
}

TEST(RotationController, TheBannerButtonEndsTheRestAtOnceAndTheTickDoesNotEndItAgain)
{
    RotationRun r;
    r.rotation->start();
    for (int t = 0; t < 4; ++t)
        r.answerAfter(0.5, true);
    // The rest begins at the fourth answer, 4 × 0.5 = 2.0 s after the start, which gives 3.0 s
    // elapsed one second into it.
    const double rest = r.rotation->roundCycle().restSince();
    r.tick(rest + 1.0);
    EXPECT_TRUE(r.rotation->roundCycle().resting());
    EXPECT_NEAR(r.rotation->elapsed(), 3.0, 1e-9);  // the clock runs through the rest
    r.h.clock.set(rest + 1.5);
    r.rotation->roundCycle().continueNow();
    EXPECT_FALSE(r.rotation->roundCycle().resting());
    // The last tick was at 1.0 s into the rest, so a start at 1.5 s shows that the button's moment
    // is taken from the clock.
    EXPECT_EQ(r.rotation->roundStart(), rest + 1.5);
    EXPECT_EQ(r.rotation->trialOnset(), rest + 1.5);
    EXPECT_EQ(r.rotation->data().sequenceSnapshots.size(), 5u);
    // These ticks fall at and just after the time the rest would have ended by itself; ending it
    // again would draw a sixth pair.
    r.tick(rest + RoundRest::seconds);
    r.tick(rest + RoundRest::seconds + 0.05);
    EXPECT_EQ(r.rotation->data().sequenceSnapshots.size(), 5u);
    // No time-out: a very late answer is still scored from its pair's set-up.
    r.h.clock.set(rest + 61.5);
    r.rotation->answer(r.rotation->mirrored(), r.h.clock.now());
    // The pair was set up at 1.5 s and answered at 61.5 s after the rest began: 60 s, or 60000 ms.
    EXPECT_NEAR(*r.rotation->data().trialRTs.back(), 60000, 1e-6);
    EXPECT_EQ(r.rotation->data().stamps.back().correct, true);
}

TEST(RotationController, InterruptingDuringATrialOrARestCountsThreePlannedRounds)
{
    for (const bool inRest : {false, true}) {
        SCOPED_TRACE(inRest ? "rest" : "trial");
        RotationRun r;
        r.rotation->start();
        // Two answers stop in the middle of round 1; four complete it and leave the controller
        // resting.
        for (int t = 0; t < (inRest ? 4 : 2); ++t)
            r.answerAfter(0.5, true);
        ASSERT_EQ(r.rotation->roundCycle().resting(), inRest);
        r.rotation->interrupt();
        ASSERT_EQ(r.h.finishes, 1);
        EXPECT_EQ(r.h.outcome->display, "未记全");
        // Twelve planned trials in rounds of four make three rounds, even though at most one was
        // completed.
        EXPECT_EQ(r.h.outcome->validity.totalRounds, 3);
        // An interrupted run still finishes once with an outcome, but its answers reach neither
        // the rows nor the captured recordings.
        EXPECT_TRUE(r.h.rows.empty());
        EXPECT_TRUE(r.h.captured.empty());
    }
}

TEST(RotationModel, TheRightFigureFollowsEachNewPair)
{
    TrialHarness h("L1");
    h.random.ints = {3, 1, 0, 0};
    auto& model = h.model<RotationModel>();
    // Attached before the start so that the first pair's signal is counted: one for that pair and
    // one for the pair after the answer make two.
    QSignalSpy figure(&model, &RotationModel::figureChanged);
    h.start();
    EXPECT_EQ(model.angle(), 180);
    EXPECT_TRUE(model.mirrored());
    EXPECT_EQ(model.roundText(), "第 1/3 轮 · 试次 1/12");
    h.clock.advance(0.4);
    model.answer(true, h.eventMs());
    EXPECT_EQ(model.angle(), 45);
    EXPECT_FALSE(model.mirrored());
    EXPECT_EQ(figure.count(), 2);
    EXPECT_EQ(model.roundText(), "第 1/3 轮 · 试次 2/12");
    EXPECT_EQ(h.data().correct, 1);
}

// A candidate takes L1 on the real session, answering each pair 0.7 s after it appears (the
// sixth wrongly); the run's file holds one row per pair.
TEST(RotationEndToEnd, L1FromAnswersToTheRunsFile)
{
    SessionHarness h;
    SimulatedParticipant p(h);
    p.checkIn();
    p.begin("L1");
    for (int trial = 0; trial < 12; ++trial) {
        p.run(0.7);
        auto& rotation = p.screen<RotationModel>();
        rotation.answer(trial == 5 ? !rotation.mirrored() : rotation.mirrored(), p.eventMs());
        if (trial == 3) {
            // Bounds the wait on the harness clock, so a rest that fails to end lets the loop stop
            // and the later checks fail.
            ClockBound bound(h.clock, kStageSeconds, "past the rest");
            while (p.screen<RotationModel>().resting() && bound.within())
                p.run(0.05);  // the rest ends by itself
        } else if (trial == 7) {
            // The second rest is cut short through the model, so the session passes both ways out
            // of a rest.
            p.screen<RotationModel>().continueNow();
        }
    }
    ASSERT_EQ(p.session->phase(), AssessmentSession::Phase::result);
    p.finishAssessment();

    const std::vector<Json> rows = p.trialRows();
    // One row comes before the twelve trial rows, which therefore sit at indices 1 to 12; the
    // subject's summary follows at 13, then one closing row.
    ASSERT_EQ(rows.size(), 1u + 12u + 1u + 1u);
    EXPECT_EQ(rows[13]["kind"], "subjectSummary");
    int wrong = 0;
    for (int i = 1; i <= 12; ++i) {
        const Json& row = rows[static_cast<size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(row["subjectId"], "L1");
        EXPECT_EQ(row["round"], (i - 1) / 4 + 1);
        EXPECT_EQ(row["onsetBasis"], "submit");
        EXPECT_NEAR(row["rtMs"].get<double>(), 700, 1.0);
        // The comparison adds 1 for a row marked false, so the sum counts the wrong answers and
        // must match the single one given.
        wrong += row["correct"] == false;
    }
    EXPECT_EQ(wrong, 1);
    ASSERT_TRUE(p.session->lastOutcome());
    EXPECT_TRUE(p.session->lastOutcome()->validity.usable);
}

} // namespace rotationcontroller_test
