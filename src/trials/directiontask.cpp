/*
 * Runs one trial at a time: scheduleNext() draws a wait, lightCell() shows a cell once the wait is
 * over, and a press or watchMiss() leads to endTrial(). That records the trial and hands over to
 * advance(), where the subclass chooses between another wait and the end of a round. m_showing is
 * the gate: it is true only from the lighting to the trial's end, so a trial cannot end twice.
 */
#include "directiontask.h"

#include <algorithm>
#include <utility>

const std::array<std::string, DirectionTaskController::kCells>& DirectionTaskController::labels()
{
    static const std::array<std::string, kCells> kLabels = {"←", "↑", "→", "↓"};
    return kLabels;
}

DirectionTaskController::DirectionTaskController(TrialPorts ports, GenericTrialView view, double tickInterval,
                                                 int trials, int perRound, std::function<std::string()> restTitle)
    : TrialController(std::move(ports), std::move(view), tickInterval, RoundCycle::roundsOf(trials, perRound)),
      m_rounds(*this, RoundCycle::roundsOf(trials, perRound), [this](double t) { startRound(t); }, std::move(restTitle)),
      m_trials(trials), m_perRound(std::max(1, perRound))
{
}

void DirectionTaskController::start()
{
    if (finished() || m_started)
        return;
    m_started = true;
    m_start = now();
    scheduleNext(m_start);
}

void DirectionTaskController::scheduleNext(double now)
{
    if (m_trial >= m_trials) {
        finish();
        return;
    }
    m_showing = false;
    m_nextAt = now + m_ports.random.uniformRealClosed(kMinWait, kMaxWait);
}

void DirectionTaskController::startRound(double now)
{
    m_rts.clear();
    scheduleNext(now);
}

void DirectionTaskController::lightCell()
{
    m_active = m_ports.random.uniformInt(0, kCells - 1);
    m_showing = true;
    showStimulus(OnsetBasis::frameAligned);
}

void DirectionTaskController::watchMiss(double now)
{
    // Counted from the presented frame once it is in, like the response times.
    if (m_showing && shownFor(now) >= kMissAfter)
        endTrial(now, std::nullopt, false);
}

void DirectionTaskController::press(int cell, double t)
{
    if (finished() || !m_showing || cell < 0 || cell >= kCells)
        return;
    timePress(cell, t);
}

// Times are in seconds: an onset at 10.0 and a tap at 10.45 give 450 ms. An unseen press changes
// nothing here, so the cell stays lit and can still be tapped or missed.
void DirectionTaskController::judgePress(int cell, double t, bool seen)
{
    // A tap that went down before the frame that showed the cell saw no lit cell.
    if (seen)
        endTrial(t, (t - onset()) * 1000.0, cell == m_active);
}

void DirectionTaskController::endTrial(double t, std::optional<double> rtMs, bool correct)
{
    // Cleared here and not just in scheduleNext(), because a round's end need not plan another
    // onset; left set, it would let a later press end the same trial again.
    m_showing = false;
    ++m_data.totalTrials;
    ++m_trial;
    if (rtMs) {
        if (correct) {
            m_rts.push_back(*rtMs);
            ++m_data.correct;
        } else {
            ++m_data.wrong;
        }
    } else {
        // A miss counts in both, so missed is a part of wrong and not a third group beside correct
        // and wrong.
        ++m_data.missed;
        ++m_data.wrong;
    }
    stampResponse(t, correct, m_rounds.round(), rtMs);
    // A frame reported from now on belongs to no trial.
    endStimulus();
    advance(t);
}
