/*
 * Checks how the delay from submitting a stimulus to the frame that shows it is measured. A
 * request gets its submission time and a callback; presenting a frame reports the difference, in
 * seconds, for the requests which that frame holds. The ScheduledWork handle keeps a request
 * alive, so tests hold on to it for as long as the report is wanted.
 */
#include "fakeframes.h"
#include "frameonsetclock.h"

#include <gtest/gtest.h>

#include <vector>

namespace frameonsetclock_test {

struct Reports {
    std::vector<double> seconds;
    // The callback points at this object, so a Reports must outlive the work it was handed to.
    FrameOnsetClock::OnPresent sink()
    {
        return [this](double s) { seconds.push_back(s); };
    }
};

TEST(FrameOnsetQueue, ReportsEachRequestOnceFromTheFrameThatHoldsIt)
{
    FrameOnsetQueue queue;
    Reports first, second;
    ScheduledWork a = queue.add(10.0, first.sink());
    const std::uint64_t heldByFrame = queue.newest();
    ScheduledWork b = queue.add(10.004, second.sink());  // after that frame was synchronised

    // The first report is 10.016 - 10.0 = 0.016. The second request was also submitted before
    // 10.016, but it is newer than heldByFrame, so it waits: the marker decides, not the time. Its
    // report comes from the next frame, as 10.033 - 10.004 = 0.029.
    queue.present(10.016, heldByFrame);
    ASSERT_EQ(first.seconds.size(), 1u);
    EXPECT_NEAR(first.seconds[0], 0.016, 1e-12);
    EXPECT_TRUE(second.seconds.empty());
    EXPECT_FALSE(a.pending());
    EXPECT_TRUE(b.pending());

    queue.present(10.033, queue.newest());
    queue.present(10.050, queue.newest());  // the frame signal again: nothing left to report
    EXPECT_EQ(first.seconds.size(), 1u);
    ASSERT_EQ(second.seconds.size(), 1u);
    EXPECT_NEAR(second.seconds[0], 0.029, 1e-12);
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST(FrameOnsetQueue, AFrameStampedBeforeTheSubmissionReportsZero)
{
    FrameOnsetQueue queue;
    Reports reports;
    ScheduledWork work = queue.add(5.0, reports.sink());
    // The plain difference is 4.99 - 5.0 = -0.01; a delay is never reported as negative, so it
    // becomes 0.
    queue.present(4.99, queue.newest());
    EXPECT_EQ(reports.seconds, std::vector<double>{0.0});
}

TEST(FrameOnsetQueue, AReportForAStimulusThatIsOverIsDropped)
{
    FrameOnsetQueue queue;
    Reports cancelled, dropped, kept;
    ScheduledWork a = queue.add(1.0, cancelled.sink());
    a.cancel();
    { ScheduledWork gone = queue.add(1.0, dropped.sink()); }
    // One request was cancelled and another lost its handle at the end of a scope. Both leave the
    // queue at once, before a frame comes, so one is pending.
    ScheduledWork c = queue.add(1.0, kept.sink());
    EXPECT_EQ(queue.pendingCount(), 1u);

    queue.present(1.02, queue.newest());
    EXPECT_TRUE(cancelled.seconds.empty());
    EXPECT_TRUE(dropped.seconds.empty());
    EXPECT_EQ(kept.seconds.size(), 1u);
}

TEST(FrameOnsetQueue, AReportMayEndAnotherOrStartTheNext)
{
    FrameOnsetQueue queue;
    Reports second, next;
    // Both handles are declared before the callback that captures them by reference. b is filled
    // in after a is queued, which works because the callback runs no earlier than present().
    ScheduledWork b;
    ScheduledWork n;
    ScheduledWork a = queue.add(1.0, [&](double) {
        b.cancel();
        n = queue.add(1.1, next.sink());
    });
    b = queue.add(1.0, second.sink());

    // The queue changes while it is reporting: a's callback cancels b before b's turn and adds n.
    // The next frame then reports n as 1.12 - 1.1 = 0.02.
    queue.present(1.016, queue.newest());
    EXPECT_TRUE(second.seconds.empty());
    EXPECT_TRUE(next.seconds.empty());  // made after the frame: it waits for the next one
    queue.present(1.12, queue.newest());
    ASSERT_EQ(next.seconds.size(), 1u);
    EXPECT_NEAR(next.seconds[0], 0.02, 1e-12);
}

TEST(FakeFrames, MeasuresFromSubmissionToTheNextPresentedFrame)
{
    FakeClock clock(100.0);
    FakeFrames frames(clock);
    Reports reports;
    std::vector<double> ms;
    std::vector<double> frameTimes;
    ScheduledWork watch = frames.observe([&](double at) { frameTimes.push_back(at); });
    ScheduledWork a = frames.schedule(reports.sink());
    ScheduledWork b = frames.scheduleMs([&](double v) { ms.push_back(v); });

    // The clock moves 0.0125 s before the first frame, giving 0.0125 in one report and 12.5 in the
    // millisecond one. The second frame adds no report, but the observer hears both.
    clock.advance(0.0125);
    frames.presentFrame();
    frames.presentFrame();
    EXPECT_EQ(reports.seconds.size(), 1u);
    EXPECT_NEAR(reports.seconds.at(0), 0.0125, 1e-9);
    ASSERT_EQ(ms.size(), 1u);
    EXPECT_NEAR(ms[0], 12.5, 1e-6);
    EXPECT_EQ(frameTimes.size(), 2u);

    watch.cancel();
    frames.presentFrame();
    EXPECT_EQ(frameTimes.size(), 2u);
    EXPECT_FALSE(frames.observed());
}

} // namespace frameonsetclock_test
