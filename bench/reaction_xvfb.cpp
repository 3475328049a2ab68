// The reaction screen end to end under Xvfb: the true onset of each stimulus read from the
// display's framebuffer (the file Xvfb -fbdir keeps mapped), the press injected with XTest at a
// known time on the monotonic clock, and the recorded response time compared with the true one.
// bench/reaction_xvfb.sh starts the server and runs it.
//
//   reaction_xvfb <framebuffer file> [trials]
//
// Large blocks come as the app's entry sets them; PINEWICK_LARGE_BLOCKS=heaps or =mapped runs it
// the other way. The renderer is Qt Quick's own choice (OpenGL where it works);
// QT_QUICK_BACKEND=software takes the software renderer, and with QSG_RENDER_LOOP=threaded its
// threaded loop. The first line printed names what it ran on.
#include "designsingletons.h"
#include "largeblocksswitch.h"
#include "reactionmodel.h"
#include "realtrialports.h"
#include "swapwatch.h"
#include "xvfbframebuffer.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

Q_IMPORT_QML_PLUGIN(Pinewick_TrialsPlugin)
Q_IMPORT_QML_PLUGIN(Pinewick_DesignPlugin)

namespace {

struct TrueTrial {
    double onset = 0;       // the first poll that saw the stimulus in the framebuffer
    double unlitAt = 0;     // the poll before it, which still saw the unlit face
    double pressed = 0;     // just before the press was sent
    double acknowledged = 0;  // the server had taken it
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: reaction_xvfb <Xvfb_screen0 file> [trials]\n");
        return 2;
    }
    if (!setBenchLargeBlocks())
        return 2;
    const char* fbPath = argv[1];
    const int trials = argc > 2 ? std::max(1, std::atoi(argv[2])) : 110;
    QGuiApplication app(argc, argv);
    DesignSingletons design;

    RealTrialPorts real;
    std::vector<TaskResult> rows;
    bool finished = false;
    GenericTrialView view = real.view("B2", [&](const SubjectOutcome&, const std::vector<TaskResult>& r) {
        rows = r;
        finished = true;
    });
    view.spec.kind = kind::Reaction{1, 1, trials, false};
    ReactionModel model(real.ports(), view, 0.05, ReactionParams{1, 1, trials, false});

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQuickWindow window;
    window.setFlags(Qt::FramelessWindowHint);
    window.setGeometry(0, 0, 800, 600);
    window.setColor(Qt::black);
    real.frames.setWindow(&window);
    QQmlComponent screen(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Pinewick/Trials/ReactionTrialView.qml")));
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(
        screen.createWithInitialProperties({{QStringLiteral("screenModel"), QVariant::fromValue(&model)}})));
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(screen.errorString()));
        return 1;
    }
    root->setParentItem(window.contentItem());
    root->setWidth(800);
    root->setHeight(600);
    // Settle: laid out and drawn (a few frames presented) before the first stimulus can show.
    const SwapWatch swaps(window);
    window.show();
    const double giveUp = monotonic() + 30;
    while (swaps.swapped() < 3 && monotonic() < giveUp) {
        window.requestUpdate();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    const QSGRendererInterface::GraphicsApi api = window.rendererInterface()->graphicsApi();
    std::printf("renderer: %s, frames swapped on %s\n",
                api == QSGRendererInterface::Software ? "software"
                : api == QSGRendererInterface::OpenGL ? "OpenGL"
                                                      : "another graphics API",
                swaps.onMainThread() ? "the main thread (basic loop)" : "a render thread (threaded loop)");

    QQuickItem* face = nullptr;
    std::function<QQuickItem*(QQuickItem*, const char*)> find = [&](QQuickItem* item, const char* name) -> QQuickItem* {
        if (!item || item->objectName() == QLatin1String(name))
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* f = find(child, name))
                return f;
        return nullptr;
    };
    // The target's own face (the rest banner's button has one too).
    face = find(find(root.get(), "target0"), "face");
    if (!face) {
        std::fprintf(stderr, "no target\n");
        return 1;
    }
    // Where the face is, taken when the first stimulus lights (the layout has placed it by then):
    // a pixel of its fill left of its label to watch, and its middle to press. The first trial
    // only shows where; it runs to its deadline and is left out.
    std::atomic<bool> placed{false};
    QPoint probe, aim;
    FramebufferPixel pixel;
    QObject::connect(&model, &ReactionModel::stimulusChanged, &model, [&] {
        if (placed || model.lit() < 0)
            return;
        probe = face->mapToGlobal(QPointF(10, face->height() / 2)).toPoint();
        aim = face->mapToGlobal(QPointF(face->width() / 2, face->height() / 2)).toPoint();
        if (!pixel.open(fbPath, probe.x(), probe.y())) {
            std::fprintf(stderr, "cannot read the framebuffer %s\n", fbPath);
            std::exit(1);
        }
        std::printf("probe pixel (%d, %d); press at (%d, %d); %d trials\n", probe.x(), probe.y(), aim.x(), aim.y(),
                    trials - 1);
        std::fflush(stdout);
        placed = true;
    });

    std::vector<TrueTrial> truth;
    std::atomic<bool> stop{false};
    std::thread participant([&] {
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return;
        while (!placed && !stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        XTestFakeMotionEvent(display, DefaultScreen(display), aim.x(), aim.y(), CurrentTime);
        XSync(display, False);
        // The first stimulus, lit, until its deadline: what unlit looks like comes after it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::uint32_t lit = pixel.read();
        while (!stop && pixel.read() == lit)
            std::this_thread::yield();
        const std::uint32_t unlit = pixel.read();
        std::mt19937 engine(12345);
        std::uniform_real_distribution<double> delay(0.18, 0.32);
        for (int i = 1; i < trials && !stop; ++i) {
            // Unlit, then the first poll that sees the lit fill.
            while (!stop && pixel.read() != unlit)
                std::this_thread::yield();
            double onset = 0;
            double unlitAt = monotonic();
            while (!stop) {
                const double t = monotonic();
                if (pixel.read() != unlit) {
                    onset = t;
                    break;
                }
                unlitAt = t;
            }
            if (stop)
                break;
            sleepUntil(onset + delay(engine));
            TrueTrial trial;
            trial.onset = onset;
            trial.unlitAt = unlitAt;
            trial.pressed = monotonic();
            XTestFakeButtonEvent(display, 1, True, CurrentTime);
            XSync(display, False);
            trial.acknowledged = monotonic();
            XTestFakeButtonEvent(display, 1, False, CurrentTime);
            XSync(display, False);
            truth.push_back(trial);
        }
        XCloseDisplay(display);
    });

    model.start();
    const double deadline = monotonic() + trials * 4.0 + 10;
    while (!finished && monotonic() < deadline)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    stop = true;
    participant.join();
    if (!finished) {
        std::fprintf(stderr, "the screen did not finish\n");
        return 1;
    }

    std::vector<double> rtError, onsetError, responseError, latency, ack, pollGap, beforeUnlit;
    // Row 0 is the first trial, which only showed where the face is.
    const size_t n = std::min(rows.size() > 0 ? rows.size() - 1 : 0, truth.size());
    int skipped = 0;
    for (size_t i = 0; i < n; ++i) {
        const TaskResult& r = rows[i + 1];
        const TrueTrial& t = truth[i];
        if (!r.rtMs) {
            ++skipped;
            continue;
        }
        const double trueRt = (t.pressed - t.onset) * 1000.0;
        rtError.push_back(*r.rtMs - trueRt);
        onsetError.push_back((r.stimulusOnsetUptime - t.onset) * 1000.0);
        pollGap.push_back((t.onset - t.unlitAt) * 1000.0);
        // The face was still unlit at the poll before: an onset earlier than it is before the
        // pixels whatever kept the poll from the processor.
        if (r.stimulusOnsetUptime < t.unlitAt)
            beforeUnlit.push_back((r.stimulusOnsetUptime - t.unlitAt) * 1000.0);
        responseError.push_back((r.responseUptime - t.pressed) * 1000.0);
        if (r.renderLatencyMs)
            latency.push_back(*r.renderLatencyMs);
        ack.push_back((t.acknowledged - t.pressed) * 1000.0);
    }
    std::printf("%zu recorded rows, %zu true trials, %d without a response time\n", rows.size(), truth.size(), skipped);
    print("recorded rtMs - true RT", rtError);
    print("recorded onset - framebuffer onset", onsetError);
    print("recorded response - press sent", responseError);
    print("render latency on the stamps", latency);
    print("press round trip (XSync)", ack);
    // A row whose onset comes before the stimulus's pixels has its response time too long by as much.
    const auto before = [&](double by) {
        return std::count_if(onsetError.begin(), onsetError.end(), [by](double e) { return e < -by; });
    };
    std::printf("onsets before the pixels: %td of %zu, by more than 0.5 ms: %td\n", before(0.0), onsetError.size(),
                before(0.5));
    // The framebuffer's own onset lies between the last poll that saw the face unlit and the first
    // that saw it lit: a long gap (the poll kept off the processor) makes a late reference.
    print("framebuffer poll gap at the onset", pollGap);
    std::printf("onsets before the last poll that still saw the unlit face: %zu of %zu", beforeUnlit.size(),
                onsetError.size());
    if (!beforeUnlit.empty())
        std::printf(", by up to %.3f ms", -*std::min_element(beforeUnlit.begin(), beforeUnlit.end()));
    std::printf("\n");
    // A check that measured (almost) nothing has not met its target.
    const Stats s = statsOf(rtError);
    const bool enough = rtError.size() >= static_cast<size_t>(std::max(1, (trials - 1) * 9 / 10));
    const bool met = enough && std::fabs(s.mean) <= 2.0 && s.sd < 1.5;
    std::printf("target |mean| <= 2 ms, SD < 1.5 ms over %zu of %d trials: %s\n", rtError.size(), trials - 1,
                met ? "met" : "not met");
    return enough ? 0 : 1;
}
