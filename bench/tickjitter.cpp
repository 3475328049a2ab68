// Tick-to-tick jitter of a running trial screen under the real timer: the tracking screen, drawn
// in a window, ticks for 10 s at 0.05 s and then at 0.02 s; its stamps hold each tick's time,
// so the intervals are read from the recording itself. Prints percentiles of the intervals'
// deviation from the nominal one.
//
//   tickjitter [seconds]      (QT_QPA_PLATFORM=offscreen without a display)
//
// Large blocks come as the app's entry sets them; PINEWICK_LARGE_BLOCKS=heaps or =mapped runs it
// the other way.
#include "designsingletons.h"
#include "largeblocksswitch.h"
#include "realtrialports.h"
#include "trackingmodel.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(Pinewick_TrialsPlugin)
Q_IMPORT_QML_PLUGIN(Pinewick_DesignPlugin)

namespace {

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    const double rank = p / 100.0 * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<size_t>(std::floor(rank));
    const auto hi = std::min(v.size() - 1, lo + 1);
    return v[lo] + (v[hi] - v[lo]) * (rank - static_cast<double>(lo));
}

void report(double interval, const TrialData& data)
{
    std::vector<double> deviation;  // ms, interval minus nominal
    int late = 0;
    for (size_t i = 1; i < data.trialRTs.size(); ++i) {
        const double ms = *data.trialRTs[i];
        deviation.push_back(ms - interval * 1000.0);
        late += ms > 2.5 * interval * 1000.0;
    }
    std::printf("nominal %.0f ms, %zu intervals: deviation ms  p1 %+.3f  p5 %+.3f  p50 %+.3f  p95 %+.3f  "
                "p99 %+.3f  p99.9 %+.3f  max %+.3f;  frame-drop ticks %d\n",
                interval * 1000.0, deviation.size(), percentile(deviation, 1), percentile(deviation, 5),
                percentile(deviation, 50), percentile(deviation, 95), percentile(deviation, 99),
                percentile(deviation, 99.9), deviation.empty() ? NAN : *std::max_element(deviation.begin(), deviation.end()),
                late);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (!setBenchLargeBlocks())
        return 2;
    QGuiApplication app(argc, argv);
    DesignSingletons design;
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;

    RealTrialPorts real;  // no feedback cue: the timer alone is measured
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQuickWindow window;
    window.resize(800, 600);
    real.frames.setWindow(&window);
    window.show();

    for (const double interval : {0.05, 0.02}) {
        bool done = false;
        GenericTrialView view = real.view("C1", [&](const SubjectOutcome&, const std::vector<TaskResult>&) {
            done = true;
        });
        view.spec.kind = kind::Tracking{seconds};
        auto model = std::make_unique<TrackingModel>(real.ports(), view, interval, TrackingParams{seconds});
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Pinewick/Trials/GenericTrialView.qml")));
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("screenModel"), QVariant::fromValue<TrialScreenModel*>(model.get())}})));
        if (!root) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return 1;
        }
        root->setParentItem(window.contentItem());
        root->setWidth(800);
        // The data is copied by the finish: keep the controller's own.
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        report(interval, model->controller().data());
        root.reset();
    }
    return 0;
}
