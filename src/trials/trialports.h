// The ports every trial screen works through, so a test runs a whole subject without a window.
#pragma once

#include "clock.h"
#include "date.h"
#include "eventbus.h"
#include "frameonsetclock.h"
#include "scheduler.h"

#include <functional>

class SoundCuePlayer;

struct TrialPorts {
    const Clock& clock;                 // the uptime every tick, press and onset reads
    Scheduler& scheduler;               // delayed steps of a screen
    Random& random;                     // layouts, cells, sides, foreperiods
    FrameOnsetClock& frames;            // when the frame showing a stimulus was presented
    SoundCuePlayer& sound;              // cues a screen plays itself, beside the per-trial feedback
    const TrialFeedbackPort& feedback;  // told the correctness of every stamp
    std::function<Date()> wallClock;    // the recordedAt of each task result
};
