// Moves a trial screen through time as the app would: the tick timer at the screen's interval,
// delayed blocks in time order between ticks, and a display that presents a frame after each tick.
#pragma once

#include "fakeclock.h"
#include "fakeframes.h"
#include "manualscheduler.h"
#include "trialscreenmodel.h"

#include <cmath>

class ScreenDriver {
public:
    ScreenDriver(FakeClock& clock, ManualScheduler& scheduler, FakeFrames& frames)
        : m_clock(clock), m_scheduler(scheduler), m_frames(frames)
    {
    }

    // How long after a tick its frame is presented (0: at the tick's own time).
    double frameLag = 0.0;

    // The screen appears: its start operation, and the frame that first shows it.
    void start(TrialScreenModel& screen)
    {
        screen.start();
        m_scheduler.advance(frameLag);
        present();
    }

    // Ticks every interval for the given time (a screen without a timer only sees delayed blocks
    // and frames). Stops early once the screen has finished.
    void run(TrialScreenModel& screen, double seconds)
    {
        const double interval = screen.tickIntervalMs() > 0 ? screen.tickIntervalMs() / 1000.0 : 0.05;
        const long steps = std::lround(seconds / interval);
        for (long k = 0; k < steps && !screen.finished(); ++k) {
            m_scheduler.advance(interval - frameLag);
            if (screen.tickIntervalMs() > 0)
                screen.tick();
            m_scheduler.advance(frameLag);
            present();
        }
    }

    // One frame presented now: every stimulus made visible since the last one is on screen.
    void present() { m_frames.presentFrame(); }

    // The timestamp an input event would carry now: whole milliseconds of the uptime.
    double eventMs() const { return std::floor(m_clock.now() * 1000.0); }

private:
    FakeClock& m_clock;
    ManualScheduler& m_scheduler;
    FakeFrames& m_frames;
};
