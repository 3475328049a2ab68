#include "rhythmcontroller.h"

#include "clockbound.h"
#include "rhythmmodel.h"
#include "roundcycle.h"
#include "simulatedparticipant.h"
#include "trialharness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace rhythmcontroller_test {

// One J1 screen from the screen table on fake ports, driven at the controller: ticks every 0.02 s
// counted from the round's start, so a tick falls exactly on every beat.
struct RhythmRun {
    TrialHarness h;
    RhythmController* rhythm;

    explicit RhythmRun(RhythmParams params = {12, 0.6})
        : h("J1", kind::Rhythm{params.beats, params.interval}), rhythm(&h.model<RhythmModel>().controller())
    {
    }

    void tick(double at)
    {
        h.clock.set(at);
        rhythm->tick();
    }
    // Ticks every 0.02 s from the last tick up to the given time.
    void tickUntil(double until)
    {
        const double from = h.clock.now();
        for (long k = 1; from + static_cast<double>(k) * 0.02 <= until + 1e-9 && !rhythm->finished(); ++k)
            tick(from + static_cast<double>(k) * 0.02);
    }
    void tapAt(double t)
    {
        h.clock.set(std::max(h.clock.now(), t));
        rhythm->tap(t);
    }
    // The uptime of beat k of the current round.
    double beat(int k) const { return rhythm->roundStart() + 0.6 * k; }
};

TEST(RhythmBeat, ATapBelongsToTheBeatItFellInAndTheLimitIsInclusive)
{
    struct Case {
        const char* name;
        double sinceStart;
        int beat;
    };
    const Case kCases[] = {
        {"in the first interval", 0.3, 0},
        {"before the round", -0.1, 0},
        {"exactly on beat 3", 0.6 * 3, 3},
        {"just before beat 3", 0.6 * 3 - 0.001, 2},
        {"in the last beat", 6.9, 11},
        {"past the round's end: its last beat", 7.25, 11},
    };
    for (const double roundStart : {100.0, 100.04, 86399.98, 4294977.3}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(roundStart));
            EXPECT_EQ(RhythmBeat::at(roundStart + c.sinceStart, roundStart, 0.6, 12), c.beat);
        }
    }
    EXPECT_TRUE(RhythmBeat::within(300.0, 300.0));
    // 100.9 − 100.6 is 0.30000000000001137 in doubles: still exactly 300 ms.
    EXPECT_TRUE(RhythmBeat::within((100.9 - 100.6) * 1000.0, 300.0));
    EXPECT_FALSE(RhythmBeat::within(301.0, 300.0));
    EXPECT_FALSE(RhythmBeat::within(300.01, 300.0));
}

// A candidate taps along for two rounds, 40 ms behind each pulse, skipping some beats, and presses
// the banner's button after round 1; the subject is scored once.
TEST(RhythmController, TwoRoundsOfTapsDeliverTheRecordingOnce)
{
    RhythmRun r;
    r.rhythm->start();
    const double first = r.rhythm->roundStart();
    EXPECT_EQ(r.rhythm->roundText(), "第 1/2 轮 · 节拍 1/12");
    for (int k = 1; k <= 11; ++k) {
        r.tickUntil(r.beat(k) + 0.03);
        if (k != 4 && k != 9)
            r.tapAt(r.beat(k) + 0.04);
    }
    r.tickUntil(first + 7.2);
    ASSERT_TRUE(r.rhythm->roundCycle().resting());
    EXPECT_EQ(r.rhythm->restTitle(), "第 1 轮完成 · 落点 9 次");
    EXPECT_EQ(r.rhythm->roundText(), "第 2/2 轮 · 节拍 12/12");
    r.tapAt(r.h.clock.now() + 0.1);  // during the rest: nothing
    r.tickUntil(r.h.clock.now() + 1.0);
    EXPECT_NEAR(r.rhythm->elapsed(), r.h.clock.now() - first, 1e-9);
    r.rhythm->roundCycle().continueNow();
    EXPECT_FALSE(r.rhythm->roundCycle().resting());
    EXPECT_EQ(r.rhythm->roundStart(), r.h.clock.now());
    EXPECT_EQ(r.rhythm->roundText(), "第 2/2 轮 · 节拍 1/12");
    for (int k = 1; k <= 11; ++k) {
        r.tickUntil(r.beat(k) + 0.1);
        r.tapAt(r.beat(k) + 0.12);
    }
    r.tickUntil(r.beat(12));

    ASSERT_TRUE(r.rhythm->finished());
    EXPECT_EQ(r.h.finishes, 1);
    EXPECT_EQ(r.h.captured.size(), 1u);
    const TrialData& d = r.rhythm->data();
    ASSERT_EQ(d.roundRTs.size(), 2u);
    EXPECT_EQ(d.roundRTs[0].size(), 9u);
    EXPECT_EQ(d.roundRTs[1].size(), 11u);
    for (double dev : d.roundRTs[0])
        EXPECT_NEAR(dev, 40, 1e-6);
    for (double dev : d.roundRTs[1])
        EXPECT_NEAR(dev, 120, 1e-6);
    EXPECT_EQ(d.totalTrials, 20);
    EXPECT_EQ(d.trialRTs.size(), 20u);
    ASSERT_EQ(d.stamps.size(), 20u);
    EXPECT_EQ(d.correct, 0);  // the rhythm screen counts no correct or wrong
    EXPECT_EQ(d.wrong, 0);
    EXPECT_TRUE(d.deviations.empty());
    for (size_t i = 0; i < d.stamps.size(); ++i) {
        SCOPED_TRACE(i);
        const TrialStamp& s = d.stamps[i];
        EXPECT_EQ(s.onsetBasis, "submit");
        EXPECT_FALSE(s.renderLatencyMs);
        EXPECT_EQ(s.round, i < 9 ? 1 : 2);
        EXPECT_EQ(s.correct, true);
    }
    EXPECT_NEAR(d.stamps[0].onsetUptime, first + 0.6, 1e-9);
    EXPECT_NEAR(d.stamps[3].onsetUptime, first + 0.6 * 5, 1e-9);  // beat 4 took no tap
    ASSERT_TRUE(r.h.outcome);
    EXPECT_EQ(r.h.outcome->subjectId, "J1");
    EXPECT_TRUE(r.h.outcome->validity.usable);
    EXPECT_EQ(r.h.rows.size(), 20u);

    r.tapAt(r.h.clock.now() + 0.5);
    r.rhythm->roundCycle().continueNow();
    r.rhythm->interrupt();
    EXPECT_EQ(r.h.finishes, 1);
    EXPECT_EQ(r.rhythm->data().stamps.size(), 20u);
}

TEST(RhythmController, BeatZeroAndASecondTapInOneBeatAreIgnored)
{
    RhythmRun r;
    r.rhythm->start();
    r.tickUntil(r.beat(0) + 0.3);
    r.tapAt(r.beat(0) + 0.31);
    EXPECT_EQ(r.rhythm->data().totalTrials, 0);
    EXPECT_TRUE(r.h.cues.empty());
    r.tickUntil(r.beat(1) + 0.1);
    r.tapAt(r.beat(1) + 0.1);
    r.tapAt(r.beat(1) + 0.2);
    EXPECT_EQ(r.rhythm->data().totalTrials, 1);
    EXPECT_EQ(r.rhythm->lastTapBeat(), 1);
    r.tickUntil(r.beat(2));
    r.tapAt(r.beat(2) + 0.01);
    EXPECT_EQ(r.rhythm->data().totalTrials, 2);
    EXPECT_EQ(r.h.cues.size(), 2u);
}

TEST(RhythmController, ADeviationOfExactlyHalfAnIntervalIsCorrectAndOneMillisecondMoreIsNot)
{
    for (const double start : {100.0, 100.02, 133.7, 86399.98}) {
        SCOPED_TRACE(start);
        RhythmRun r;
        r.h.clock.set(start);
        r.rhythm->start();
        for (int k = 1; k <= 10; k += 2) {
            r.tickUntil(r.beat(k) + 0.3);
            r.tapAt(r.beat(k) + 0.3);
            r.tickUntil(r.beat(k + 1) + 0.3);
            r.tapAt(r.beat(k + 1) + 0.301);
        }
        const auto& s = r.rhythm->data().stamps;
        ASSERT_EQ(s.size(), 10u);
        for (size_t i = 0; i < s.size(); ++i)
            EXPECT_EQ(s[i].correct, i % 2 == 0) << "tap " << i;
        EXPECT_NEAR(*r.rhythm->data().trialRTs[0], 300, 1e-6);
        EXPECT_NEAR(*r.rhythm->data().trialRTs[1], 301, 1e-6);
    }
}

// The pulse has come but the tick that shows it has not: the tap belongs to the new beat, not
// to the untapped one before it, a whole interval earlier.
TEST(RhythmController, ATapJustAfterAPulseIsScoredAgainstThatPulseBeforeAnyTickSeesIt)
{
    RhythmRun r;
    r.rhythm->start();
    // Ticks up to 10 ms before beat 2, beat 1 left untapped; the tap comes 5 ms after beat 2,
    // before the next tick.
    r.tickUntil(r.beat(2) - 0.01);
    ASSERT_EQ(r.rhythm->beat(), 1);
    r.h.clock.set(r.beat(2) + 0.005);
    r.rhythm->tap(r.beat(2) + 0.005);
    const TrialData& d = r.rhythm->data();
    ASSERT_EQ(d.stamps.size(), 1u);
    EXPECT_NEAR(*d.trialRTs[0], 5, 1e-6);
    EXPECT_EQ(d.stamps[0].correct, true);
    EXPECT_NEAR(d.stamps[0].onsetUptime, r.beat(2), 1e-9);
    EXPECT_EQ(r.rhythm->lastTapBeat(), 2);
    // The tick that then sees beat 2 leaves it taken.
    r.tick(r.beat(2) + 0.01);
    r.tapAt(r.beat(2) + 0.2);
    EXPECT_EQ(d.stamps.size(), 1u);
    // The mend reads the beat only: the stamps' layout is the same, one per counted tap.
    EXPECT_EQ(d.totalTrials, 1);
    EXPECT_EQ(d.trialRTs.size(), 1u);
}

TEST(RhythmController, AnEarlyTapCountsForTheUntappedBeatBeforeItAndTheNextBeatStillTakesItsOwn)
{
    RhythmRun r;
    r.rhythm->start();
    r.tickUntil(r.beat(3) - 0.1);
    r.tapAt(r.beat(3) - 0.1);
    const TrialData& d = r.rhythm->data();
    ASSERT_EQ(d.stamps.size(), 1u);
    EXPECT_NEAR(*d.trialRTs[0], 500, 1e-6);
    EXPECT_EQ(d.stamps[0].correct, false);
    EXPECT_EQ(r.h.cues, (std::vector<std::optional<bool>>{false}));
    r.tickUntil(r.beat(3) + 0.06);
    r.tapAt(r.beat(3) + 0.06);
    ASSERT_EQ(d.stamps.size(), 2u);
    EXPECT_NEAR(*d.trialRTs[1], 60, 1e-6);
    EXPECT_EQ(d.stamps[1].correct, true);
}

TEST(RhythmController, ARoundWithoutTapsEndsAfterTwelveBeatsWithAnEmptyList)
{
    RhythmRun r;
    r.rhythm->start();
    const double start = r.rhythm->roundStart();
    r.tickUntil(start + 7.18);
    EXPECT_FALSE(r.rhythm->roundCycle().resting());
    EXPECT_EQ(r.rhythm->roundText(), "第 1/2 轮 · 节拍 12/12");
    r.tickUntil(start + 7.2);
    ASSERT_TRUE(r.rhythm->roundCycle().resting());
    EXPECT_NEAR(r.rhythm->roundCycle().restSince(), start + 7.2, 1e-9);
    ASSERT_EQ(r.rhythm->data().roundRTs.size(), 1u);
    EXPECT_TRUE(r.rhythm->data().roundRTs[0].empty());
    EXPECT_TRUE(r.rhythm->data().stamps.empty());
    EXPECT_EQ(r.rhythm->restTitle(), "第 1 轮完成 · 落点 0 次");
    // The rest ends by itself at the first tick three seconds on, with a fresh beat 0.
    const double rest = r.rhythm->roundCycle().restSince();
    r.tickUntil(rest + RoundRest::seconds - 0.02);
    EXPECT_TRUE(r.rhythm->roundCycle().resting());
    r.tickUntil(rest + RoundRest::seconds + 0.01);
    EXPECT_FALSE(r.rhythm->roundCycle().resting());
    EXPECT_NEAR(r.rhythm->roundStart(), rest + RoundRest::seconds, 0.0201);
    EXPECT_EQ(r.rhythm->beat(), 0);
    EXPECT_EQ(r.rhythm->roundCycle().round(), 2);
    r.rhythm->interrupt();
    ASSERT_EQ(r.h.finishes, 1);
    EXPECT_EQ(r.h.outcome->validity.totalRounds, 2);
    EXPECT_TRUE(r.h.rows.empty());
}

// A candidate who never taps goes through both rounds and gets no grade: the run measured no
// timing at all.
TEST(RhythmController, TwoRoundsWithoutATapFinishNotUsable)
{
    RhythmRun r;
    r.rhythm->start();
    r.tickUntil(r.rhythm->roundStart() + 7.2);
    ASSERT_TRUE(r.rhythm->roundCycle().resting());
    r.rhythm->roundCycle().continueNow();
    r.tickUntil(r.rhythm->roundStart() + 7.2);
    ASSERT_EQ(r.h.finishes, 1);
    ASSERT_EQ(r.h.captured.size(), 1u);
    EXPECT_EQ(r.h.captured[0].roundRTs, (std::vector<std::vector<double>>{{}, {}}));
    EXPECT_TRUE(r.h.rows.empty());
    EXPECT_FALSE(r.h.outcome->raw);
    EXPECT_EQ(r.h.outcome->display, "未记全");
    EXPECT_EQ(r.h.outcome->detail, "共 0 试次，时间偏差 SD — ms。");
    EXPECT_FALSE(r.h.outcome->validity.usable);
    EXPECT_EQ(r.h.outcome->validity.validRounds, 0);
    EXPECT_EQ(r.h.outcome->validity.totalRounds, 2);
}

TEST(RhythmModel, TheRingFillsOverEachIntervalAndTheCountFollowsTheTaps)
{
    TrialHarness h("J1");
    auto& model = h.model<RhythmModel>();
    h.start();
    EXPECT_EQ(model.beatText(), "1");
    EXPECT_EQ(model.countText(), "已记录 0 次落点");
    h.run(0.3);
    EXPECT_NEAR(model.pulse(), 0.5, 1e-6);
    h.run(0.4);
    EXPECT_EQ(model.beatText(), "2");
    EXPECT_NEAR(model.pulse(), 0.1 / 0.6, 1e-6);
    model.tap(h.eventMs());
    EXPECT_EQ(model.countText(), "已记录 1 次落点");
    EXPECT_EQ(model.roundText(), "第 1/2 轮 · 节拍 2/12");
}

// A candidate taps J1 on the real session 50 ms after each pulse, missing none, and waits out
// the rest; the run's file holds one row per counted tap, its onset the beat.
TEST(RhythmEndToEnd, J1FromTapsToTheRunsFile)
{
    SessionHarness h;
    SimulatedParticipant p(h);
    p.checkIn();
    p.begin("J1");
    for (int round = 1; round <= 2; ++round) {
        const double start = p.screen<RhythmModel>().controller().roundStart();
        for (int k = 1; k <= 11; ++k) {
            p.run(start + 0.6 * k + 0.05 - h.clock.now());
            p.screen<RhythmModel>().tap(p.eventMs());
        }
        if (round == 2)
            break;
        ClockBound toRest(h.clock, kStageSeconds, "at the rest");
        while (!p.screen<RhythmModel>().resting() && toRest.within())
            p.run(0.02);
        ClockBound pastRest(h.clock, kStageSeconds, "past the rest");
        while (p.screen<RhythmModel>().resting() && pastRest.within())
            p.run(0.02);  // the rest ends by itself
    }
    p.run(1.0);  // round 2 ends with its twelfth beat
    ASSERT_EQ(p.session->phase(), AssessmentSession::Phase::result);
    p.finishAssessment();

    const std::vector<Json> rows = p.trialRows();
    ASSERT_EQ(rows.size(), 1u + 22u + 1u + 1u);
    for (int i = 1; i <= 22; ++i) {
        const Json& row = rows[static_cast<size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(row["subjectId"], "J1");
        EXPECT_EQ(row["round"], i <= 11 ? 1 : 2);
        EXPECT_EQ(row["correct"], true);
        EXPECT_EQ(row["onsetBasis"], "submit");
        EXPECT_NEAR(row["rtMs"].get<double>(), 50, 20);
    }
    ASSERT_TRUE(p.session->lastOutcome());
    EXPECT_TRUE(p.session->lastOutcome()->validity.usable);
}

} // namespace rhythmcontroller_test
