#include "gridcontroller.h"

#include "assessmentcontext.h"
#include "eventbus.h"
#include "fakeclock.h"
#include "fakeframes.h"
#include "manualscheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

const CandidateRef kCandidate{"C-261215-4321", Date{788000000.0}};

const MetaBackedPlugin& a1()
{
    static const PluginPtr plugin = [] {
        for (const PluginPtr& p : SubjectCatalog::plugins())
            if (p->id() == "A1")
                return p;
        return PluginPtr{};
    }();
    return dynamic_cast<const MetaBackedPlugin&>(*plugin);
}

// One A1 screen on a fake clock, with what it handed back.
struct GridRun {
    FakeClock clock{100.0};
    ManualScheduler scheduler{clock};
    ScriptedRandom random;
    FakeFrames frames{clock};
    TrialFeedbackPort feedback;
    AssessmentContext context{kCandidate, DeviceProfile{}, nullptr, clock};
    int finishes = 0;
    std::optional<SubjectOutcome> outcome;
    std::vector<TaskResult> rows;
    int captures = 0;
    std::unique_ptr<GridController> grid;

    explicit GridRun(GridParams params = {25, 3})
    {
        context.setCaptureSink([this](const std::string&, const CaptureComponents&) { ++captures; });
        GenericTrialView view = a1().makeView(context, [this](const SubjectOutcome& o, const std::vector<TaskResult>& r) {
            ++finishes;
            outcome = o;
            rows = r;
        });
        grid = std::make_unique<GridController>(TrialPorts{clock, scheduler, random, frames, feedback}, std::move(view), params);
    }

    // Ticks every 0.05 s for the given time, as the timer would.
    void run(double seconds)
    {
        const double from = clock.now();
        const long ticks = std::lround(seconds / 0.05);
        for (long k = 1; k <= ticks; ++k) {
            clock.set(from + static_cast<double>(k) * 0.05);
            grid->tick();
        }
    }
    int cellOf(int number) const
    {
        const auto& v = grid->values();
        return static_cast<int>(std::find(v.begin(), v.end(), number) - v.begin());
    }
    // Presses the cell of the given number after the given pause.
    void pressNumber(int number, double after)
    {
        clock.advance(after);
        grid->press(cellOf(number), clock.now());
    }
    // Finds every remaining number, one each interval.
    void finishRound(double interval)
    {
        while (!grid->gap() && !grid->finished())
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

} // namespace

// A candidate taps through all three rounds, with two wrong taps, and the subject is scored once.
TEST(GridController, ThreeRoundsWithRestsDeliverTheRecordingOnce)
{
    GridRun r;
    r.random.ints = {3, 7, 1, 0, 12, 5};
    r.grid->start();
    EXPECT_EQ(r.grid->roundText(), "第 1/3 轮 · 目标 1");
    r.pressNumber(2, 0.4);                     // wrong: 1 comes first
    r.pressNumber(1, 0.4);
    r.grid->press(r.cellOf(1), r.clock.now()); // a found cell again: wrong
    r.finishRound(0.5);
    ASSERT_TRUE(r.grid->gap());
    EXPECT_EQ(r.grid->roundText(), "第 2/3 轮 · 目标 25");
    r.run(3.0);                                // the rest ends by itself
    ASSERT_FALSE(r.grid->gap());
    EXPECT_EQ(r.grid->roundText(), "第 2/3 轮 · 目标 1");
    r.finishRound(0.3);
    r.clock.advance(1.0);
    r.grid->startRound();                      // the banner's button
    r.finishRound(0.25);

    ASSERT_TRUE(r.grid->finished());
    EXPECT_EQ(r.finishes, 1);
    EXPECT_EQ(r.captures, 1);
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

    ASSERT_TRUE(r.outcome);
    EXPECT_EQ(r.outcome->subjectId, "A1");
    EXPECT_NEAR(*r.outcome->raw, 7.5, 1e-9);  // the median round
    EXPECT_EQ(r.outcome->display, "7.5 s");
    EXPECT_TRUE(r.outcome->validity.usable);
    EXPECT_EQ(r.rows.size(), 77u);
    EXPECT_EQ(r.rows[3].candidateId, kCandidate.id);

    // Nothing after the finish: no tick, press, button or interrupt reaches the recording.
    const TrialData before = r.grid->data();
    r.run(5.0);
    r.grid->startRound();
    r.grid->press(0, r.clock.now());
    r.grid->interrupt();
    EXPECT_EQ(r.finishes, 1);
    EXPECT_EQ(r.grid->data().stamps.size(), before.stamps.size());
    EXPECT_EQ(r.grid->data().sequenceSnapshots.size(), 3u);
}

TEST(GridController, ResponseTimesCountFromTheRoundStartAndTheLastTapGivesTheRoundTime)
{
    GridRun r({3, 2});
    r.grid->start();
    const double start = r.clock.now();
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
    r.grid->start();
    r.pressNumber(1, 0.3);
    const int nextBefore = r.grid->next();
    const auto doneBefore = r.grid->done();
    r.pressNumber(3, 0.3);
    r.grid->press(r.cellOf(1), r.clock.now());
    EXPECT_EQ(r.grid->data().wrong, 2);
    EXPECT_EQ(r.grid->next(), nextBefore);
    EXPECT_EQ(r.grid->done(), doneBefore);
    EXPECT_EQ(r.grid->data().stamps.back().correct, false);
    EXPECT_FALSE(r.grid->finished());
}

TEST(GridController, RestEndsAtTheFirstTickThreeSecondsOnOrAtOnceByTheButton)
{
    GridRun r({2, 3});
    r.grid->start();
    r.finishRound(0.5);
    ASSERT_TRUE(r.grid->gap());
    const double restStart = r.grid->gapSince();
    EXPECT_EQ(restStart, r.clock.now());
    EXPECT_EQ(r.grid->restTitle(), "第 1 轮完成 · 1.0 s");
    r.clock.set(restStart + 2.99);
    r.grid->tick();
    EXPECT_TRUE(r.grid->gap());
    r.clock.set(restStart + 3.0);
    r.grid->tick();
    EXPECT_FALSE(r.grid->gap());
    EXPECT_EQ(r.grid->roundStart(), restStart + 3.0);
    EXPECT_EQ(r.grid->data().sequenceSnapshots.size(), 2u);

    r.finishRound(0.5);
    ASSERT_TRUE(r.grid->gap());
    r.grid->startRound();
    r.run(4.0);
    EXPECT_EQ(r.grid->data().sequenceSnapshots.size(), 3u);
    EXPECT_EQ(r.grid->round(), 3);
}

TEST(GridController, PressesDuringARestAreNotTaken)
{
    GridRun r({2, 2});
    r.grid->start();
    r.finishRound(0.5);
    ASSERT_TRUE(r.grid->gap());
    r.grid->press(0, r.clock.now());
    EXPECT_EQ(r.grid->data().stamps.size(), 2u);
    EXPECT_EQ(r.grid->data().wrong, 0);
}

TEST(GridController, TheClockRunsInTheRoundAndStandsStillDuringTheRest)
{
    GridRun r({2, 2});
    r.grid->start();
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
    r.random.ints = {4, 3, 2, 1, 0, 0, 0, 0};
    r.grid->start();
    const std::vector<int> first = r.grid->values();
    EXPECT_EQ(r.grid->data().sequenceSnapshots.back(), first);
    r.finishRound(0.2);
    r.grid->startRound();
    const std::vector<int> second = r.grid->values();
    EXPECT_EQ(r.grid->data().sequenceSnapshots.back(), second);
    EXPECT_EQ(first, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(second, (std::vector<int>{2, 3, 4, 5, 1}));
    EXPECT_NE(first, second);
}

TEST(GridController, ALateTickMarksTheNextStampOnly)
{
    GridRun r({4, 1});
    r.grid->start();
    r.clock.set(103.0);
    r.grid->tick();  // the first tick never marks, however late
    r.clock.set(103.125);
    r.grid->tick();  // exactly 2.5 intervals: not late
    r.pressNumber(1, 0.01);
    r.clock.set(103.2501);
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
    r.feedback.setHandler([&](std::optional<bool>) { ++feedback; });
    r.grid->start();
    r.finishRound(0.2);
    r.grid->startRound();
    r.pressNumber(1, 0.3);
    feedback = 0;
    r.grid->interrupt();

    EXPECT_TRUE(r.grid->finished());
    EXPECT_EQ(r.finishes, 1);
    EXPECT_EQ(r.captures, 0);
    EXPECT_EQ(feedback, 0);
    ASSERT_TRUE(r.outcome);
    EXPECT_EQ(r.outcome->display, "未记全");
    EXPECT_EQ(r.outcome->detail, "本项中断，未记全");
    EXPECT_EQ(r.outcome->validity.reasons, std::vector<std::string>{"interrupted"});
    EXPECT_EQ(r.outcome->validity.validRounds, 0);
    EXPECT_EQ(r.outcome->validity.totalRounds, 3);
    EXPECT_FALSE(r.outcome->validity.usable);
    EXPECT_TRUE(r.rows.empty());
    r.grid->interrupt();
    r.run(1.0);
    EXPECT_EQ(r.finishes, 1);
}
