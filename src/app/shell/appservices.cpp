/*
 * Builds the long-lived services from three folders and a sound flag, then hands them out as
 * session ports and QML singletons. The services that publish or subscribe share the one bus. The
 * ports and side effects point back into this object, so it must outlive the session and the
 * window.
 */
#include "shell/appservices.h"

#include "cards/reteststatusmodel.h"
#include "designsystem.h"

AppServices::Folders AppServices::Folders::standard()
{
    return Folders{PrivacyStore::defaultFolder(), DocumentsWriter::defaultFolder(), AssetLocator::defaultRoot()};
}

// The player plays into the engine when there is one, else into silence; both are declared above
// it, so its output exists first. The lambdas look in bundle through this, which ties them to this
// object's address.
AppServices::AppServices(const Folders& folders, bool sound)
    : bundle(folders.bundle),
      privacy(folders.application),
      documents(folders.documents),
      soundOutput(sound ? std::make_unique<SoundEngine>() : nullptr),
      player(bundle, soundOutput ? static_cast<SoundOutput&>(*soundOutput) : silence),
      erasure(bus),
      reports(privacy.pathOf(QStringLiteral("reports")), registry,
              [this](const QString& name, const QString& ext) { return bundle.url(name, ext); }, bus),
      capture(privacy, random, bus),
      pairing(capture.writer().root(), bus),
      feedback(player, bus, trialFeedback),
      sideEffects({erasure, reports, capture, pairing, feedback}),
      images([this](const QString& name) { return bundle.url(name, QStringLiteral("png")); })
{
}

SessionPorts AppServices::sessionPorts()
{
    return SessionPorts{
        .clock = clock,
        .scheduler = scheduler,
        .random = random,
        .sound = &player,
        .privacy = privacy,
        .capture = capture,
        .documents = documents,
        .bus = bus,
        .registry = registry,
        .now = &Date::now,
    };
}

void AppServices::registerQmlSingletons()
{
    DesignSystem::registerSingletons(prefs, images);
    RetestStatusModel::registerSingleton(pairing);
}
