/*
 * Checks which screen and tick interval each subject gets, what the rest banner says, and how a
 * press gets its time. Most tests drive a real screen model through TrialHarness, whose clock
 * moves only when a test advances it, so texts and times can be compared with fixed values. A
 * press carries its event stamp in milliseconds, and its time comes out in seconds as the
 * responseUptime of a stamp in TrialData. The last test calls PressTime directly with clocks of
 * its own.
 */
#include "trialscreens.h"

#include "gridmodel.h"
#include "presstime.h"
#include "trialharness.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

namespace trialscreens_test {

TEST(GenericTrialView, EverySubjectGetsItsScreenAndTick)
{
    const std::map<std::string, std::pair<const char*, double>> kExpected = {
        {"A1", {"grid", 0.05}},         {"A2", {"visualSearch", 0.05}}, {"B1", {"reaction", 0.05}},
        {"B2", {"reaction", 0.05}},     {"C1", {"tracking", 0.05}},     {"C2", {"tracking", 0.05}},
        {"D1", {"dotSelect", 0.05}},    {"D2", {"dualTask", 0.02}},     {"E1", {"reaction", 0.05}},
        {"E2", {"sat", 0.02}},          {"F1", {"sequence", 0.05}},     {"F2", {"board", 0.05}},
        {"G1", {"pattern", 0.05}},      {"H2", {"interference", 0.02}}, {"J1", {"rhythm", 0.02}},
        {"L1", {"rotation", 0.05}},     {"M1", {"audioPan", 0.05}},     {"N1", {"bimanual", 0.02}},
    };
    const auto plugins = SubjectCatalog::plugins();
    // The loop walks only the plugins, so an expected subject that disappeared would go unnoticed
    // without this count. A new id makes at() throw below.
    ASSERT_EQ(plugins.size(), kExpected.size());
    for (const PluginPtr& p : plugins) {
        SCOPED_TRACE(p->id());
        const auto& spec = dynamic_cast<const MetaBackedPlugin&>(*p).spec();
        const ScreenRow& row = screenRow(screenFor(spec.kind));
        EXPECT_EQ(row.name, kExpected.at(p->id()).first);
        EXPECT_EQ(row.tickSeconds, kExpected.at(p->id()).second);
        // The running screen ticks at its row's interval.
        TrialHarness h(p->id());
        // Rounded, since a product such as 0.05 * 1000 need not be exact in floating point; 0.05 s
        // must give 50 ms.
        EXPECT_EQ(h.screen->tickIntervalMs(), std::lround(*row.tickSeconds * 1000));
    }
    EXPECT_EQ(screenRow(screenFor(kind::Derived{})).tickSeconds, std::nullopt);
    // The same kind type leads to different screens: these values give the visual search, while
    // Grid{1, true, 2} below runs on GridModel.
    EXPECT_EQ(screenFor(kind::Grid{16, false, 8}), TrialScreen::visualSearch);
}

TEST(GenericTrialView, TheTableNamesEachScreensViewAndTheModelNamesTheSame)
{
    for (const ScreenRow& row : screenTable()) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_TRUE(std::string(row.view).ends_with("TrialView"));
        EXPECT_NE(row.make, nullptr);
    }
    TrialHarness grid("A1");
    EXPECT_EQ(grid.screen->view(), "GridTrialView");
    EXPECT_EQ(grid.screen->kicker(), "科目 A1 · VIS");
    EXPECT_EQ(grid.screen->hint(), "按 1 → 25 顺序点击。点错不中断，只记录错点数。");
}

TEST(TrialScreenModel, TheRestBannerTextsComeFromTheRestItself)
{
    EXPECT_EQ(TrialScreenModel::restNotice(), "3 秒后自动进入下一轮");
    // One cell and two rounds: a single press on cell 0 completes round 1, and a round remains, so
    // the model rests instead of finishing.
    TrialHarness h("A1", kind::Grid{1, true, 2});
    h.start();
    auto& grid = h.model<GridModel>();
    grid.press(0, h.eventMs());
    ASSERT_TRUE(grid.resting());
    EXPECT_EQ(grid.nextRound(), 2);
    EXPECT_EQ(grid.goTitle(), "进入第 2 轮 →");
}

TEST(GridModel, APressIsTimedByItsEventAndTheTimerTicksPrecisely)
{
    TrialHarness h("A1");
    auto& grid = h.model<GridModel>();
    EXPECT_EQ(grid.labels().size(), 25);
    EXPECT_EQ(grid.labels()[4], "5");  // before the first layout, index + 1
    QSignalSpy labels(&grid, &GridModel::labelsChanged);
    QSignalSpy found(&grid, &GridModel::foundChanged);
    h.start();
    EXPECT_TRUE(grid.ticking());
    EXPECT_EQ(grid.roundText(), "第 1/3 轮 · 目标 1");
    EXPECT_GE(labels.count(), 1);

    // The press went down at 100.734 s; the model hears of it 12 ms later, on a busy thread.
    const int cellOfOne = static_cast<int>(grid.labels().indexOf("1"));
    h.clock.advance(0.734);
    // Taken before the clock moves on, so the stamp stays at 100734 ms while the press arrives at
    // 100.746 s.
    const double eventMs = h.eventMs();
    h.clock.advance(0.012);
    grid.press(cellOfOne, eventMs);
    // A reference, so the stamp of the second press shows up here too.
    const TrialData& d = h.data();
    ASSERT_EQ(d.stamps.size(), 1u);
    // The stamp has whole milliseconds, so the middle of its millisecond is used: 100.734 +
    // 0.0005.
    EXPECT_NEAR(d.stamps[0].responseUptime, 100.7345, 1e-9);
    EXPECT_TRUE(grid.found()[cellOfOne].toBool());
    EXPECT_EQ(found.count(), 1);
    EXPECT_EQ(grid.roundText(), "第 1/3 轮 · 目标 2");

    // An accessibility press has no event time of its own: the clock as it arrives.
    const int cellOfTwo = static_cast<int>(grid.labels().indexOf("2"));
    grid.press(cellOfTwo, -1);
    EXPECT_EQ(d.stamps.back().responseUptime, h.clock.now());

    // The clock reaches 100.946 s, 0.946 s after the start; the text shows one decimal.
    h.clock.advance(0.2);
    grid.tick();
    EXPECT_EQ(grid.elapsedText(), "00:00.9");
    grid.interrupt();
    EXPECT_TRUE(grid.finished());
    EXPECT_FALSE(grid.ticking());
}

TEST(PressTime, AnEventStampCountsOnlyWhenItCanBeOnTheMonotonicClock)
{
    // The 0.4 ms beyond 5000.250 matter: the middle of that millisecond, 5000.2505, would lie
    // after now, so the first case expects now itself.
    constexpr double kNow = 5000.2504;  // uptime, seconds
    struct Case {
        const char* name;
        double eventMs;
        double expected;
    };
    const Case kCases[] = {
        {"the same millisecond: never later than now", 5000250, kNow},
        {"3 ms old: the middle of its millisecond", 5000247, 5000.2475},
        {"1 s old: the oldest taken", 4999250, 4999.2505},
        {"older than the event loop holds it", 4999249, kNow},
        {"in the future", 5000260, kNow},
        {"on another clock (since the process began)", 1234, kNow},
        {"no stamp", -1, kNow},
        // An X server stamps 32 bits of milliseconds: 2^32 + 5000247 is the same 3 ms old stamp.
        {"32-bit wrap", 4294967296.0 + 5000247, 5000.2475},
    };
    FakeClock clock(kNow);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(PressTime::of(c.eventMs, clock), c.expected, 1e-9);
    }
    // Past 49.7 days the uptime itself no longer fits 32 bits of milliseconds; a 32-bit stamp
    // of an event 1 ms ago (10 009) still counts as 1 ms old.
    const FakeClock late(4294977.3061);
    // Now is 4294977306 ms, which less 2^32 leaves 10010, so the stamp is 1 ms old. The tolerance
    // is wider because doubles of this size are nearly 1e-9 apart.
    EXPECT_NEAR(PressTime::of(10009, late), 4294977.3055, 1e-6);
}

} // namespace trialscreens_test
