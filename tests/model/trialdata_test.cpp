/*
 * Checks how a trial recording is built up and what is written from it. A late tick and a render
 * latency are held as pending state until the next stamp takes them, so the order of the calls
 * decides which stamp they reach. Each stamp also adds its response time to a parallel list. The
 * remaining tests cover the statistics on short or degenerate lists and the names of the trial
 * kinds.
 */
#include "trialdata.h"
#include "recordjson.h"

#include <gtest/gtest.h>

#include <cmath>

namespace trialdata_test {

TEST(TrialData, EmptyValue)
{
    const TrialData d;
    EXPECT_TRUE(d.roundRTs.empty());
    EXPECT_TRUE(d.stamps.empty());
    EXPECT_EQ(d.totalTrials, 0);
    // Zero stands for no tick yet, which is why a first tick at uptime 1000.0 is not taken for a
    // gap of 1000 seconds.
    EXPECT_EQ(d.lastTickUptime, 0);
    EXPECT_FALSE(d.frameDropObserved);
    EXPECT_FALSE(d.pendingRenderLatencyMs);
}

// A drop needs a gap strictly above 2.5 intervals. At 50 ms the limit is 0.125 s, so 0.126 drops
// and 0.124 does not; at 20 ms it is 0.05 s.
TEST(TrialData, FrameDropWatchThreshold)
{
    struct Case { const char* name; double interval; double first; double second; bool drop; };
    const Case kCases[] = {
        {"first tick never drops", 0.05, 0.0, 0.0, false},
        {"gap 0.126 s at 50 ms", 0.05, 10.0, 10.126, true},
        {"gap exactly 2.5 intervals", 0.05, 10.0, 10.0 + 2.5 * 0.05, false},
        {"gap 0.124 s at 50 ms", 0.05, 10.0, 10.124, false},
        {"gap 0.051 s at 20 ms", 0.02, 10.0, 10.051, true},
        {"gap 0.049 s at 20 ms", 0.02, 10.0, 10.049, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TrialData d;
        if (c.first > 0)
            d.tick(c.first, c.interval);
        // The row with zeros skips the earlier tick and sends its single tick at 500.0, far from
        // zero, to show that the distance from the initial value does not count.
        d.tick(c.second > 0 ? c.second : 500.0, c.interval);
        EXPECT_EQ(d.frameDropObserved, c.drop);
    }
}

TEST(TrialData, FirstTickAfterALongPauseDoesNotDrop)
{
    TrialData d;
    d.tick(1000.0, 0.05);
    EXPECT_FALSE(d.frameDropObserved);
    EXPECT_EQ(d.lastTickUptime, 1000.0);
}

TEST(TrialData, LateTickReachesTheNextStampOnly)
{
    TrialData d;
    d.tick(1.0, 0.05);
    // A gap of 0.3 s against a limit of 0.125 s sets the flag.
    d.tick(1.3, 0.05);
    d.tick(1.35, 0.05);  // on time again: the flag stays until a stamp takes it
    EXPECT_TRUE(d.frameDropObserved);
    d.stamp(1.0, 1.36, true, 1, 360.0);
    d.stamp(1.4, 1.6, true, 1, 200.0);
    ASSERT_EQ(d.stamps.size(), 2u);
    EXPECT_TRUE(d.stamps[0].frameDrop);
    EXPECT_FALSE(d.stamps[1].frameDrop);
}

TEST(TrialData, RenderLatencyIsConsumedByOneStamp)
{
    TrialData d;
    d.setRenderLatency(14.2);
    // The onset is 1.0 plus the 14.2 ms of latency, and 1.3 minus 1.0142 gives the 285.8 ms. A
    // pending latency also turns the basis to frameAligned; without one it is submit.
    d.stamp(1.0142, 1.3, true, 1, 285.8);
    d.stamp(2.0, 2.3, false, 1, 300.0);
    ASSERT_EQ(d.stamps.size(), 2u);
    EXPECT_EQ(d.stamps[0].onsetBasis, "frameAligned");
    EXPECT_EQ(d.stamps[0].renderLatencyMs, 14.2);
    EXPECT_EQ(d.stamps[1].onsetBasis, "submit");
    EXPECT_FALSE(d.stamps[1].renderLatencyMs);
    EXPECT_FALSE(d.pendingRenderLatencyMs);

    const auto second = toJson(d.stamps[1]);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->contains("renderLatencyMs"));
    // value(): a key that is missing fails the check, where a const [] would read past the object.
    EXPECT_EQ(second->value("onsetBasis", Json()), "submit");
}

TEST(TrialData, ASecondLatencyReplacesTheFirst)
{
    TrialData d;
    d.setRenderLatency(10);
    // Pending latencies are neither queued nor added up: 10 then 16.5 gives 16.5.
    d.setRenderLatency(16.5);
    d.stamp(1, 2, std::nullopt, 3, std::nullopt);
    EXPECT_EQ(d.stamps[0].renderLatencyMs, 16.5);
    EXPECT_EQ(d.stamps[0].round, 3);
    EXPECT_FALSE(d.stamps[0].correct);
}

// A stamp carries its trial's response time, and the same time goes into trialRTs in the same
// step: an answer, a time-out and an anticipation each stay with their own stamp.
TEST(TrialData, AStampAndItsResponseTimeAreRecordedTogether)
{
    TrialData d;
    d.stamp(1.0, 1.31, true, 1, 310.0);
    // The uptimes are 1.6 s apart, yet no response time is stored: it is taken from the argument
    // and not worked out from the uptimes.
    d.stamp(2.0, 3.6, false, 1, std::nullopt);
    d.stamp(4.0, 4.06, false, 1, 60.0);
    ASSERT_EQ(d.stamps.size(), 3u);
    EXPECT_EQ(d.stamps[0].rtMs, 310.0);
    EXPECT_FALSE(d.stamps[1].rtMs);
    EXPECT_EQ(d.stamps[2].rtMs, 60.0);
    // The time-out keeps an empty place, so index i in this list belongs to stamp i.
    EXPECT_EQ(d.trialRTs, (std::vector<std::optional<double>>{310.0, std::nullopt, 60.0}));

    const auto timedOut = toJson(d.stamps[1]);
    ASSERT_TRUE(timedOut);
    EXPECT_FALSE(timedOut->contains("rtMs"));
    const auto answered = toJson(d.stamps[0]);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->value("rtMs", Json()), 310.0);
}

TEST(TaskStat, Statistics)
{
    EXPECT_TRUE(std::isnan(TaskStat::median({})));
    EXPECT_EQ(TaskStat::median({7}), 7);
    // Sorted, the list is 1, 2, 3, 10, and the median is the mean of the middle two.
    EXPECT_EQ(TaskStat::median({3, 1, 2, 10}), 2.5);
    EXPECT_EQ(TaskStat::median({5, 1, 3}), 3);

    EXPECT_EQ(TaskStat::sd({}), 0);
    EXPECT_EQ(TaskStat::sd({5}), 0);
    // The sample deviation: the mean is 5, the squares sum to 32, and 32 / 7 has the root 2.138.
    // Dividing by 8 would give 2.
    EXPECT_NEAR(TaskStat::sd({2, 4, 4, 4, 5, 5, 7, 9}), 2.138, 0.0005);
    // The same deviation, with none where sd says 0.
    EXPECT_FALSE(TaskStat::sdNoneBelowTwo({}));
    EXPECT_FALSE(TaskStat::sdNoneBelowTwo({5}));
    EXPECT_EQ(TaskStat::sdNoneBelowTwo({12, 12}), 0.0);
    EXPECT_EQ(TaskStat::sdNoneBelowTwo({2, 4, 4, 4, 5, 5, 7, 9}), TaskStat::sd({2, 4, 4, 4, 5, 5, 7, 9}));

    EXPECT_EQ(TaskStat::cv({}), 0);
    // The mean is 0 here, so the result is set to 0 and not divided.
    EXPECT_EQ(TaskStat::cv({-1, 1}), 0);
    EXPECT_NEAR(TaskStat::cv({2, 4}), 47.14, 0.005);
    // The sign follows the mean: 1.414 / -3 * 100.
    EXPECT_NEAR(TaskStat::cv({-2, -4}), -47.14, 0.005);
    EXPECT_EQ(TaskStat::cv({5}), 0);
}

TEST(TrialKind, CaseNamesInOrder)
{
    EXPECT_EQ(trialKindName(kind::Grid{25, true, 3}), "grid");
    EXPECT_EQ(trialKindName(kind::DotSelect{}), "dotSelect");
    EXPECT_EQ(trialKindName(kind::AudioPan{}), "audioPan");
    EXPECT_EQ(trialKindName(kind::DualTask{}), "dualTask");
    EXPECT_EQ(trialKindName(kind::Sat{}), "sat");
    EXPECT_EQ(trialKindName(kind::Derived{}), "derived");
    // Adding or removing a kind breaks this count.
    EXPECT_EQ(std::variant_size_v<TrialKind>, 15u);
}

} // namespace trialdata_test
