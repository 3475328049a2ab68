// The ports every trial screen works through, so a test runs a whole subject without a window.
#pragma once

#include "clock.h"
#include "eventbus.h"
#include "frameonsetclock.h"
#include "scheduler.h"

struct TrialPorts {
    const Clock& clock;        // the uptime every tick, press and onset reads
    Scheduler& scheduler;      // delayed steps of a screen
    Random& random;            // layouts, cells, sides, foreperiods
    FrameOnsetClock& frames;   // frame-aligned stimulus onsets
    const TrialFeedbackPort& feedback;  // told the correctness of every stamp
};
