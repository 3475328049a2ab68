// The trial ports a window benchmark or test runs a catalogue screen on: the real clock, timer and
// frames, a player that plays into a fake output from an empty bundle, and no feedback cue.
#pragma once

#include "assessmentcontext.h"
#include "assetlocator.h"
#include "fakesoundoutput.h"
#include "qtscheduler.h"
#include "quickframeclock.h"
#include "soundcueplayer.h"
#include "subject.h"
#include "trialports.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

// Made after the application object; the window a screen is drawn in is handed to frames.
struct RealTrialPorts {
    SystemClock clock;
    QTemporaryDir bundle;
    AssetLocator assets{bundle.path()};
    FakeSoundOutput output;
    SoundCuePlayer player{assets, output};
    AssessmentContext context{CandidateRef{"C-261215-4321", Date{788000000.0}}, DeviceProfile{}, &player, clock};
    QtScheduler scheduler;
    SystemRandom random;
    QuickFrameClock frames{clock};
    TrialFeedbackPort feedback;

    TrialPorts ports() { return TrialPorts{clock, scheduler, random, frames, player, feedback, [] { return Date{0}; }}; }

    // The view of the catalogue's subject over this context.
    GenericTrialView view(const std::string& subjectId, FinishCallback onFinish)
    {
        for (const PluginPtr& p : SubjectCatalog::plugins())
            if (p->id() == subjectId)
                return p->makeView(context, std::move(onFinish));
        std::fprintf(stderr, "no subject %s in the catalogue\n", subjectId.c_str());
        std::abort();
    }
};
