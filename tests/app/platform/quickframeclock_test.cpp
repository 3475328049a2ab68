#include "quickframeclock.h"

#include "clock.h"
#include "privatexserver.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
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

// The renderers Qt Quick can take on X, as the environment chooses them: its own choice (OpenGL
// where the display has it), the software renderer a machine without working OpenGL gets, and that
// renderer's threaded loop.
struct Renderer {
    const char* name;
    const char* backend;  // QT_QUICK_BACKEND, empty for Qt's own choice
    const char* loop;     // QSG_RENDER_LOOP, empty for Qt's own choice
    const char* expectedRenderer;  // what the probe must find itself on, empty for any
    const char* expectedLoop;
};

// A stimulus's frame is reported only once its pixels are in the X server's framebuffer, on every
// renderer. The probe (frameonsetprobe.cpp) stops the server as the stimulus's frame has been
// drawn, before the frame leaves for it, and lets it go once the clock has reported the frame or,
// if the clock waits for the server, after a second: no pixel of the frame can be in before the
// server runs again, and the framebuffer itself is read as the report comes.
TEST(QuickFrameClock, ReportsAFrameOnlyOnceTheXServerHasItsPixels)
{
    const Renderer renderers[] = {
        {"Qt's own choice", "", "", "", ""},
        {"software", "software", "", "software", "basic"},
        {"software, threaded loop", "software", "threaded", "software", "threaded"},
    };
    for (const Renderer& renderer : renderers) {
        SCOPED_TRACE(renderer.name);
        QTemporaryDir screen;
        ASSERT_TRUE(screen.isValid());
        PrivateXServer server(screen.path());
        if (!server.failure().isEmpty())
            GTEST_SKIP() << server.failure().toStdString();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), server.display());
        environment.remove(QStringLiteral("QT_QUICK_BACKEND"));
        environment.remove(QStringLiteral("QSG_RENDER_LOOP"));
        if (*renderer.backend)
            environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QString::fromLatin1(renderer.backend));
        if (*renderer.loop)
            environment.insert(QStringLiteral("QSG_RENDER_LOOP"), QString::fromLatin1(renderer.loop));
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(PINEWICK_FRAME_ONSET_PROBE),
                    {screen.path() + QStringLiteral("/Xvfb_screen0"), QString::number(server.processId())});
        // The test's time-out ends a probe that hangs.
        ASSERT_TRUE(probe.waitForFinished(-1));
        const QString errors = QString::fromUtf8(probe.readAllStandardError());
        ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit) << errors.toStdString();
        ASSERT_EQ(probe.exitCode(), 0) << errors.toStdString();
        std::map<std::string, std::string> found;
        for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const qsizetype space = line.indexOf(QLatin1Char(' '));
            if (space > 0)
                found[line.left(space).toStdString()] = line.mid(space + 1).toStdString();
        }
        const std::string seen = "renderer " + found["renderer"] + ", loop " + found["loop"];
        if (*renderer.expectedRenderer) {
            ASSERT_EQ(found["renderer"], renderer.expectedRenderer) << seen;
            ASSERT_EQ(found["loop"], renderer.expectedLoop) << seen;
        }
        ASSERT_EQ(found["held"], "1") << seen;

        const double onset = std::stod(found["onset"]);
        const double released = std::stod(found["released"]);
        const double shownAt = std::stod(found["shownAt"]);
        const std::string times = seen + "; onset " + std::to_string((onset - released) * 1000.0) +
                                  " ms after the server was let go, the framebuffer showed the stimulus " +
                                  std::to_string((shownAt - released) * 1000.0) + " ms after";
        EXPECT_GT(onset, released) << times;
        EXPECT_EQ(found["shownAtReport"], "1") << times;
    }
}

} // namespace quickframeclock_test
