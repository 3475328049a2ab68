/*
 * Scores a series of rotated-or-mirrored choices in rounds. start() draws the first pair. answer()
 * judges the current pair, stamps it and either draws the next pair at the same uptime or closes
 * the round; after the rest, the round cycle calls startRound(), which draws again. onTick() keeps
 * the elapsed time and drives that rest. m_trial counts answered trials and decides both where a
 * round ends and when the screen finishes.
 */
#include "rotationcontroller.h"

#include <algorithm>
#include <iterator>
#include <utility>

RotationController::RotationController(TrialPorts ports, GenericTrialView view, double tickInterval,
                                       RotationParams params)
    : TrialController(std::move(ports), std::move(view), tickInterval, RoundCycle::roundsOf(params.trials, params.perRound)),
      m_params(params),
      m_rounds(*this, RoundCycle::roundsOf(params.trials, params.perRound), [this](double t) { startRound(t); })
{
    // RoundCycle clamps perRound by itself; clamping the stored copy makes params() report the
    // size in use, so 0 reads as 1.
    m_params.perRound = std::max(1, m_params.perRound);
}

void RotationController::start()
{
    if (finished() || m_started)
        return;
    m_started = true;
    m_start = now();
    m_roundStart = m_start;
    nextTrial(m_start);
}

void RotationController::nextTrial(double t)
{
    // With no trials at all, start() arrives here with 0 >= 0 and finishes before a pair is drawn.
    if (m_trial >= m_params.trials) {
        finish();
        return;
    }
    // The angle first, then the mirror: the order the draws are recorded in.
    m_angle = kAngles[m_ports.random.uniformInt(0, static_cast<int>(std::size(kAngles)) - 1)];
    m_mirrored = m_ports.random.uniformInt(0, 1) == 1;
    m_trialOnset = t;
    m_data.sequenceSnapshots.push_back({static_cast<int>(m_angle), m_mirrored ? 1 : 0});
}

void RotationController::onTick(double t)
{
    m_elapsed = t - m_start;
    m_rounds.tick(t);
}

void RotationController::startRound(double t)
{
    m_roundStart = t;
    nextTrial(t);
}

void RotationController::answer(bool mirrored, double t)
{
    // A press that went down before this pair was set up was on the previous screen.
    if (finished() || !m_started || m_rounds.resting() || t < m_trialOnset)
        return;
    ++m_data.totalTrials;
    ++m_trial;
    const bool correct = mirrored == m_mirrored;
    if (correct)
        ++m_data.correct;
    else
        ++m_data.wrong;
    // Stamped before endRound() advances round(), so a closing answer still counts for the round
    // it closes.
    stamp(m_trialOnset, t, correct, m_rounds.round(), (t - m_trialOnset) * 1000.0);
    if (!RoundCycle::endsRound(m_trial, m_params.trials, m_params.perRound)) {
        nextTrial(t);
        return;
    }
    m_data.roundTimes.push_back(t - m_roundStart);
    if (!m_rounds.endRound(t))
        finish();
}

std::string RotationController::roundText() const
{
    // m_trial + 1 is the trial under way. After the last answer of 12 it would be 13, so it is
    // capped at 12.
    return "第 " + std::to_string(m_rounds.round()) + "/" + std::to_string(m_rounds.rounds()) + " 轮 · 试次 " +
           std::to_string(std::min(m_trial + 1, m_params.trials)) + "/" + std::to_string(m_params.trials);
}
