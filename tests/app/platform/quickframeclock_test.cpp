#include "quickframeclock.h"

#include "clock.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quickframeclock_test {

std::unique_ptr<QQuickWindow> shownWindow()
{
    auto window = std::make_unique<QQuickWindow>();
    window->resize(120, 80);
    window->show();
    return window;
}

TEST(QuickFrameClock, ReportsAScheduledRequestOnceFromARealFrame)
{
    auto window = shownWindow();
    const SystemClock uptime;
    QuickFrameClock clock(uptime);
    clock.setWindow(window.get());

    std::vector<double> reports;
    ScheduledWork work = clock.schedule([&](double s) { reports.push_back(s); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !reports.empty(); }, 5000));

    // Further frames of the unchanged scene report nothing more.
    std::vector<double> frames;
    ScheduledWork watch = clock.observe([&](double at) { frames.push_back(at); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames.size() >= 3; }, 5000));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_GE(reports[0], 0.0);
    EXPECT_LT(reports[0], 5.0);
    EXPECT_FALSE(work.pending());
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST(QuickFrameClock, ACancelledRequestReportsNothing)
{
    auto window = shownWindow();
    const SystemClock uptime;
    QuickFrameClock clock(uptime);
    clock.setWindow(window.get());

    int cancelledReports = 0;
    int keptReports = 0;
    ScheduledWork cancelled = clock.schedule([&](double) { ++cancelledReports; });
    ScheduledWork kept = clock.schedule([&](double) { ++keptReports; });
    cancelled.cancel();
    EXPECT_TRUE(QTest::qWaitFor([&] { return keptReports == 1; }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(cancelledReports, 0);
}

TEST(QuickFrameClock, OutlivedByItsWindowAndOutlivingIt)
{
    int reports = 0;
    const SystemClock uptime;
    {
        auto window = shownWindow();
        auto clock = std::make_unique<QuickFrameClock>(uptime);
        clock->setWindow(window.get());
        ScheduledWork work = clock->schedule([&](double) { ++reports; });
        window.reset();
        ScheduledWork later = clock->schedule([&](double) { ++reports; });
        EXPECT_EQ(clock->window(), nullptr);
    }
    {
        auto window = shownWindow();
        auto clock = std::make_unique<QuickFrameClock>(uptime);
        clock->setWindow(window.get());
        ScheduledWork work = clock->schedule([&](double) { ++reports; });
        clock.reset();
        // Frames already queued for the gone clock are dropped, not delivered to freed memory.
        QTest::qWait(100);
    }
    EXPECT_EQ(reports, 0);
}

// A window's first frame is stamped when its swap returns, well after its pixels: the clock says
// the window presents only once that frame is in, and again only after a hidden window's next one.
TEST(QuickFrameClock, KnowsWhetherItsWindowHasPresentedAFrame)
{
    const SystemClock uptime;
    QuickFrameClock clock(uptime);
    EXPECT_FALSE(clock.windowPresented());  // no window yet

    auto window = std::make_unique<QQuickWindow>();
    window->resize(120, 80);
    clock.setWindow(window.get());
    std::vector<bool> presentedWhenReported;
    ScheduledWork first = clock.schedule([&](double) { presentedWhenReported.push_back(clock.windowPresented()); });
    EXPECT_FALSE(clock.windowPresented());
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presentedWhenReported.empty(); }, 5000));
    // Already so as the first frame reports: a stimulus claimed then shows in the next frame.
    EXPECT_EQ(presentedWhenReported, std::vector<bool>{true});
    EXPECT_TRUE(clock.windowPresented());

    window->hide();
    EXPECT_FALSE(clock.windowPresented());
    window->show();
    ScheduledWork again = clock.schedule([&](double) { presentedWhenReported.push_back(clock.windowPresented()); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return presentedWhenReported.size() == 2; }, 5000));
    EXPECT_TRUE(clock.windowPresented());

    // Another window has presented nothing yet, and a gone one presents nothing.
    auto other = shownWindow();
    clock.setWindow(other.get());
    EXPECT_FALSE(clock.windowPresented());
    ScheduledWork third = clock.schedule([](double) {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock.windowPresented(); }, 5000));
    other.reset();
    EXPECT_FALSE(clock.windowPresented());
}

// A frame report of the window watched before, still on its way when the clock is given another
// window, says nothing of the new one: it presents only once a frame of its own is in.
TEST(QuickFrameClock, AReportOfTheWindowWatchedBeforeSaysNothingOfTheNewOne)
{
    const SystemClock uptime;
    QuickFrameClock clock(uptime);
    auto before = shownWindow();
    auto next = shownWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(next.get()));
    clock.setWindow(before.get());

    // As the first window's frame is swapped its report is queued for the main thread; the clock
    // moves to the other window before that report is handled.
    bool moved = false;
    bool onMainThread = false;
    QObject::connect(
        before.get(), &QQuickWindow::frameSwapped, before.get(),
        [&] {
            if (moved)
                return;
            moved = true;
            onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            if (onMainThread)
                clock.setWindow(next.get());
        },
        Qt::DirectConnection);
    std::vector<bool> presentedWhenReported;
    ScheduledWork first = clock.schedule([&](double) { presentedWhenReported.push_back(clock.windowPresented()); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return moved; }, 5000));
    if (!onMainThread)
        GTEST_SKIP() << "frames are swapped on a render thread here";
    ASSERT_EQ(clock.window(), next.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presentedWhenReported.empty(); }, 5000));
    // The request the first window's frame held is reported by that frame, which is not one of
    // the new window's.
    EXPECT_EQ(presentedWhenReported, std::vector<bool>{false});

    // The new window's own frames count.
    ScheduledWork second = clock.schedule([&](double) { presentedWhenReported.push_back(clock.windowPresented()); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return presentedWhenReported.size() == 2; }, 5000));
    EXPECT_TRUE(clock.windowPresented());
}

} // namespace quickframeclock_test
