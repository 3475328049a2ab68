#include "gridcontroller.h"

#include "gridmodel.h"
#include "roundcycle.h"
#include "trialharness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace gridcontroller_test {

// One A1 screen from the screen table on fake ports, driven at the controller: presses at exact times.
struct GridRun {
    TrialHarness h;
    GridController* grid;

    explicit GridRun(GridParams params = {25, 3})
        : h("A1", kind::Grid{params.count, true, params.rounds}), grid(&h.model<GridModel>().controller())
    {
    }

    // Ticks every 0.05 s for the given time, as the timer would, each followed by its frame.
    void run(double seconds)
    {
        const double from = h.clock.now();
        const long ticks = std::lround(seconds / 0.05);
        for (long k = 1; k <= ticks; ++k) {
            h.clock.set(from + static_cast<double>(k) * 0.05);
            grid->tick();
            h.frames.presentFrame();
        }
    }
    // The screen's appearance, and the banner's button, each with the frame that shows the layout
    // at once.
    void start()
    {
        grid->start();
        h.frames.presentFrame();
    }
    void continueFromRest()
    {
        grid->roundCycle().continueNow();
        h.frames.presentFrame();
    }
    int cellOf(int number) const
    {
        const auto& v = grid->values();
        return static_cast<int>(std::find(v.begin(), v.end(), number) - v.begin());
    }
    // Presses the cell of the given number after the given pause.
    void pressNumber(int number, double after)
    {
        h.clock.advance(after);
        grid->press(cellOf(number), h.clock.now());
    }
    // Finds every remaining number, one each interval.
    void finishRound(double interval)
    {
        for (int k = 0; k < 1000 && !grid->roundCycle().resting() && !grid->finished(); ++k)
            pressNumber(grid->next(), interval);
    }
};

bool isPermutation(std::vector<int> values, int count)
{
    std::sort(values.begin(), values.end());
    for (int i = 0; i < count; ++i)
        if (values[static_cast<size_t>(i)] != i + 1)
            return false;
    return static_cast<int>(values.size()) == count;
}

// A candidate taps through all three rounds, with two wrong taps, and the subject is scored once.
TEST(GridController, ThreeRoundsWithRestsDeliverTheRecordingOnce)
{
    GridRun r;
    r.h.random.ints = {3, 7, 1, 0, 12, 5};
    r.start();
    EXPECT_EQ(r.grid->roundText(), "第 1/3 轮 · 目标 1");
    r.pressNumber(2, 0.4);                     // wrong: 1 comes first
    r.pressNumber(1, 0.4);
    r.grid->press(r.cellOf(1), r.h.clock.now()); // a found cell again: wrong
    r.finishRound(0.5);
    ASSERT_TRUE(r.grid->roundCycle().resting());
    EXPECT_EQ(r.grid->roundText(), "第 2/3 轮 · 目标 25");
    r.run(RoundRest::seconds);                 // the rest ends by itself
    ASSERT_FALSE(r.grid->roundCycle().resting());
    EXPECT_EQ(r.grid->roundText(), "第 2/3 轮 · 目标 1");
    r.finishRound(0.3);
    r.h.clock.advance(1.0);
    r.continueFromRest();                      // the banner's button
    r.finishRound(0.25);

    ASSERT_TRUE(r.grid->finished());
    EXPECT_EQ(r.h.finishes, 1);
    EXPECT_EQ(static_cast<int>(r.h.captured.size()), 1);
    const TrialData& d = r.grid->data();
    ASSERT_EQ(d.roundTimes.size(), 3u);
    EXPECT_NEAR(d.roundTimes[0], 0.8 + 24 * 0.5, 1e-9);
    EXPECT_NEAR(d.roundTimes[1], 25 * 0.3, 1e-9);
    EXPECT_NEAR(d.roundTimes[2], 25 * 0.25, 1e-9);
    ASSERT_EQ(d.steps.size(), 3u);
    EXPECT_EQ(d.steps[1], std::vector<double>{d.roundTimes[1]});
    EXPECT_EQ(d.totalTrials, 75);
    EXPECT_EQ(d.wrong, 2);
    EXPECT_EQ(d.trialRTs.size(), 77u);
    EXPECT_EQ(d.stamps.size(), 77u);
    EXPECT_EQ(d.sequenceSnapshots.size(), 3u);
    for (const auto& layout : d.sequenceSnapshots)
        EXPECT_TRUE(isPermutation(layout, 25));
    EXPECT_EQ(d.stamps[0].correct, false);
    EXPECT_EQ(d.stamps[2].correct, false);
    EXPECT_EQ(d.stamps.back().round, 3);
    EXPECT_EQ(d.stamps.back().onsetBasis, "submit");

    ASSERT_TRUE(r.h.outcome);
    EXPECT_EQ(r.h.outcome->subjectId, "A1");
    EXPECT_NEAR(*r.h.outcome->raw, 7.5, 1e-9);  // the median round
    EXPECT_EQ(r.h.outcome->display, "7.5 s");
    EXPECT_TRUE(r.h.outcome->validity.usable);
    EXPECT_EQ(r.h.rows.size(), 77u);
    EXPECT_EQ(r.h.rows[3].candidateId, r.h.context.candidate().id);

    // Nothing after the finish: no tick, press, button or interrupt reaches the recording.
    const TrialData before = r.grid->data();
    r.run(5.0);
    r.continueFromRest();
    r.grid->press(0, r.h.clock.now());
    r.grid->interrupt();
    EXPECT_EQ(r.h.finishes, 1);
    EXPECT_EQ(r.grid->data().stamps.size(), before.stamps.size());
    EXPECT_EQ(r.grid->data().sequenceSnapshots.size(), 3u);
}

TEST(GridController, ResponseTimesCountFromTheRoundStartAndTheLastTapGivesTheRoundTime)
{
    GridRun r({3, 2});
    r.start();
    const double start = r.h.clock.now();
    r.pressNumber(1, 1.2);
    r.pressNumber(2, 0.8);
    r.pressNumber(3, 0.5);
    const TrialData& d = r.grid->data();
    ASSERT_EQ(d.trialRTs.size(), 3u);
    EXPECT_NEAR(*d.trialRTs[0], 1200, 1e-6);
    EXPECT_NEAR(*d.trialRTs[1], 2000, 1e-6);
    EXPECT_NEAR(*d.trialRTs[2], 2500, 1e-6);
    ASSERT_EQ(d.roundTimes.size(), 1u);
    EXPECT_NEAR(d.roundTimes[0], 2.5, 1e-9);
    EXPECT_EQ(d.stamps[1].onsetUptime, start);
    EXPECT_EQ(d.stamps[1].responseUptime, start + 2.0);
    EXPECT_EQ(r.grid->restTitle(), "第 1 轮完成 · 2.5 s");
}

TEST(GridController, AWrongTapIsCountedAndChangesNothingElse)
{
    GridRun r({4, 1});
    r.start();
    r.pressNumber(1, 0.3);
    const int nextBefore = r.grid->next();
    const auto doneBefore = r.grid->done();
    r.pressNumber(3, 0.3);
    r.grid->press(r.cellOf(1), r.h.clock.now());
    EXPECT_EQ(r.grid->data().wrong, 2);
    EXPECT_EQ(r.grid->next(), nextBefore);
    EXPECT_EQ(r.grid->done(), doneBefore);
    EXPECT_EQ(r.grid->data().stamps.back().correct, false);
    EXPECT_FALSE(r.grid->finished());
}

TEST(GridController, RestEndsAtTheFirstTickThreeSecondsOnOrAtOnceByTheButton)
{
    GridRun r({2, 3});
    r.start();
    r.finishRound(0.5);
    ASSERT_TRUE(r.grid->roundCycle().resting());
    const double restStart = r.grid->roundCycle().restSince();
    EXPECT_EQ(restStart, r.h.clock.now());
    EXPECT_EQ(r.grid->restTitle(), "第 1 轮完成 · 1.0 s");
    r.h.clock.set(restStart + RoundRest::seconds - 0.01);
    r.grid->tick();
    EXPECT_TRUE(r.grid->roundCycle().resting());
    r.h.clock.set(restStart + RoundRest::seconds);
    r.grid->tick();
    EXPECT_FALSE(r.grid->roundCycle().resting());
    r.h.frames.presentFrame();
    EXPECT_EQ(r.grid->roundStart(), restStart + RoundRest::seconds);
    EXPECT_EQ(r.grid->data().sequenceSnapshots.size(), 2u);

    r.finishRound(0.5);
    ASSERT_TRUE(r.grid->roundCycle().resting());
    r.continueFromRest();
    r.run(4.0);
    EXPECT_EQ(r.grid->data().sequenceSnapshots.size(), 3u);
    EXPECT_EQ(r.grid->roundCycle().round(), 3);
}

TEST(GridController, PressesDuringARestAreNotTaken)
{
    GridRun r({2, 2});
    r.start();
    r.finishRound(0.5);
    ASSERT_TRUE(r.grid->roundCycle().resting());
    r.grid->press(0, r.h.clock.now());
    EXPECT_EQ(r.grid->data().stamps.size(), 2u);
    EXPECT_EQ(r.grid->data().wrong, 0);
}

TEST(GridController, TheClockRunsInTheRoundAndStandsStillDuringTheRest)
{
    GridRun r({2, 2});
    r.start();
    r.run(1.0);
    EXPECT_NEAR(r.grid->elapsed(), 1.0, 1e-9);
    r.finishRound(0.25);
    const double atEnd = r.grid->elapsed();
    r.run(1.0);
    EXPECT_EQ(r.grid->elapsed(), atEnd);
}

TEST(GridController, EachRoundShowsAFreshShuffleAndRecordsItAsShown)
{
    GridRun r({5, 2});
    // Fisher–Yates draws for i = 4 … 1: the first layout reverses nothing, the second rotates.
    r.h.random.ints = {4, 3, 2, 1, 0, 0, 0, 0};
    r.start();
    const std::vector<int> first = r.grid->values();
    EXPECT_EQ(r.grid->data().sequenceSnapshots.back(), first);
    r.finishRound(0.2);
    r.continueFromRest();
    const std::vector<int> second = r.grid->values();
    EXPECT_EQ(r.grid->data().sequenceSnapshots.back(), second);
    EXPECT_EQ(first, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(second, (std::vector<int>{2, 3, 4, 5, 1}));
    EXPECT_NE(first, second);
}

TEST(GridController, ALateTickMarksTheNextStampOnly)
{
    GridRun r({4, 1});
    r.start();
    r.h.clock.set(103.0);
    r.grid->tick();  // the first tick never marks, however late
    r.h.clock.set(103.125);
    r.grid->tick();  // exactly 2.5 intervals: not late
    r.pressNumber(1, 0.01);
    r.h.clock.set(103.2501);
    r.grid->tick();
    r.pressNumber(2, 0.01);
    r.pressNumber(3, 0.01);
    const auto& s = r.grid->data().stamps;
    ASSERT_EQ(s.size(), 3u);
    EXPECT_FALSE(s[0].frameDrop);
    EXPECT_TRUE(s[1].frameDrop);
    EXPECT_FALSE(s[2].frameDrop);
}

TEST(GridController, InterruptInRoundTwoGivesAnIncompleteOutcomeWithoutResults)
{
    GridRun r;
    int feedback = 0;
    r.h.feedback.setHandler([&](std::optional<bool>) { ++feedback; });
    r.start();
    r.finishRound(0.2);
    r.continueFromRest();
    r.pressNumber(1, 0.3);
    feedback = 0;
    r.grid->interrupt();

    EXPECT_TRUE(r.grid->finished());
    EXPECT_EQ(r.h.finishes, 1);
    EXPECT_EQ(static_cast<int>(r.h.captured.size()), 0);
    EXPECT_EQ(feedback, 0);
    ASSERT_TRUE(r.h.outcome);
    EXPECT_EQ(r.h.outcome->display, "未记全");
    EXPECT_EQ(r.h.outcome->detail, "本项中断，未记全");
    EXPECT_EQ(r.h.outcome->validity.reasons, std::vector<std::string>{"interrupted"});
    EXPECT_EQ(r.h.outcome->validity.validRounds, 0);
    EXPECT_EQ(r.h.outcome->validity.totalRounds, 3);
    EXPECT_FALSE(r.h.outcome->validity.usable);
    EXPECT_TRUE(r.h.rows.empty());
    r.grid->interrupt();
    r.run(1.0);
    EXPECT_EQ(r.h.finishes, 1);
}

// The layout reaches the screen 0.2 s after the round is laid out: times count from what was seen.
TEST(GridController, EachRoundRunsFromThePresentedFrameThatShowsItsLayout)
{
    GridRun r({2, 2});
    r.grid->start();
    const double laidOut = r.h.clock.now();
    r.h.clock.advance(0.2);
    r.h.frames.presentFrame();
    EXPECT_EQ(r.grid->roundStart(), laidOut + 0.2);
    r.pressNumber(1, 1.0);
    r.pressNumber(2, 0.5);
    const TrialData& d = r.grid->data();
    EXPECT_NEAR(*d.trialRTs[0], 1000, 1e-6);
    EXPECT_NEAR(d.roundTimes[0], 1.5, 1e-9);
    EXPECT_EQ(d.stamps[0].onsetUptime, laidOut + 0.2);
    // The grid's stamps keep their "submit" basis and carry no latency.
    EXPECT_EQ(d.stamps[0].onsetBasis, "submit");
    EXPECT_FALSE(d.stamps[0].renderLatencyMs);

    // Round 2: the frame that shows the new layout comes 30 ms after the button.
    r.grid->roundCycle().continueNow();
    const double second = r.h.clock.now();
    r.h.clock.advance(0.03);
    r.h.frames.presentFrame();
    r.pressNumber(1, 0.4);
    EXPECT_NEAR(*d.trialRTs.back(), 400, 1e-6);
    EXPECT_EQ(d.stamps.back().onsetUptime, second + 0.03);
}

// Started with its window (the running stage at launch): round 1's layout skips the window's first
// frame, whose time cannot be read, and the round runs from the frame after it. Later rounds are
// timed as before.
TEST(GridController, RoundOneOfAScreenStartedWithItsWindowRunsFromALaterFrame)
{
    GridRun r({2, 2});
    r.h.frames.openWindow();
    GridModel& model = r.h.model<GridModel>();
    model.start();
    EXPECT_TRUE(model.stimulusHeld());
    r.h.clock.advance(0.1);
    r.h.frames.presentFrame();  // the window's first, its layout left out
    EXPECT_FALSE(model.stimulusHeld());
    const double shown = r.h.clock.now();
    r.h.clock.advance(0.017);
    r.h.frames.presentFrame();
    EXPECT_EQ(r.grid->roundStart(), shown + 0.017);
    r.pressNumber(1, 1.0);
    r.pressNumber(2, 0.5);
    const TrialData& d = r.grid->data();
    EXPECT_NEAR(*d.trialRTs[0], 1000, 1e-6);
    EXPECT_NEAR(d.roundTimes[0], 1.5, 1e-9);
    EXPECT_EQ(d.stamps[0].onsetUptime, shown + 0.017);
    EXPECT_EQ(d.sequenceSnapshots.size(), 1u);

    r.grid->roundCycle().continueNow();
    EXPECT_FALSE(model.stimulusHeld());
    const double second = r.h.clock.now();
    r.h.clock.advance(0.03);
    r.h.frames.presentFrame();
    EXPECT_EQ(r.grid->roundStart(), second + 0.03);
}

// A late second press on the banner's button, once the round is under way, changes nothing.
TEST(GridController, TheRestButtonActsOnlyDuringTheRest)
{
    GridRun r({3, 3});
    r.start();
    r.continueFromRest();  // no rest yet
    EXPECT_EQ(r.grid->data().sequenceSnapshots.size(), 1u);
    r.finishRound(0.2);
    r.continueFromRest();
    const std::vector<int> layout = r.grid->values();
    r.pressNumber(1, 0.3);
    r.continueFromRest();  // pressed again in round 2
    EXPECT_EQ(r.grid->values(), layout);
    EXPECT_EQ(r.grid->next(), 2);
    EXPECT_EQ(r.grid->roundCycle().round(), 2);
    EXPECT_EQ(r.grid->data().sequenceSnapshots.size(), 2u);
    r.start();  // a second appearance
    EXPECT_EQ(r.grid->data().sequenceSnapshots.size(), 2u);
}

} // namespace gridcontroller_test
