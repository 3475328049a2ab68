// The mechanics every trial screen shares: the tick with its frame-drop watch, delayed steps and
// frame-aligned onsets that stop with the screen, the interrupt, and the one finish.
#pragma once

#include "subject.h"
#include "trialdata.h"
#include "trialports.h"

#include <functional>
#include <vector>

class TrialController {
public:
    // tickInterval 0: the screen has no tick. plannedRounds is what an interrupted outcome counts.
    TrialController(TrialPorts ports, GenericTrialView view, double tickInterval, int plannedRounds);
    virtual ~TrialController() = default;
    TrialController(const TrialController&) = delete;
    TrialController& operator=(const TrialController&) = delete;

    // On appearance: the first round, trial or start time.
    virtual void start() = 0;
    // One firing of the tick timer: the frame-drop watch, then the screen's own timing.
    void tick();
    // The stage's interrupt button: an interrupted outcome, no task results, the recording dropped.
    void interrupt();

    // Set just before onFinish is called; from then on ticks, presses, delayed steps and latency
    // reports do nothing, so a subject is delivered exactly once.
    bool finished() const { return m_finished; }
    double tickInterval() const { return m_tickInterval; }
    int plannedRounds() const { return m_plannedRounds; }
    const TrialData& data() const { return m_data; }
    const SubjectMeta& meta() const { return m_view.meta; }
    const TrialSpec& spec() const { return m_view.spec; }
    double now() const { return m_ports.clock.now(); }

protected:
    // The screen's part of a tick, with the tick's time; not called once finished.
    virtual void onTick(double now) = 0;

    // The common finish routine over the recording.
    void finish();
    // Work that runs later unless the screen has finished by then; the screen keeps the handle.
    [[nodiscard]] ScheduledWork later(double delaySeconds, std::function<void()> work);
    // Times the stimulus just made visible from the frame that shows it: when the frame is
    // presented, shift gets the latency in seconds (to move the onset by) and the latency waits
    // in the recording for the next stamp. A newer stimulus replaces the claim of an older one.
    void alignOnset(std::function<void(double latencySeconds)> shift);

    TrialPorts m_ports;
    GenericTrialView m_view;
    TrialData m_data;

private:
    double m_tickInterval;
    int m_plannedRounds;
    bool m_finished = false;
    ScheduledWork m_onsetClaim;
};
