#include "trialcontroller.h"

#include "outcome.h"
#include "taskstage.h"

#include <utility>

TrialController::TrialController(TrialPorts ports, GenericTrialView view, double tickInterval, int plannedRounds)
    : m_ports(std::move(ports)), m_view(std::move(view)), m_tickInterval(tickInterval), m_plannedRounds(plannedRounds)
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
    m_stimulus.claim.cancel();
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
    m_stimulus.claim.cancel();
    // Copies: onFinish ends the screen's life, and with it these members.
    const GenericTrialView view = m_view;
    const TrialData data = m_data;
    const std::function<Date()> wallClock = m_ports.wallClock;
    TaskStage::finish(view.meta, view.spec, data, *view.context, view.onFinish, wallClock);
}

ScheduledWork TrialController::later(double delaySeconds, std::function<void()> work)
{
    return m_ports.scheduler.schedule(delaySeconds, [this, work = std::move(work)] {
        if (m_finished)
            return;
        work();
        if (m_stepObserver)
            m_stepObserver();
    });
}

void TrialController::showStimulus(OnsetBasis basis, std::function<void()> onShown, std::function<void()> onVisible)
{
    m_stimulus.basis = basis;
    m_stimulus.onset = now();
    m_stimulus.latencySeconds.reset();
    m_stimulus.waiting.clear();
    m_stimulus.held = !m_ports.frames.windowPresented();
    if (m_stimulus.held) {
        // The report of the window's first frame says only that the window now presents: its
        // swap returns long after its pixels. From then on the stimulus is shown and timed.
        m_stimulus.claim = m_ports.frames.schedule(
            [this, basis, onShown = std::move(onShown), onVisible = std::move(onVisible)](double) mutable {
                if (m_finished)
                    return;
                showStimulus(basis, std::move(onShown), std::move(onVisible));
                if (m_stepObserver)
                    m_stepObserver();
            });
        return;
    }
    // Counted from the onset's own reading, so that the onset moves onto the frame's presentation
    // exactly.
    m_stimulus.claim =
        m_ports.frames.scheduleFrom(m_stimulus.onset, [this, onShown = std::move(onShown)](double latency) {
            if (m_finished)
                return;
            m_stimulus.onset += latency;
            m_stimulus.latencySeconds = latency;
            if (onShown)
                onShown();
            judgeWaitingPresses();
        });
    if (onVisible)
        onVisible();
}

void TrialController::endStimulus()
{
    m_stimulus.claim.cancel();
    m_stimulus.held = false;
    m_stimulus.waiting.clear();
}

TrialController::PressTiming TrialController::timePress(double t, std::function<void()> judge)
{
    if (m_stimulus.held)
        return PressTiming::unseen;
    if (!onsetPresented()) {
        // A stimulus whose frame will never be reported (it is over) was not seen.
        if (!m_stimulus.claim.pending())
            return PressTiming::unseen;
        m_stimulus.waiting.push_back(std::move(judge));
        return PressTiming::waiting;
    }
    return t < m_stimulus.onset ? PressTiming::unseen : PressTiming::seen;
}

void TrialController::judgeWaitingPresses()
{
    if (m_stimulus.waiting.empty())
        return;
    // Taken out first: a press that answers ends the stimulus, and those after it then find
    // nothing to answer, as they would have had the report come first.
    std::vector<std::function<void()>> waiting = std::exchange(m_stimulus.waiting, {});
    for (const std::function<void()>& judge : waiting) {
        if (m_finished)
            break;
        judge();
    }
    if (m_stepObserver)
        m_stepObserver();
}

void TrialController::stampResponse(double response, std::optional<bool> correct, int round)
{
    if (m_stimulus.basis == OnsetBasis::frameAligned && m_stimulus.latencySeconds)
        m_data.setRenderLatency(*m_stimulus.latencySeconds * 1000.0);
    else
        m_data.pendingRenderLatencyMs.reset();
    m_data.stamp(m_stimulus.onset, response, correct, round);
}

void TrialController::stamp(double onset, double response, std::optional<bool> correct, int round)
{
    m_data.pendingRenderLatencyMs.reset();
    m_data.stamp(onset, response, correct, round);
}
