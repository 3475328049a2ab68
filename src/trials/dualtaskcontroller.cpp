/*
 * Adds the digit count to the direction task: onTick() lights a cell and may draw a digit with it,
 * and advance() plans the next trial or, at a round's end, sets m_reporting. That flag holds back
 * new cells until report() scores the answer and closes the round. startRound() then begins the
 * next count from zero.
 */
#include "dualtaskcontroller.h"

#include <algorithm>
#include <utility>

DualTaskController::DualTaskController(TrialPorts ports, GenericTrialView view, double tickInterval,
                                       DualTaskParams params)
    : DirectionTaskController(std::move(ports), std::move(view), tickInterval, params.trials, params.perRound)
{
}

void DualTaskController::onTick(double now)
{
    // Set ahead of both returns, so the clock runs on through rests and reports.
    m_elapsed = now - m_start;
    if (m_rounds.tick(now))
        return;
    if (m_reporting)
        return;
    if (onsetDue(now)) {
        lightCell();
        // Follows lightCell(), which draws the new m_active.
        m_data.sequenceSnapshots.push_back({m_active});
        // The digit counts when it is drawn, however the trial then ends.
        if (m_ports.random.uniformInt(0, 1) == 1) {
            ++m_flashes;
            m_flashLabel = std::to_string(m_ports.random.uniformInt(1, 9));
        } else {
            m_flashLabel.clear();
        }
    }
    watchMiss(now);
}

void DualTaskController::advance(double now)
{
    // m_trial already includes the trial just ended: with eight per round, the first round's last
    // trial arrives here as 8, not 7.
    if (!RoundCycle::endsRound(m_trial, trials(), perRound())) {
        m_flashLabel.clear();
        scheduleNext(now);
        return;
    }
    m_reporting = true;
}

void DualTaskController::report(int n, double t)
{
    if (finished() || !m_reporting)
        return;
    m_reporting = false;
    ++m_data.totalTrials;
    if (n == m_flashes)
        ++m_data.correct;
    else
        ++m_data.wrong;
    // Copied before the clear below, and ahead of finish() so that the last round is included.
    m_data.roundRTs.push_back(m_rts);
    if (!m_rounds.endRound(t)) {
        finish();
        return;
    }
    m_rts.clear();
    m_flashes = 0;
}

void DualTaskController::startRound(double now)
{
    m_flashes = 0;
    m_flashLabel.clear();
    DirectionTaskController::startRound(now);
}

std::array<int, 3> DualTaskController::countChoices() const
{
    return {std::max(0, m_flashes - 1), m_flashes, m_flashes + 1};
}

std::string DualTaskController::roundText() const
{
    // m_trial counts ended trials, so + 1 names the current one; the minimum keeps the last report
    // at 16/16 instead of 17/16.
    return "第 " + std::to_string(m_rounds.round()) + "/" + std::to_string(m_rounds.rounds()) + " 轮 · 试次 " +
           std::to_string(std::min(trials(), m_trial + 1)) + "/" + std::to_string(trials());
}

std::string DualTaskController::instruction()
{
    return "主任务：点中亮起的方位；同时记录右上角闪现的数字个数";
}

std::string DualTaskController::question()
{
    return "本轮右上角闪现的数字个数";
}
