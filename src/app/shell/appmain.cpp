#include "shell/appmain.h"

#include "assessmentsession.h"
#include "instancelock.h"
#include "largeblocks.h"
#include "quickframeclock.h"
#include "renderprobemodel.h"
#include "root/pagerouter.h"
#include "root/sidebarmodel.h"
#include "settings/settingsmodel.h"
#include "shell/alreadyopen.h"
#include "shell/appservices.h"
#include "shell/launch.h"
#include "shell/startup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>
#include <QUrl>

#include <clocale>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(Pinewick_AppPlugin)
Q_IMPORT_QML_PLUGIN(Pinewick_TrialsPlugin)
Q_IMPORT_QML_PLUGIN(Pinewick_SessionPlugin)
Q_IMPORT_QML_PLUGIN(Pinewick_DesignPlugin)

int appMain(int argc, char** argv)
{
    // Set first, so that every block follows it: blocks of a mebibyte and more are mapped on their
    // own and go back to the system once freed. The pictures are decoded once and kept, so memory
    // stays level over assessments either way; what is still freed at that size (a voice-over's
    // samples after its brief, a glyph atlas outgrown, capture files the retest pairing read)
    // would otherwise stay in the allocator's heaps, some 30 to 40 MB more resident. No block that
    // large is made while a subject is measured, so the mappings cost the measurement nothing.
    if (!setLargeBlocks(kAppLargeBlocks))
        std::cerr << "[Allocator] setting refused: large blocks follow glibc's own threshold\n";

    // Before the application object and every library read them, and before any thread runs.
    ignoreRelativeBaseFolders();

    // Copied before the application object sees the list: Qt removes the options it knows.
    const std::vector<std::string> arguments(argv, argv + argc);
    const LaunchArguments launch = LaunchArguments::parse(arguments);

    // The frame-timing stage must run where there is no display: no GUI platform for it.
    std::unique_ptr<QCoreApplication> app;
    if (launch.frameTimingOnly())
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QGuiApplication>(argc, argv);
    // The application object sets the numeric locale from the environment; built texts want ".".
    std::setlocale(LC_NUMERIC, "C");

    // The frame-timing stage only checks and exits: without an app or a Documents folder its
    // services create, remove and mend nothing there.
    AppServices::Folders folders = AppServices::Folders::standard();
    if (launch.frameTimingOnly()) {
        folders.application.clear();
        folders.documents.clear();
    }
    // One process per app folder, from before anything reads or writes it to the process's end: a
    // second one would take the first one's writes in progress for left over and remove them, and
    // write the same files. A double click too many on the launcher gets the notice instead. A
    // start that can take no lock cannot keep a second one off either, so it does not open the
    // folder: it says what is wrong instead, and the folder waits, unmended, for a start that has
    // the lock. The frame-timing stage has no folder and takes no lock.
    std::optional<InstanceLock> lock;
    if (!folders.application.isEmpty())
        lock.emplace(folders.application);
    if (lock && lock->state() == InstanceLock::State::heldElsewhere)
        return AlreadyOpen::run(arguments, folders.application, folders.bundle);
    if (lock && lock->state() == InstanceLock::State::unavailable)
        return AlreadyOpen::runWithoutLock(arguments, folders.application, folders.bundle, *lock);
    // Declared before everything that uses the services, so that they go last.
    AppServices services(folders, !launch.frameTimingOnly());
    StartUp start = startUp(arguments, services.sessionPorts(), services.reports, services.prefs,
                            StartUpChecks::bundled(services.bundle, services.registry), lock && lock->held());
    for (const std::string& line : start.lines) {
        std::cout << line << '\n';
        std::cout.flush();
    }
    if (start.exitStatus)
        return *start.exitStatus;

    QuickFrameClock frames(services.clock);
    PageRouter pages(PagePorts{*start.session, TrialPorts{
                                                   .clock = services.clock,
                                                   .scheduler = services.scheduler,
                                                   .random = services.random,
                                                   .frames = frames,
                                                   .sound = services.player,
                                                   .feedback = services.trialFeedback,
                                                   .wallClock = &Date::now,
                                               },
                               services.reports});

    SettingsSheetModel settings(services.prefs, OutsideLinks::systemOpener());
    DomainSidebarModel sidebar(*start.session);

    std::unique_ptr<RenderProbeModel> probe;
    if (launch.renderProbe)
        probe = std::make_unique<RenderProbeModel>(
            RenderProbeController::Ports{services.clock, services.scheduler, frames, frames});

    services.registerQmlSingletons();

    // Declared after everything the window shows, so that it goes first.
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.setInitialProperties({
        {QStringLiteral("session"), QVariant::fromValue(start.session.get())},
        {QStringLiteral("pages"), QVariant::fromValue(&pages)},
        {QStringLiteral("settings"), QVariant::fromValue(&settings)},
        {QStringLiteral("sidebar"), QVariant::fromValue(&sidebar)},
        {QStringLiteral("probeModel"), QVariant::fromValue(probe.get())},
        {QStringLiteral("sideEffects"), QVariant::fromValue(&services.sideEffects)},
    });
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Pinewick/App/AppWindow.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    frames.setWindow(qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst()));
    return app->exec();
}
