/*
 * Drives the two-pad trials from the tick: onTick() lights a pad once the drawn wait is over and
 * records a miss when the limit passes, while press() goes through timePress() to judgePress().
 * Both endings raise m_trial and then call advance(), which either draws the next wait or closes
 * the round. After a rest the round cycle calls startRound() to resume.
 */
#include "bimanualcontroller.h"

#include <algorithm>
#include <utility>

BimanualController::BimanualController(TrialPorts ports, GenericTrialView view, double tickInterval,
                                       BimanualParams params)
    : TrialController(std::move(ports), std::move(view), tickInterval, RoundCycle::roundsOf(params.trials, params.perRound)),
      m_params(params),
      m_rounds(*this, RoundCycle::roundsOf(params.trials, params.perRound), [this](double t) { startRound(t); })
{
    // advance() passes this to endsRound(), which needs a round of at least one trial.
    m_params.perRound = std::max(1, m_params.perRound);
}

void BimanualController::start()
{
    if (finished() || m_started)
        return;
    m_started = true;
    m_start = now();
    scheduleNext(m_start);
}

void BimanualController::scheduleNext(double t)
{
    if (m_trial >= m_params.trials) {
        finish();
        return;
    }
    m_showing = false;
    m_nextAt = t + m_ports.random.uniformRealClosed(kWaitMin, kWaitMax);
}

void BimanualController::onTick(double t)
{
    m_elapsed = t - m_start;
    // When the round cycle takes the tick, the trial logic must not run: m_nextAt still holds a
    // time already past, so a pad would light at once.
    if (m_rounds.tick(t))
        return;
    // A pad lights on the first tick at or after m_nextAt, so the real wait can run slightly over
    // the drawn one.
    if (!m_showing && m_nextAt <= t) {
        m_side = m_ports.random.uniformInt(kLeft, kRight);
        m_showing = true;
        showStimulus(OnsetBasis::frameAligned);
    }
    // The limit counts from the presented frame once it is in.
    if (m_showing && shownFor(t) >= kResponseLimit) {
        m_showing = false;
        ++m_data.missed;
        ++m_data.wrong;
        ++m_data.totalTrials;
        stampResponse(t, false, m_rounds.round(), std::nullopt);
        endStimulus();
        ++m_trial;
        advance(t);
    }
}

void BimanualController::press(int side, double t)
{
    if (finished() || !m_showing || (side != kLeft && side != kRight))
        return;
    timePress(side, t);
}

void BimanualController::judgePress(int side, double t, bool seen)
{
    // A press that went down before the frame that showed the pad saw no lit pad.
    if (!seen)
        return;
    m_showing = false;
    ++m_data.totalTrials;
    ++m_trial;
    // In ms from the onset: a pad lit at 4.200 and pressed at 4.512 gives 312. Only correct
    // presses enter m_rts, but the stamp below carries the time for a wrong pick too.
    const double rt = (t - onset()) * 1000.0;
    const bool correct = side == m_side;
    if (correct) {
        m_rts.push_back(rt);
        ++m_data.correct;
    } else {
        ++m_data.wrong;
    }
    stampResponse(t, correct, m_rounds.round(), rt);
    endStimulus();
    advance(t);
}

void BimanualController::advance(double t)
{
    // Relies on m_trial already counting the trial just ended: with 20 trials, ten to a round,
    // rounds end at 10 and 20.
    if (!RoundCycle::endsRound(m_trial, m_params.trials, m_params.perRound)) {
        scheduleNext(t);
        return;
    }
    m_data.roundRTs.push_back(m_rts);
    // False means no round is left. Otherwise no wait is drawn here, because startRound() does
    // that when the rest is over.
    if (!m_rounds.endRound(t)) {
        finish();
        return;
    }
    m_rts.clear();
}

void BimanualController::startRound(double t)
{
    m_rts.clear();
    scheduleNext(t);
}

std::string BimanualController::roundText() const
{
    return "第 " + std::to_string(m_rounds.round()) + "/" + std::to_string(m_rounds.rounds()) + " 轮 · 试次 " +
           std::to_string(std::min(m_params.trials, m_trial + 1)) + "/" + std::to_string(m_params.trials);
}

std::string BimanualController::statusText() const
{
    return m_showing ? "● 现在" : "等待亮起…";
}
