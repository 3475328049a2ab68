/*
 * Checks that scheduled work runs once, by due time rather than call order, and not at all once it
 * is cancelled or its handle or scheduler is gone.
 */
#include "qtscheduler.h"

#include "testfiles.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qtscheduler_test {

TEST(QtScheduler, RunsWorkOnceInTimeOrder)
{
    QtScheduler scheduler;
    std::vector<int> order;
    // Requested first but due 30 ms after the other, so running in call order would give {2, 1}.
    ScheduledWork late = scheduler.schedule(0.03, [&] { order.push_back(2); });
    ScheduledWork early = scheduler.schedule(0.0, [&] { order.push_back(1); });
    EXPECT_TRUE(late.pending());
    spin(100);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_FALSE(late.pending());
    EXPECT_FALSE(early.pending());
}

TEST(QtScheduler, CancelledOrDroppedWorkNeverRuns)
{
    QtScheduler scheduler;
    int runs = 0;
    ScheduledWork cancelled = scheduler.schedule(0.0, [&] { ++runs; });
    cancelled.cancel();
    static_cast<void>(scheduler.schedule(0.0, [&] { ++runs; }));  // the handle goes at once
    {
        ScheduledWork scoped = scheduler.schedule(0.01, [&] { ++runs; });
    }
    spin(50);
    EXPECT_EQ(runs, 0);
}

TEST(QtScheduler, AGoneSchedulerRunsNothing)
{
    int runs = 0;
    // Declared outside the block so that it outlives the scheduler; otherwise the dropped handle
    // alone could keep runs at 0.
    ScheduledWork handle;
    {
        QtScheduler scheduler;
        handle = scheduler.schedule(0.0, [&] { ++runs; });
    }
    spin(30);
    EXPECT_EQ(runs, 0);
}

} // namespace qtscheduler_test
