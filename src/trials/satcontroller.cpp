/*
 * Runs timed target trials in rounds. scheduleNext() sets a random pause, and onTick() lights the
 * target once it is over. The trial is then resolved either by judgePress() or by timeout(), and
 * both end in advance(), which schedules the next trial, opens a rest or finishes. m_showing marks
 * an open trial: both ways of resolving it clear the flag, so it is counted once.
 */
#include "satcontroller.h"

#include <algorithm>
#include <utility>

SatController::SatController(TrialPorts ports, GenericTrialView view, double tickInterval, SatParams params)
    : TrialController(std::move(ports), std::move(view), tickInterval, RoundCycle::roundsOf(params.trials, params.perRound)),
      m_params(params),
      m_rounds(*this, RoundCycle::roundsOf(params.trials, params.perRound), [this](double) { startRound(); })
{
    m_params.perRound = std::max(1, m_params.perRound);
}

void SatController::start()
{
    if (finished() || m_started)
        return;
    m_started = true;
    m_start = now();
    scheduleNext(m_start);
}

void SatController::startRound()
{
    m_rts.clear();
    scheduleNext(now());
}

void SatController::scheduleNext(double t)
{
    if (m_trial < m_params.trials) {
        m_showing = false;
        // A pause scheduled at 10.0 s ends between 10.4 and 10.9 s; the target lights on the first
        // tick at or after that.
        m_nextAt = t + m_ports.random.uniformRealClosed(kForeperiodMin, kForeperiodMax);
        return;
    }
    finish();
}

void SatController::onTick(double t)
{
    // The clock runs on through the rest.
    m_elapsed = t - m_start;
    // During a rest m_nextAt is still the past time of the resolved trial, so going on would light
    // a target at once.
    if (m_rounds.tick(t))
        return;
    if (!m_showing && t >= m_nextAt) {
        m_active = m_ports.random.uniformInt(0, kButtons - 1);
        m_showing = true;
        // Response time, window and bar all count from the frame that shows the target.
        showStimulus(OnsetBasis::frameAligned);
        m_data.sequenceSnapshots.push_back({m_active});
    }
    // The window is given in milliseconds and shownFor() is compared in seconds: 700 becomes 0.7.
    if (m_showing && shownFor(t) >= m_params.windowMs / 1000.0)
        timeout(t);
}

void SatController::press(int button, double t)
{
    if (finished() || !m_showing || button < 0 || button >= kButtons)
        return;
    timePress(button, t);
}

void SatController::judgePress(int button, double t, bool seen)
{
    // A press that went down before the frame that showed the target cannot answer it.
    if (!seen)
        return;
    m_showing = false;
    ++m_data.totalTrials;
    ++m_trial;
    // Judged by its button alone: no floor past the onset, and the window is closed only by the tick.
    const double ms = (t - onset()) * 1000.0;
    const bool correct = button == m_active;
    if (correct) {
        m_rts.push_back(ms);
        ++m_data.correct;
    } else {
        ++m_data.wrong;
    }
    stampResponse(t, correct, m_rounds.round(), ms);
    endStimulus();
    advance(t);
}

void SatController::timeout(double t)
{
    m_showing = false;
    ++m_data.totalTrials;
    ++m_trial;
    ++m_data.missed;
    // A miss counts as wrong too, so correct and wrong together still add up to the trials
    // resolved here.
    ++m_data.wrong;
    stampResponse(t, false, m_rounds.round(), std::nullopt);
    endStimulus();
    advance(t);
}

void SatController::advance(double t)
{
    if (!RoundCycle::endsRound(m_trial, m_params.trials, m_params.perRound)) {
        scheduleNext(t);
        return;
    }
    // Holds correct times only: a round of 8 with two wrong presses and one timeout records 5.
    // Pushed before endRound() so that the last round is kept as well.
    m_data.roundRTs.push_back(m_rts);
    // The rest counts from now() rather than t, which for a press is the moment it went down.
    if (!m_rounds.endRound(now())) {
        finish();
        return;
    }
    m_rts.clear();
}

double SatController::windowProgress(double t) const
{
    // A window of zero or less reads as full while a target is lit, which also avoids dividing by
    // zero.
    if (!m_showing || m_params.windowMs <= 0)
        return m_showing ? 1.0 : 0.0;
    // 350 ms into a 700 ms window gives 0.5. The clamp holds 1 when a tick comes late.
    return std::clamp(shownFor(t) / (m_params.windowMs / 1000.0), 0.0, 1.0);
}

std::string SatController::roundText() const
{
    return "第 " + std::to_string(m_rounds.round()) + "/" + std::to_string(m_rounds.rounds()) + " 轮 · 试次 " +
           std::to_string(std::min(m_trial + 1, m_params.trials)) + "/" + std::to_string(m_params.trials);
}

std::string SatController::instruction()
{
    return "在窗口内准确应答；点错或超时均记为失误";
}
