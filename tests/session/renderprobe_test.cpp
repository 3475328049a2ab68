/*
 * Runs the render probe on a hand-driven clock, scheduler and display, so that each latency it
 * prints can be worked out beforehand. ProbeRig plays the surroundings: it moves time on, fires
 * the tick timer while the probe wants it, presents frames, and records the console lines and the
 * lit cells. A diagnosis goes through three groups of 30 samples, first on 4 buttons, then on 25
 * cells, then on 25 cells with the tick. The statistics' text lines are also tested alone.
 */
#include "fakeframes.h"
#include "manualscheduler.h"
#include "renderprobecontroller.h"
#include "renderprobestats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace renderprobe_test {

constexpr double kFrameSeconds = 0.016;

// A 62.5 Hz display, the probe's 50 ms timer while the probe wants it, and the console.
struct ProbeRig {
    FakeClock clock{100.0};
    ManualScheduler scheduler{clock};
    FakeFrames frames{clock};
    RenderProbeController probe{{clock, scheduler, frames, frames}};
    std::vector<std::string> lines;
    std::vector<int> litCells;  // each change of the highlighted cell
    bool timerOn = false;
    double nextTickAt = 0;

    ProbeRig()
    {
        probe.onConsoleLine = [this](const std::string& l) { lines.push_back(l); };
        probe.onTickTimer = [this](bool on) {
            timerOn = on;
            nextTickAt = clock.now() + RenderProbeController::kTickSeconds;
        };
        // A change notice can come without a new cell, so equal neighbours are stored once. No
        // sample is lost by this, as two samples in a row light different cells.
        probe.onChanged = [this] {
            if (litCells.empty() || litCells.back() != probe.active())
                litCells.push_back(probe.active());
        };
    }

    void frame()
    {
        // Time and due jobs come first, then ticks, then the frame, so a submission made in this
        // step is timed by the frame that ends it.
        scheduler.advance(kFrameSeconds);
        // The next tick is counted from the last due time and not from now, so lateness does not
        // add up. With frames every 16 ms, the ticks due at 50 and 100 ms fire at 64 and 112 ms.
        while (timerOn && clock.now() >= nextTickAt) {
            probe.timerFired();
            nextTickAt += RenderProbeController::kTickSeconds;
        }
        frames.presentFrame();
    }

    // Frames until the diagnosis is over; false if it never ends.
    bool runToEnd()
    {
        // The diagnosis starts in a queued job, so running() may still be false here. Without this
        // first frame the loop could end before anything began.
        frame();
        for (int i = 0; i < 10000 && probe.running(); ++i)
            frame();
        return !probe.running();
    }

    std::vector<std::string> linesStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (l.rfind(prefix, 0) == 0)
                out.push_back(l);
        return out;
    }
};

// The screen is opened: the diagnosis runs by itself and prints every sample and statistic.
TEST(RenderProbeController, OneDiagnosisPrintsItsLinesInOrder)
{
    ProbeRig rig;
    rig.probe.appear();
    EXPECT_TRUE(rig.lines.empty());  // the diagnosis starts as a job of its own
    ASSERT_TRUE(rig.runToEnd());

    const auto& lines = rig.lines;
    ASSERT_EQ(lines.size(), 99u);
    EXPECT_EQ(lines.front(), "[RenderProbe] === 开始 · 每组 30 样本 ===");
    // The first submission comes 60 ms after the start, between the frames at 100.048 and 100.064,
    // and so waits just 4 ms. Each later one is made at a frame and waits a full 16 ms, which puts
    // number 30 at 100.064 + 28 * 0.016 = 100.512.
    EXPECT_EQ(lines[1], "[RenderProbe] light #01 submit=100.060 latency=4.00ms");
    EXPECT_EQ(lines[2], "[RenderProbe] light #02 submit=100.064 latency=16.00ms");
    EXPECT_EQ(lines[30], "[RenderProbe] light #30 submit=100.512 latency=16.00ms");
    // The frames from 100.016 to 100.528 are 33, with 32 intervals between them.
    EXPECT_EQ(lines[31], "[RenderProbe] FRAME 间隔·4按钮 frames=32 mean=16.0 max=16.0 drop>25ms=0");
    // The short first sample pulls the mean down: (4 + 29 * 16) / 30 = 15.6.
    EXPECT_EQ(lines[32], "[RenderProbe] STAT 轻负载·4按钮 n=30 mean=15.6 p50=16.0 p95=16.0 max=16.0 ms");
    EXPECT_EQ(lines[33].rfind("[RenderProbe] heavy #01 ", 0), 0u);
    EXPECT_EQ(lines[63].rfind("[RenderProbe] FRAME 间隔·25格 frames=", 0), 0u);
    EXPECT_EQ(lines[64].rfind("[RenderProbe] STAT 重负载·25格 n=30 ", 0), 0u);
    EXPECT_EQ(lines[65].rfind("[RenderProbe] tick #01 ", 0), 0u);
    EXPECT_EQ(lines[95].rfind("[RenderProbe] FRAME 间隔·25格+tick frames=", 0), 0u);
    EXPECT_EQ(lines[96].rfind("[RenderProbe] STAT 25格+50ms tick n=30 ", 0), 0u);
    EXPECT_EQ(lines[97], "[RenderProbe] STAT 生产FrameOnsetClock对齐量 n=1 latency=16.0 ms");
    EXPECT_EQ(lines.back(), "[RenderProbe] === 结束 ===");

    // The summary repeats the printed statistics without their console prefix: a FRAME and a STAT
    // entry for each group, then the aligned clock.
    const std::vector<std::string> expectedSummary = {
        lines[31].substr(std::string("[RenderProbe] FRAME ").size()),
        lines[32].substr(std::string("[RenderProbe] STAT ").size()),
        lines[63].substr(std::string("[RenderProbe] FRAME ").size()),
        lines[64].substr(std::string("[RenderProbe] STAT ").size()),
        lines[95].substr(std::string("[RenderProbe] FRAME ").size()),
        lines[96].substr(std::string("[RenderProbe] STAT ").size()),
        "生产FrameOnsetClock对齐量 n=1 latency=16.0 ms",
    };
    EXPECT_EQ(rig.probe.summary(), expectedSummary);
    EXPECT_EQ(rig.probe.line(), "待机 · 点击开始渲染延迟诊断");
    EXPECT_EQ(rig.probe.gridCount(), 25);
    EXPECT_EQ(rig.probe.active(), -1);
    EXPECT_EQ(rig.frames.pendingCount(), 0u);
}

// A display whose frame carries a stamp from before the submission: the sample prints the
// negative latency as measured, and the statistics take it as it is.
TEST(RenderProbeController, AFrameStampedBeforeItsSubmissionGivesANegativeSample)
{
    ProbeRig rig;
    rig.probe.appear();
    rig.scheduler.advance(0.1);  // the start job and the settle time: the first submission waits
    ASSERT_EQ(rig.frames.pendingCount(), 1u);
    // The clock already stands at 100.1, but the frame is given a stamp 2 ms before the submission
    // at 100.060.
    rig.frames.presentFrame(100.058);
    ASSERT_EQ(rig.lines.size(), 2u);
    EXPECT_EQ(rig.lines[1], "[RenderProbe] light #01 submit=100.060 latency=-2.00ms");

    ASSERT_TRUE(rig.runToEnd());
    // The negative sample counts in full: (-2 + 29 * 16) / 30 = 15.4. Cut off at zero it would
    // give 15.5.
    EXPECT_EQ(rig.lines[32], "[RenderProbe] STAT 轻负载·4按钮 n=30 mean=15.4 p50=16.0 p95=16.0 max=16.0 ms");
}

// The screen opens with its window, whose first frame comes 0.1 s later and cannot be timed: the
// first sample waits for it and is taken from a frame after it.
TEST(RenderProbeController, TheFirstSampleWaitsForTheWindowsFirstFrame)
{
    ProbeRig rig;
    rig.frames.openWindow();
    rig.probe.appear();
    rig.scheduler.advance(0.1);  // the start job and the settle time
    ASSERT_EQ(rig.lines.size(), 1u);
    // No cell is lit yet, because the submission is held back until the window has shown its first
    // frame.
    EXPECT_EQ(rig.probe.active(), -1);
    rig.frames.presentFrame();  // the window's first
    EXPECT_EQ(rig.lines.size(), 1u);
    EXPECT_EQ(rig.probe.active(), 0);
    rig.scheduler.advance(0.016);
    rig.frames.presentFrame();
    ASSERT_EQ(rig.lines.size(), 2u);
    // The submission time is that of the window's first frame, 100.100, and not the end of the
    // settle time at 100.060.
    EXPECT_EQ(rig.lines[1], "[RenderProbe] light #01 submit=100.100 latency=16.00ms");
}

TEST(RenderProbeController, CellsLightInTurnAndGoDarkAfterEachGroup)
{
    ProbeRig rig;
    rig.probe.appear();
    ASSERT_TRUE(rig.runToEnd());

    std::vector<int> expected;
    // With 4 buttons the 30 samples go round seven times and end on cell 1; with 25 cells they
    // wrap once and end on cell 4. The -1 after each group is the dark state.
    for (int group = 0; group < 3; ++group) {
        const int cells = group == 0 ? 4 : 25;
        for (int i = 0; i < 30; ++i)
            expected.push_back(i % cells);
        expected.push_back(-1);
    }
    ASSERT_FALSE(rig.litCells.empty());
    // The first notice arrives before any cell is lit, so this entry is left out of the comparison
    // below.
    EXPECT_EQ(rig.litCells.front(), -1);
    EXPECT_EQ(std::vector<int>(rig.litCells.begin() + 1, rig.litCells.end()), expected);
}

TEST(RenderProbeController, TheTickRunsOnlyInTheTickGroupAndKeepsItsCount)
{
    ProbeRig rig;
    std::vector<bool> timer;
    // This replaces the rig's own handler, so it has to keep timerOn and nextTickAt up to date as
    // well; otherwise frame() would fire no ticks.
    rig.probe.onTickTimer = [&](bool on) {
        timer.push_back(on);
        rig.timerOn = on;
        rig.nextTickAt = rig.clock.now() + RenderProbeController::kTickSeconds;
    };
    rig.probe.appear();
    ASSERT_TRUE(rig.runToEnd());
    EXPECT_EQ(timer, (std::vector<bool>{true, false}));
    const int afterFirst = rig.probe.tickValue();
    // That makes about 540 ms, or some ten ticks of 50 ms, so the bound leaves room.
    EXPECT_GT(afterFirst, 5);  // 60 ms settle and 30 frames of 16 ms

    rig.probe.start();
    ASSERT_TRUE(rig.runToEnd());
    // The count goes on from the first diagnosis, while the summary below is replaced: it has 7
    // entries again, not 14.
    EXPECT_GT(rig.probe.tickValue(), afterFirst + 5);
    EXPECT_EQ(rig.linesStartingWith("[RenderProbe] === 开始").size(), 2u);
    EXPECT_EQ(rig.probe.summary().size(), 7u);
}

TEST(RenderProbeController, StartingWhileADiagnosisRunsDoesNothing)
{
    ProbeRig rig;
    rig.probe.appear();
    // Ten frames are 160 ms, past the settle time and well inside the first group.
    for (int i = 0; i < 10; ++i)
        rig.frame();
    ASSERT_TRUE(rig.probe.running());
    rig.probe.start();
    rig.probe.run();
    ASSERT_TRUE(rig.runToEnd());
    // A second diagnosis, or a restarted one, would have printed more than the 99 lines of one
    // run.
    EXPECT_EQ(rig.lines.size(), 99u);
}

TEST(RenderProbeController, LeavingTheScreenEndsTheDiagnosisQuietly)
{
    ProbeRig rig;
    rig.probe.appear();
    for (int i = 0; i < 10; ++i)
        rig.frame();
    const size_t printed = rig.lines.size();
    const long frames = rig.probe.frameCount();
    rig.probe.disappear();
    for (int i = 0; i < 100; ++i)
        rig.frame();
    // After another 1.6 seconds there is still no new line, not even the closing one, and no frame
    // request or job is left behind.
    EXPECT_EQ(rig.lines.size(), printed);
    EXPECT_FALSE(rig.probe.running());
    EXPECT_EQ(rig.probe.frameCount(), frames);
    EXPECT_FALSE(rig.frames.observed());
    EXPECT_EQ(rig.frames.pendingCount(), 0u);
    EXPECT_EQ(rig.scheduler.pendingCount(), 0u);
}

TEST(RenderProbeStats, LatencyLine)
{
    // The values 1 to 30 arrive out of order, so the percentiles hold only if the function sorts.
    // The middle one is the 16th smallest value, not the 15.5 between the two middle ones, and p95
    // is the 29th.
    std::vector<double> values(30);
    std::iota(values.begin(), values.end(), 1.0);
    std::shuffle(values.begin(), values.end(), std::mt19937(7));
    EXPECT_EQ(RenderProbeStats::latencyLine("轻负载·4按钮", values),
              "轻负载·4按钮 n=30 mean=15.5 p50=16.0 p95=29.0 max=30.0 ms");
    EXPECT_EQ(RenderProbeStats::latencyLine("x", {2.0, 1.0}), "x n=2 mean=1.5 p50=2.0 p95=2.0 max=2.0 ms");
    // Without samples there is no mean or maximum to print, so no line is made at all.
    EXPECT_EQ(RenderProbeStats::latencyLine("x", {}), std::nullopt);
}

TEST(RenderProbeStats, FrameLineCountsDropsAboveTwentyFiveMilliseconds)
{
    // The mean is 66.8 / 3, shown as 22.3, and only 33.4 lies above the limit. An interval of
    // exactly 25 ms does not count as a drop.
    EXPECT_EQ(RenderProbeStats::frameLine("间隔·4按钮", {16.7, 16.7, 33.4}),
              "间隔·4按钮 frames=3 mean=22.3 max=33.4 drop>25ms=1");
    EXPECT_EQ(RenderProbeStats::frameLine("x", {25.0, 25.0}), "x frames=2 mean=25.0 max=25.0 drop>25ms=0");
    EXPECT_EQ(RenderProbeStats::frameLine("x", {}), std::nullopt);
}

TEST(RenderProbeStats, SampleLinesAndCellLabels)
{
    // The number is padded to two digits, the submission is rounded to three decimals of a second
    // and the latency to two decimals of a millisecond.
    EXPECT_EQ(RenderProbeStats::sampleLine("tick", 7, 1234.56789, 16.666), "tick #07 submit=1234.568 latency=16.67ms");
    EXPECT_EQ(RenderProbeStats::sampleLine("heavy", 30, 0.5, 0), "heavy #30 submit=0.500 latency=0.00ms");
    // The label depends on the size of the grid: four cells carry arrows, while 25 cells carry
    // their index plus one.
    const std::vector<std::string> arrows = {RenderProbeStats::cellLabel(0, 4), RenderProbeStats::cellLabel(1, 4),
                                             RenderProbeStats::cellLabel(2, 4), RenderProbeStats::cellLabel(3, 4)};
    EXPECT_EQ(arrows, (std::vector<std::string>{"←", "↑", "→", "↓"}));
    EXPECT_EQ(RenderProbeStats::cellLabel(0, 25), "1");
    EXPECT_EQ(RenderProbeStats::cellLabel(24, 25), "25");
}

} // namespace renderprobe_test
