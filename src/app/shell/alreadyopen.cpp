#include "shell/alreadyopen.h"

#include "a11yprefs.h"
#include "assetlocator.h"
#include "bundleimages.h"
#include "designsystem.h"
#include "shell/launch.h"
#include "shell/startup.h"
#include "subject.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

#include <iostream>

namespace AlreadyOpen {

std::string consoleLine(const QString& appFolder)
{
    return "[Instance] already open: " + appFolder.toStdString();
}

int run(const std::vector<std::string>& arguments, const QString& appFolder, const QString& bundleFolder)
{
    std::cerr << consoleLine(appFolder) << '\n';
    std::cerr.flush();

    // The checks read only the bundle; the scoring one wants the catalogue's subjects.
    AssetLocator bundle(bundleFolder);
    TaskRegistry registry;
    SubjectCatalog::registerAll(registry);
    for (const std::string& line : runChecks(StartUpChecks::bundled(bundle, registry)).lines) {
        std::cout << line << '\n';
        std::cout.flush();
    }

    A11yPrefs prefs;
    applyPreset(A11yPreset::from(LaunchArguments::parse(arguments).a11y), prefs);
    BundleImages images([&bundle](const QString& name) { return bundle.url(name, QStringLiteral("png")); });
    DesignSystem::registerSingletons(prefs, images);

    // Declared after everything the window shows, so that it goes first.
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Pinewick/App/AlreadyOpenWindow.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    QCoreApplication::exec();
    return kExitStatus;
}

} // namespace AlreadyOpen
