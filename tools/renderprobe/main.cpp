// Shows the render-latency probe screen alone in a window, as the app does for "--stage=renderprobe",
// so the diagnosis can be run on any display (Xvfb included) before the app entry exists.
//   renderprobe [--quit-when-done] [--screenshot=FILE.png]
#include "a11yprefs.h"
#include "bundleimages.h"
#include "clock.h"
#include "designsystem.h"
#include "qtscheduler.h"
#include "quickframeclock.h"
#include "renderprobemodel.h"

#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pinewick_SessionPlugin)
Q_IMPORT_QML_PLUGIN(Pinewick_DesignPlugin)

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    bool quitWhenDone = false;
    QString screenshot;
    for (const QString& a : app.arguments().mid(1)) {
        if (a == QLatin1String("--quit-when-done"))
            quitWhenDone = true;
        else if (a.startsWith(QLatin1String("--screenshot=")))
            screenshot = a.mid(QStringLiteral("--screenshot=").size());
    }

    // The view goes first at the end: its last act is to tell the model it is gone.
    SystemClock clock;
    A11yPrefs prefs;
    BundleImages images;
    DesignSystem::registerSingletons(prefs, images);
    QuickFrameClock frames(clock);
    QtScheduler scheduler;
    RenderProbeModel model({clock, scheduler, frames, frames});
    QQuickView view;
    frames.setWindow(&view);

    // The probe starts by itself when the view is shown; its end is the moment to look.
    QObject::connect(&model, &RenderProbeModel::runningChanged, &app, [&] {
        if (model.running())
            return;
        if (!screenshot.isEmpty())
            view.grabWindow().save(screenshot);
        if (quitWhenDone)
            QCoreApplication::quit();
    });

    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}});
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Pinewick/Session/RenderProbeView.qml")));
    if (view.status() != QQuickView::Ready)
        return 1;
    view.resize(430, 900);
    view.show();
    return app.exec();
}
