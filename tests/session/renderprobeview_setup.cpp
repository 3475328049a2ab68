// Hands the probe screen's QML test a model on a hand-driven clock, scheduler and display, and the
// design's singletons.
#include "a11yprefs.h"
#include "bundleimages.h"
#include "designsystem.h"
#include "fakeframes.h"
#include "manualscheduler.h"
#include "renderprobemodel.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <algorithm>
#include <string>
#include <vector>

// Nothing in this file's code refers to the two static QML modules, so the macros are what pulls
// their plugins into the program. Without them the imports in the tests would not resolve.
Q_IMPORT_QML_PLUGIN(Pinewick_SessionPlugin)
Q_IMPORT_QML_PLUGIN(Pinewick_DesignPlugin)

namespace {

// One frame per call: the clock moves 16 ms, due work runs, the display presents.
class ProbeRig : public QObject {
    Q_OBJECT
public:
    // The model works on the rig's clock, scheduler and frames, and is therefore declared after
    // them.
    ProbeRig() : model({clock, scheduler, frames, frames}, [this](const std::string& l) { lines.push_back(l); }) {}

    Q_INVOKABLE int startLines() const
    {
        return static_cast<int>(std::count(lines.begin(), lines.end(), "[RenderProbe] === 开始 · 每组 30 样本 ==="));
    }


    Q_INVOKABLE void frame()
    {
        scheduler.advance(0.016);
        frames.presentFrame();
    }
    Q_INVOKABLE void runToEnd()
    {
        // The diagnosis may start only in this first frame, so running() is not asked before it.
        // The bound below ends the loop if the diagnosis never does.
        frame();
        for (int i = 0; i < 10000 && model.running(); ++i)
            frame();
    }

    std::vector<std::string> lines;
    FakeClock clock{100.0};
    ManualScheduler scheduler{clock};
    FakeFrames frames{clock};
    RenderProbeModel model;
};

// Qt Quick Test finds these slots by their names and calls them itself, so renaming one would
// silently switch it off.
class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() { DesignSystem::registerSingletons(m_prefs, m_images); }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The rig belongs to Setup, so every engine that comes through here gets the same one,
        // with its clock and lines as the last user left them.
        engine->rootContext()->setContextProperty(QStringLiteral("rig"), &m_rig);
        engine->rootContext()->setContextProperty(QStringLiteral("probeModel"), &m_rig.model);
    }

private:
    A11yPrefs m_prefs;
    BundleImages m_images;
    ProbeRig m_rig;
};

} // namespace

int main(int argc, char** argv)
{
    // Qt takes the graphics API only before the first window is made, so this comes first.
    // Software rendering lets the test run without a GPU.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "session_viewtests", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "renderprobeview_setup.moc"
