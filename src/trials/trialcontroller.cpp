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
    if (!m_ports.frames.windowPresented()) {
        m_stimulus.basis = basis;
        m_stimulus.onset = now();
        m_stimulus.latencySeconds.reset();
        m_stimulus.reported = false;
        m_stimulus.waiting.clear();
        m_stimulus.held = true;
        m_stimulus.on = true;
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
    claimOnset(
        basis,
        [this](OnsetReport report) {
            // Counted from the onset's own reading, so that the onset moves onto the frame's
            // presentation exactly.
            return m_ports.frames.scheduleFrom(m_stimulus.onset,
                                               [report = std::move(report)](double latency) { report(latency); });
        },
        std::move(onShown));
    if (onVisible)
        onVisible();
}

void TrialController::startStimulus(OnsetBasis basis, const OnsetSource& source, std::function<void()> onShown)
{
    claimOnset(basis, source, std::move(onShown));
}

void TrialController::claimOnset(OnsetBasis basis, const OnsetSource& source, std::function<void()> onShown)
{
    m_stimulus.basis = basis;
    m_stimulus.onset = now();
    m_stimulus.latencySeconds.reset();
    m_stimulus.reported = false;
    m_stimulus.waiting.clear();
    m_stimulus.held = false;
    m_stimulus.on = true;
    // The earlier stimulus's claim ends first, so that a report that comes during the call below
    // finds only this stimulus.
    m_stimulus.claim.cancel();
    const std::uint64_t serial = ++m_stimulusSerial;
    ScheduledWork claim = source([this, onShown = std::move(onShown)](std::optional<double> latency) {
        if (m_finished)
            return;
        if (latency) {
            m_stimulus.onset += *latency;
            m_stimulus.latencySeconds = latency;
        }
        m_stimulus.reported = true;
        if (onShown)
            onShown();
        judgeWaitingPresses();
    });
    // Kept only while it is this stimulus's and its report is still to come.
    if (serial == m_stimulusSerial && !m_stimulus.reported)
        m_stimulus.claim = std::move(claim);
}

void TrialController::endStimulus()
{
    m_stimulus.claim.cancel();
    m_stimulus.held = false;
    m_stimulus.on = false;
    m_stimulus.waiting.clear();
}

TrialController::PressTiming TrialController::timingOf(double t) const
{
    if (!m_stimulus.on || m_stimulus.held)
        return PressTiming::unseen;
    if (!m_stimulus.reported) {
        // A stimulus whose frame will never be reported was not seen.
        return m_stimulus.claim.pending() ? PressTiming::waiting : PressTiming::unseen;
    }
    return t < m_stimulus.onset ? PressTiming::unseen : PressTiming::seen;
}

void TrialController::timePress(int target, double t)
{
    if (m_finished)
        return;
    const PressTiming timing = timingOf(t);
    if (timing == PressTiming::waiting)
        m_stimulus.waiting.push_back({target, t});
    else
        judgePress(target, t, timing == PressTiming::seen);
}

void TrialController::judgePress(int, double, bool) {}

void TrialController::judgeWaitingPresses()
{
    if (m_stimulus.waiting.empty())
        return;
    // Taken out first: a press that answers ends the stimulus, and those after it are then timed
    // against no stimulus, as they would have been had the report come first.
    const std::vector<Press> waiting = std::exchange(m_stimulus.waiting, {});
    for (const Press& press : waiting)
        timePress(press.target, press.t);
    if (m_stepObserver)
        m_stepObserver();
}

void TrialController::stampResponse(double response, std::optional<bool> correct, int round,
                                    std::optional<double> rtMs)
{
    if (m_stimulus.basis == OnsetBasis::frameAligned && m_stimulus.latencySeconds)
        m_data.setRenderLatency(*m_stimulus.latencySeconds * 1000.0);
    else
        m_data.pendingRenderLatencyMs.reset();
    m_data.stamp(m_stimulus.onset, response, correct, round, rtMs);
}

void TrialController::stamp(double onset, double response, std::optional<bool> correct, int round,
                            std::optional<double> rtMs)
{
    m_data.pendingRenderLatencyMs.reset();
    m_data.stamp(onset, response, correct, round, rtMs);
}
