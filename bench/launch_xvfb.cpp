// The first round of a screen that opens a window, end to end under Xvfb. Each launch is a fresh
// process that makes the screen and starts it before its window is shown, as the running stage
// does at start-up (--stage=running): the grid (A1), whose first layout is due with the window's
// first frame, or the reaction screen (B2). The true onset of each layout or stimulus is read from
// the display's framebuffer, the presses are injected with XTest at known times on the monotonic
// clock, and the recorded response times are compared with the true ones, round 1 apart from the
// rest. bench/launch_xvfb.sh starts the server and runs it.
//
//   launch_xvfb <framebuffer file> [grid launches] [reaction launches]
//   launch_xvfb --one grid|reaction <framebuffer file>   (one launch, lines for the first form)
#include "designsingletons.h"
#include "gridmodel.h"
#include "palette.h"
#include "reactionmodel.h"
#include "realtrialports.h"
#include "trialscreens.h"
#include "xvfbframebuffer.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

Q_IMPORT_QML_PLUGIN(Pinewick_TrialsPlugin)
Q_IMPORT_QML_PLUGIN(Pinewick_DesignPlugin)

namespace {

constexpr int kReactionTrials = 6;

struct Press {
    int round = 1;
    double onset = 0;    // the first poll that saw the layout or stimulus in the framebuffer
    double pressed = 0;  // just before the press was sent
};

// The first frames of the window on the monotonic clock, from the render thread.
struct FrameTimes {
    static constexpr int kKept = 4;
    std::atomic<int> synced{0};
    std::atomic<int> rendered{0};
    std::atomic<int> swapped{0};
    double syncAt[kKept] = {};
    double renderedAt[kKept] = {};
    double swappedAt[kKept] = {};

    // Counts one frame and, among the first, keeps its time; returns the frame's index.
    static int note(std::atomic<int>& count, double (&at)[kKept])
    {
        const int k = count++;
        if (k < kKept)
            at[k] = monotonic();
        return k;
    }
};

// Between two polls of the framebuffer. Under a real-time policy (chrt, for figures on a busy
// machine) a spinning poll would be throttled by the kernel, so it sleeps 20 us; otherwise it only
// yields.
void pollPause()
{
    static const bool realtime = sched_getscheduler(0) == SCHED_FIFO || sched_getscheduler(0) == SCHED_RR;
    if (realtime)
        sleepUntil(monotonic() + 20e-6);
    else
        std::this_thread::yield();
}

QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    if (!item || item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* f = findItem(child, name))
            return f;
    return nullptr;
}

QPoint globalOf(QQuickItem* item, double x, double y)
{
    return item->mapToGlobal(QPointF(x, y)).toPoint();
}

// One launch: the screen made and started, then its window shown; lines on standard output.
int launchOnce(int argc, char** argv, bool grid, const char* fbPath)
{
    QGuiApplication app(argc, argv);
    DesignSingletons design;
    const ds::Palette palette = ds::Palette::forScheme(ds::Scheme::dark);
    const std::uint32_t field = palette.field.rgb() & 0x00ffffff;
    const std::uint32_t lit = palette.brand.rgb() & 0x00ffffff;

    RealTrialPorts real;
    std::vector<TaskResult> rows;
    bool finished = false;
    GenericTrialView view = real.view(grid ? "A1" : "B2", [&](const SubjectOutcome&, const std::vector<TaskResult>& r) {
        rows = r;
        finished = true;
    });
    if (!grid)
        view.spec.kind = kind::Reaction{1, 1, kReactionTrials, false};
    std::unique_ptr<TrialScreenModel> screen(makeTrialScreen(view, real.ports()));

    // The grid's layout as the participant needs it: the cell of each number, kept current.
    std::mutex layoutLock;
    std::vector<int> cellOf;
    auto keepLayout = [&] {
        const auto* g = qobject_cast<GridModel*>(screen.get());
        std::lock_guard<std::mutex> guard(layoutLock);
        cellOf.assign(g->controller().values().size() + 1, -1);
        for (size_t cell = 0; cell < g->controller().values().size(); ++cell)
            cellOf[static_cast<size_t>(g->controller().values()[cell])] = static_cast<int>(cell);
    };
    if (grid)
        QObject::connect(qobject_cast<GridModel*>(screen.get()), &GridModel::labelsChanged, screen.get(), keepLayout);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQuickWindow window;
    window.setFlags(Qt::FramelessWindowHint);
    window.setGeometry(0, 0, 800, 700);
    window.setColor(Qt::black);

    // Where to look and where to press, taken when the first frame is synchronised (laid out, the
    // main thread waiting): nothing of the window can be on screen before it.
    std::atomic<bool> placed{false};
    QPoint probe;
    std::vector<QPoint> aims;
    FrameTimes times;
    QQuickItem* rootItem = nullptr;
    QObject::connect(
        &window, &QQuickWindow::beforeSynchronizing, &window,
        [&] {
            if (FrameTimes::note(times.synced, times.syncAt) != 0)
                return;
            if (grid) {
                for (int cell = 0; cell < 25; ++cell) {
                    QQuickItem* c = findItem(rootItem, QStringLiteral("cell%1").arg(cell));
                    if (!c)
                        return;
                    if (cell == 0)
                        probe = globalOf(c, 4, c->height() / 2);
                    aims.push_back(globalOf(c, c->width() / 2, c->height() / 2));
                }
            } else {
                QQuickItem* face = findItem(findItem(rootItem, QStringLiteral("target0")), QStringLiteral("face"));
                if (!face)
                    return;
                probe = globalOf(face, 10, face->height() / 2);
                aims.push_back(globalOf(face, face->width() / 2, face->height() / 2));
            }
            placed = true;
        },
        Qt::DirectConnection);
    QObject::connect(
        &window, &QQuickWindow::afterRendering, &window, [&] { FrameTimes::note(times.rendered, times.renderedAt); },
        Qt::DirectConnection);
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, [&] { FrameTimes::note(times.swapped, times.swappedAt); },
        Qt::DirectConnection);

    // Loading the view starts the screen, as the running page's view does.
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Pinewick/Trials/GenericTrialView.qml")));
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
        {{QStringLiteral("screenModel"), QVariant::fromValue(screen.get())}, {QStringLiteral("width"), 800}})));
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    rootItem = root.get();
    root->setParentItem(window.contentItem());
    root->setHeight(700);
    if (grid)
        keepLayout();

    std::vector<Press> truth;
    std::atomic<bool> stop{false};
    std::atomic<bool> lost{false};
    std::thread participant([&] {
        Display* display = XOpenDisplay(nullptr);
        if (!display) {
            lost = true;
            return;
        }
        while (!placed && !stop)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        FramebufferPixel pixel;
        if (stop || !pixel.open(fbPath, probe.x(), probe.y())) {
            lost = true;
            XCloseDisplay(display);
            return;
        }
        const std::uint32_t shown = grid ? field : lit;
        std::mt19937 engine(static_cast<unsigned>(monotonic() * 1000));
        std::uniform_real_distribution<double> delay(0.18, 0.32);
        const int rounds = grid ? 3 : kReactionTrials;
        for (int round = 1; round <= rounds && !stop; ++round) {
            // Not yet shown (the screen before this window, a found cell, the rest, unlit), then the
            // first poll that sees it.
            while (!stop && pixel.read() == shown)
                pollPause();
            double onset = 0;
            while (!stop) {
                const double t = monotonic();
                if (pixel.read() == shown) {
                    onset = t;
                    break;
                }
                pollPause();
            }
            if (stop)
                break;
            std::vector<QPoint> order;
            if (grid) {
                std::lock_guard<std::mutex> guard(layoutLock);
                for (int number = 1; number <= 25; ++number)
                    order.push_back(aims[static_cast<size_t>(cellOf[static_cast<size_t>(number)])]);
            } else {
                order.push_back(aims[0]);
            }
            double at = onset;
            for (const QPoint& aim : order) {
                at += delay(engine);
                XTestFakeMotionEvent(display, DefaultScreen(display), aim.x(), aim.y(), CurrentTime);
                XSync(display, False);
                sleepUntil(at);
                Press p;
                p.round = grid ? round : 1;
                p.onset = onset;
                p.pressed = monotonic();
                XTestFakeButtonEvent(display, 1, True, CurrentTime);
                XSync(display, False);
                XTestFakeButtonEvent(display, 1, False, CurrentTime);
                XSync(display, False);
                truth.push_back(p);
            }
        }
        XCloseDisplay(display);
    });

    real.frames.setWindow(&window);
    window.show();
    const double giveUp = monotonic() + 60;
    while (!finished && !lost && monotonic() < giveUp)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    stop = true;
    participant.join();
    if (!finished) {
        std::fprintf(stderr, "the screen did not finish\n");
        return 1;
    }
    if (rows.size() != truth.size()) {
        std::fprintf(stderr, "%zu rows for %zu presses\n", rows.size(), truth.size());
        return 1;
    }

    const char* name = grid ? "grid" : "reaction";
    for (size_t i = 0; i < rows.size(); ++i) {
        const TaskResult& r = rows[i];
        const Press& t = truth[i];
        if (!r.rtMs || r.correct != true)
            continue;
        // The reaction screen's "round" here is its trial: the first is the launch's first stimulus.
        const int round = grid ? r.round : static_cast<int>(i) + 1;
        std::printf("tap %s %d %.4f %.4f %.4f\n", name, round, *r.rtMs - (t.pressed - t.onset) * 1000.0,
                    (r.stimulusOnsetUptime - t.onset) * 1000.0, (r.responseUptime - t.pressed) * 1000.0);
    }
    if (grid) {
        // A round's time against the true one: its last press from its onset.
        const std::vector<double>& roundTimes = screen->controller().data().roundTimes;
        for (size_t k = 0; k < roundTimes.size(); ++k) {
            double last = 0;
            double onset = 0;
            for (const Press& t : truth)
                if (t.round == static_cast<int>(k) + 1) {
                    last = t.pressed;
                    onset = t.onset;
                }
            std::printf("roundtime %s %zu %.4f\n", name, k + 1, (roundTimes[k] - (last - onset)) * 1000.0);
        }
    }
    const int kept = std::min(FrameTimes::kKept, times.swapped.load());
    for (int k = 0; k < kept; ++k)
        std::printf("frame %s %d %.4f %.4f\n", name, k + 1, (times.swappedAt[k] - times.renderedAt[k]) * 1000.0,
                    (times.swappedAt[k] - times.syncAt[k]) * 1000.0);
    std::fflush(stdout);
    return 0;
}

struct Figures {
    std::map<std::string, std::vector<double>> lists;
    void add(const std::string& name, double v) { lists[name].push_back(v); }
    void print(const std::string& name) const
    {
        auto it = lists.find(name);
        ::print(name.c_str(), it == lists.end() ? std::vector<double>{} : it->second);
    }
};

// Runs the launches one after another and sums up their lines.
int launchAll(const char* fbPath, int gridLaunches, int reactionLaunches)
{
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 1;
    Figures f;
    // The grid's recorded onset against the framebuffer's, per round: round 1, then rounds 2-3.
    std::vector<double> perRound[2];
    int failed = 0;
    auto run = [&](const char* screen) {
        const std::string command = std::string("'") + self + "' --one " + screen + " '" + fbPath + "'";
        FILE* child = popen(command.c_str(), "r");
        if (!child) {
            ++failed;
            return;
        }
        char line[512];
        int lastRound = 0;
        while (std::fgets(line, sizeof line, child)) {
            char kind[16] = {}, which[16] = {};
            int round = 0;
            double a = 0, b = 0, c = 0;
            const int got = std::sscanf(line, "%15s %15s %d %lf %lf %lf", kind, which, &round, &a, &b, &c);
            const std::string w = which;
            const std::string first = round == 1 ? (w == "grid" ? " round 1" : " trial 1") :
                                                   (w == "grid" ? " rounds 2-3" : " trials 2-6");
            if (got >= 6 && std::strcmp(kind, "tap") == 0) {
                // One onset per round: the first tap's.
                if (w == "grid" && round != lastRound)
                    perRound[round == 1 ? 0 : 1].push_back(b);
                lastRound = round;
                f.add(w + first + ": rt - true rt", a);
                f.add(w + first + ": onset - fb onset", b);
                f.add(w + ": response - press sent", c);
            } else if (got >= 4 && std::strcmp(kind, "roundtime") == 0) {
                f.add(w + first + ": round time - true", a);
            } else if (got >= 5 && std::strcmp(kind, "frame") == 0 && round <= 2) {
                f.add(w + " frame " + std::to_string(round) + ": swap call", a);
                f.add(w + " frame " + std::to_string(round) + ": sync to swapped", b);
            }
        }
        if (pclose(child) != 0)
            ++failed;
    };
    for (int i = 0; i < gridLaunches; ++i)
        run("grid");
    for (int i = 0; i < reactionLaunches; ++i)
        run("reaction");

    std::printf("%d grid (A1) and %d reaction (B2, %d trials) launches, %d failed\n", gridLaunches, reactionLaunches,
                kReactionTrials, failed);
    for (const char* name : {"grid round 1: rt - true rt", "grid rounds 2-3: rt - true rt",
                             "grid round 1: round time - true", "grid rounds 2-3: round time - true",
                             "grid round 1: onset - fb onset", "grid rounds 2-3: onset - fb onset",
                             "grid: response - press sent", "grid frame 1: swap call", "grid frame 1: sync to swapped",
                             "grid frame 2: swap call", "reaction trial 1: rt - true rt",
                             "reaction trials 2-6: rt - true rt", "reaction trial 1: onset - fb onset",
                             "reaction: response - press sent", "reaction frame 1: swap call"})
        f.print(name);
    for (int k = 0; k < 2; ++k) {
        std::printf("grid %s, onset - fb onset per round:", k == 0 ? "round 1" : "rounds 2-3");
        for (double v : perRound[k])
            std::printf(" %+.2f", v);
        std::printf("\n");
    }
    // Round 1 is timed from a frame whose presentation the clock reads, as the later rounds are:
    // typically within a millisecond of the framebuffer's onset. (Any frame, of any round, may miss
    // that by a slow swap call of its own, which the lines above show.)
    const double typical = quantile(perRound[0], 0.5);
    std::printf("grid round 1, median onset - fb onset %+.3f ms, target within 1 ms: %s\n", typical,
                std::fabs(typical) <= 1.0 ? "met" : "not met");
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--one") == 0)
        return launchOnce(argc, argv, std::strcmp(argv[2], "grid") == 0, argv[3]);
    if (argc < 2) {
        std::fprintf(stderr, "usage: launch_xvfb <Xvfb_screen0 file> [grid launches] [reaction launches]\n");
        return 2;
    }
    const int gridLaunches = argc > 2 ? std::max(0, std::atoi(argv[2])) : 4;
    const int reactionLaunches = argc > 3 ? std::max(0, std::atoi(argv[3])) : 8;
    return launchAll(argv[1], gridLaunches, reactionLaunches);
}
