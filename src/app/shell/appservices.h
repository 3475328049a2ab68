// The app's long-lived services, made once by the process entry and handed on by reference.
#pragma once

#include "a11yprefs.h"
#include "assessmentsession.h"
#include "assetlocator.h"
#include "bundleimages.h"
#include "clock.h"
#include "documentswriter.h"
#include "eventbus.h"
#include "feedback.h"
#include "privacystore.h"
#include "qtscheduler.h"
#include "rawcapture.h"
#include "reportarchive.h"
#include "retestpairing.h"
#include "scheduler.h"
#include "shell/sideeffects.h"
#include "soundcueplayer.h"
#include "soundengine.h"
#include "soundoutput.h"
#include "subject.h"

#include <QString>

#include <memory>

// Only main() makes one, after the application object and before the window; nothing else makes
// or reaches these instances, everything else gets them through its constructor or its ports.
// Members are made in declaration order, each from those above it, and go in the reverse order.
struct AppServices {
    // Where the services keep their files.
    struct Folders {
        QString application;  // consent, scorecard, captures and reports
        QString documents;    // the exports, which erasure leaves
        QString bundle;       // the app's sounds, images and contract files

        // The platform's folders and the bundle beside the executable.
        static Folders standard();
    };

    // Without sound (the frame-timing stage) the player stays silent.
    AppServices(const Folders& folders, bool sound);
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // The session's ports over these services.
    SessionPorts sessionPorts();
    // The QML singletons over these services: A11yPrefs, BundleImages and DS, and RetestStatus.
    // Once per process, before the engine loads the window.
    void registerQmlSingletons();

    SystemClock clock;
    QtScheduler scheduler;
    SystemRandom random;
    DomainEventBus bus;
    TaskRegistry registry;
    AssetLocator bundle;
    PrivacyStore privacy;
    DocumentsWriter documents;
    // None without sound: the frame-timing stage looks for no sound server.
    std::unique_ptr<SoundEngine> soundOutput;
    SilentSoundOutput silence;
    SoundCuePlayer player;
    // Handed to the trial screens; the sound feedback sets its handler when the root view installs it.
    TrialFeedbackPort trialFeedback;
    // The subscribers the root view installs.
    ErasureSideEffect erasure;
    ReportArchive reports;
    RawCapture capture;
    RetestPairing pairing;
    FeedbackSideEffect feedback;
    SideEffects sideEffects;
    // What the views read through their singletons.
    A11yPrefs prefs;
    BundleImages images;
};
