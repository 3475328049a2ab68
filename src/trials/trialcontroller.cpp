#include "trialcontroller.h"

#include "outcome.h"
#include "taskstage.h"

#include <memory>

TrialController::TrialController(TrialPorts ports, GenericTrialView view, double tickInterval, int plannedRounds)
    : m_ports(ports), m_view(std::move(view)), m_tickInterval(tickInterval), m_plannedRounds(plannedRounds)
{
    m_data.feedback = &m_ports.feedback;
}

void TrialController::tick()
{
    if (m_finished)
        return;
    const double t = now();
    m_data.tick(t, m_tickInterval);
    onTick(t);
}

void TrialController::interrupt()
{
    if (m_finished)
        return;
    m_finished = true;
    m_onsetClaim.cancel();
    // Take the callback out first: it may end this screen's life.
    const FinishCallback onFinish = m_view.onFinish;
    if (onFinish)
        onFinish(interruptedOutcome(m_view.meta, m_plannedRounds), {});
}

void TrialController::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_onsetClaim.cancel();
    const GenericTrialView view = m_view;
    const TrialData data = m_data;
    TaskStage::finish(view.meta, view.spec, data, *view.context, view.onFinish);
}

ScheduledWork TrialController::later(double delaySeconds, std::function<void()> work)
{
    return m_ports.scheduler.schedule(delaySeconds, [this, work = std::move(work)] {
        if (!m_finished)
            work();
    });
}

void TrialController::alignOnset(std::function<void(double latencySeconds)> shift)
{
    m_onsetClaim = m_ports.frames.schedule([this, shift = std::move(shift)](double latency) {
        if (m_finished)
            return;
        shift(latency);
        m_data.setRenderLatency(latency * 1000.0);
    });
}
