// The trial ports of a screen shown over a SessionHarness's session: its clock, scheduler, random
// source and sound player, with the test's frames and feedback port.
#pragma once

#include "sessionharness.h"
#include "trialports.h"

inline TrialPorts trialPortsOn(SessionHarness& h, FrameOnsetClock& frames, const TrialFeedbackPort& feedback)
{
    return TrialPorts{
        .clock = h.clock,
        .scheduler = h.scheduler,
        .random = h.random,
        .frames = frames,
        .sound = h.player,
        .feedback = feedback,
        .wallClock = [&h] { return Date{SessionHarness::kStartDate.sinceReference + h.clock.now()}; },
    };
}
