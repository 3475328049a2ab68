#include "bimanualcontroller.h"

#include "taskstage.h"

#include <algorithm>
#include <utility>

BimanualController::BimanualController(TrialPorts ports, GenericTrialView view, double tickInterval,
                                       BimanualParams params)
    : TrialController(std::move(ports), std::move(view), tickInterval,
                      std::max(1, (params.trials + std::max(1, params.perRound) - 1) / std::max(1, params.perRound))),
      m_params(params)
{
    m_params.perRound = std::max(1, m_params.perRound);
}

int BimanualController::rounds() const
{
    return std::max(1, (m_params.trials + m_params.perRound - 1) / m_params.perRound);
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
    if (m_gap) {
        if (RoundRest::isOver(m_gapSince, t))
            endRest(t);
        return;
    }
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
        m_data.trialRTs.push_back(std::nullopt);
        stampResponse(t, false, m_round);
        endStimulus();
        ++m_trial;
        advance(t);
    }
}

void BimanualController::press(int side, double t)
{
    if (finished() || !m_showing || (side != kLeft && side != kRight))
        return;
    // A press that went down before the frame that showed the pad saw no lit pad.
    if (timePress(t, [this, side, t] { press(side, t); }) != PressTiming::seen)
        return;
    m_showing = false;
    ++m_data.totalTrials;
    ++m_trial;
    const double rt = (t - onset()) * 1000.0;
    const bool correct = side == m_side;
    if (correct) {
        m_rts.push_back(rt);
        ++m_data.correct;
    } else {
        ++m_data.wrong;
    }
    m_data.trialRTs.push_back(rt);
    stampResponse(t, correct, m_round);
    endStimulus();
    advance(t);
}

void BimanualController::advance(double t)
{
    if (m_trial % m_params.perRound == 0 && m_trial < m_params.trials) {
        m_data.roundRTs.push_back(m_rts);
        ++m_round;
        m_gap = true;
        m_gapSince = t;
        m_rts.clear();
    } else if (m_trial < m_params.trials) {
        scheduleNext(t);
    } else {
        m_data.roundRTs.push_back(m_rts);
        finish();
    }
}

void BimanualController::continueFromRest()
{
    if (finished() || !m_gap)
        return;
    endRest(now());
}

void BimanualController::endRest(double t)
{
    m_gap = false;
    m_rts.clear();
    scheduleNext(t);
}

std::string BimanualController::roundText() const
{
    return "第 " + std::to_string(m_round) + "/" + std::to_string(rounds()) + " 轮 · 试次 " +
           std::to_string(std::min(m_params.trials, m_trial + 1)) + "/" + std::to_string(m_params.trials);
}

std::string BimanualController::restTitle() const
{
    return "第 " + std::to_string(m_round - 1) + " 轮完成";
}

std::string BimanualController::statusText() const
{
    return m_showing ? "● 现在" : "等待亮起…";
}
