// One stimulus in a Qt Quick window on an X server the caller started with -fbdir, timed by the
// app's frame-onset clock while that server is held: it is stopped as the stimulus's frame has
// been drawn and before the frame leaves for it, and let go once the clock has reported the frame,
// or after a second if the clock waits for the server. The frame cannot be in the server's
// framebuffer before the server runs again, so a report that comes sooner names a moment before
// the pixels. The renderer is Qt Quick's own choice from the environment (QT_QUICK_BACKEND,
// QSG_RENDER_LOOP). tests/app/platform/quickframeclock_test.cpp runs it.
//
//   frameonsetprobe <framebuffer file> <server process id>
//
// Prints "key value" lines: renderer (software, OpenGL, other), loop (basic: frames on the main
// thread; threaded), held (1 once the server was stopped during the stimulus's frame), onset (the
// reported onset on the monotonic clock), released (when the server was let go), shownAtReport (1
// when the framebuffer held the stimulus as the report came), shownAt (the first poll of the
// framebuffer that saw it). Exits 0 when it got that far.
#include "clock.h"
#include "quickframeclock.h"
#include "swapwatch.h"
#include "xvfbframebuffer.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <signal.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr std::uint32_t kDark = 0x000000;
constexpr std::uint32_t kLit = 0xffffff;

// Whether the process is stopped (its state in /proc is T).
bool stopped(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'T';
}

// Waits until the frame clock has reported (then at once) or a second has passed, and lets the
// server go.
class Release {
public:
    explicit Release(pid_t server) : m_server(server) {}

    // False when the server did not stop (then it runs on).
    bool hold()
    {
        if (::kill(m_server, SIGSTOP) != 0)
            return false;
        const double until = monotonic() + 5;
        while (!stopped(m_server)) {
            if (monotonic() > until) {
                ::kill(m_server, SIGCONT);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        m_thread = std::thread([this] {
            std::unique_lock<std::mutex> lock(m_lock);
            m_reported.wait_for(lock, std::chrono::seconds(1), [this] { return m_reportIn; });
            releasedAt = monotonic();
            ::kill(m_server, SIGCONT);
        });
        return true;
    }

    void reportIn()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_reportIn = true;
        }
        m_reported.notify_all();
    }

    // After the report: the server runs again.
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    double releasedAt = 0;

private:
    pid_t m_server;
    std::mutex m_lock;
    std::condition_variable m_reported;
    bool m_reportIn = false;
    std::thread m_thread;
};

bool waitFor(const std::function<bool()>& done, double seconds)
{
    const double until = monotonic() + seconds;
    while (!done()) {
        if (monotonic() > until)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: frameonsetprobe <framebuffer file> <server process id>\n");
        return 2;
    }
    const char* framebuffer = argv[1];
    const pid_t server = static_cast<pid_t>(std::atoll(argv[2]));
    QGuiApplication app(argc, argv);

    QQuickWindow window;
    window.setFlags(Qt::FramelessWindowHint);
    window.setGeometry(0, 0, 160, 120);
    window.setColor(Qt::black);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nRectangle { width: 160; height: 120; color: \"black\" }", QUrl());
    std::unique_ptr<QQuickItem> face(qobject_cast<QQuickItem*>(component.create()));
    if (!face) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    face->setParentItem(window.contentItem());

    // Connected before the clock's own: they run first, on the thread that renders.
    Release release(server);
    std::atomic<bool> armed{false};    // the stimulus is set; the next frame synchronised holds it
    std::atomic<bool> holding{false};  // this frame holds it
    std::atomic<bool> tried{false};
    std::atomic<bool> held{false};
    QObject::connect(
        &window, &QQuickWindow::beforeSynchronizing, &window,
        [&] {
            if (armed && !tried)
                holding = true;
        },
        Qt::DirectConnection);
    QObject::connect(
        &window, &QQuickWindow::afterRendering, &window,
        [&] {
            if (holding && !tried) {
                tried = true;
                held = release.hold();
            }
        },
        Qt::DirectConnection);
    const SwapWatch swaps(window);

    const SystemClock uptime;
    QuickFrameClock clock(uptime);
    clock.setWindow(&window);
    window.show();

    // Settled: frames presented and the dark face in the framebuffer.
    FramebufferPixel pixel;
    const auto presented = [&] {
        window.update();
        return swaps.swapped() >= 3;
    };
    if (!waitFor(presented, 30) || !pixel.open(framebuffer, 80, 60)
        || !waitFor([&] { return pixel.read() == kDark; }, 30)) {
        std::fprintf(stderr, "the window did not show\n");
        return 1;
    }
    ScheduledWork settle = clock.schedule([](double) {});
    waitFor([&] { return !settle.pending(); }, 30);

    // The first poll that sees the stimulus, from beside.
    std::atomic<bool> polling{true};
    std::atomic<double> shownAt{0};
    std::thread poller([&] {
        while (polling) {
            const double t = monotonic();
            if (pixel.read() == kLit) {
                shownAt = t;
                return;
            }
            std::this_thread::yield();
        }
    });

    double onset = 0;
    bool reported = false;
    bool shownAtReport = false;
    face->setProperty("color", QColor(Qt::white));
    const double askedAt = uptime.now();
    armed = true;
    ScheduledWork stimulus = clock.scheduleFrom(askedAt, [&](double seconds) {
        shownAtReport = pixel.read() == kLit;
        onset = askedAt + seconds;
        reported = true;
        release.reportIn();
    });
    const bool in = waitFor([&] { return reported; }, 30);
    release.reportIn();
    release.join();
    waitFor([&] { return shownAt > 0; }, 10);
    polling = false;
    poller.join();
    if (!in) {
        std::fprintf(stderr, "the frame was never reported\n");
        return 1;
    }

    const QSGRendererInterface::GraphicsApi api = window.rendererInterface()->graphicsApi();
    std::printf("renderer %s\n", api == QSGRendererInterface::Software ? "software"
                                 : api == QSGRendererInterface::OpenGL ? "OpenGL"
                                                                       : "other");
    std::printf("loop %s\n", swaps.onMainThread() ? "basic" : "threaded");
    std::printf("held %d\n", held ? 1 : 0);
    std::printf("onset %.6f\n", onset);
    std::printf("released %.6f\n", release.releasedAt);
    std::printf("shownAtReport %d\n", shownAtReport ? 1 : 0);
    std::printf("shownAt %.6f\n", shownAt.load());
    std::fflush(stdout);
    // Hidden before it goes, as a window the app closes: Qt's threaded software loop can wait for
    // ever for its render thread when a window still shown is destroyed.
    window.hide();
    waitFor([] { return false; }, 0.1);
    return 0;
}
