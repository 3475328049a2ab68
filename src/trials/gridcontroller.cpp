/*
 * Runs rounds in which the numbers 1 to count are found in order on a shuffled grid. start deals
 * the first layout and the round cycle calls startRound for later ones. A press is filtered,
 * passed to timePress and scored in judgePress, which compares the cell's number with m_next. The
 * hit on the last number leads to endRound, which stores the round's time and finishes the subject
 * when the cycle has no further round.
 */
#include "gridcontroller.h"

#include "format.h"

#include <algorithm>
#include <numeric>
#include <utility>

GridController::GridController(TrialPorts ports, GenericTrialView view, double tickInterval, GridParams params)
    : TrialController(std::move(ports), std::move(view), tickInterval, params.rounds), m_params(params),
      m_rounds(*this, params.rounds, [this](double) { startRound(); }, [this] { return restTitle(); })
{
}

void GridController::start()
{
    // startRound stores one snapshot per round, so a non-empty list means the task has already
    // started and a second call changes nothing.
    if (finished() || !m_data.sequenceSnapshots.empty())
        return;
    startRound();
}

void GridController::startRound()
{
    // A negative count becomes 0 here, as casting it straight to size_t would ask for an enormous
    // vector.
    m_values.resize(static_cast<size_t>(std::max(0, m_params.count)));
    std::iota(m_values.begin(), m_values.end(), 1);
    // Fisher–Yates: every permutation equally likely.
    for (int i = static_cast<int>(m_values.size()) - 1; i > 0; --i)
        std::swap(m_values[static_cast<size_t>(i)], m_values[static_cast<size_t>(m_ports.random.uniformInt(0, i))]);
    m_next = 1;
    m_done.clear();
    m_elapsed = 0;
    // The round's clock runs from the frame that shows the new layout: taps are timed from what
    // the candidate could see.
    showStimulus(OnsetBasis::submit);
    m_data.sequenceSnapshots.push_back(m_values);
}

void GridController::press(int cell, double t)
{
    // m_values keeps the old layout during a rest, so the resting check is what stops taps then.
    // Before the first round it is empty and the bounds check rejects every cell.
    if (finished() || m_rounds.resting() || cell < 0 || cell >= static_cast<int>(m_values.size()))
        return;
    timePress(cell, t);
}

void GridController::judgePress(int cell, double t, bool seen)
{
    // A tap that went down before the frame that showed the layout was not aimed at it.
    if (!seen)
        return;
    // A cell found earlier holds a number below m_next, so tapping it again counts as wrong.
    const bool correct = m_values[static_cast<size_t>(cell)] == m_next;
    if (correct) {
        m_done.insert(cell);
        ++m_next;
    } else {
        ++m_data.wrong;
    }
    const double start = roundStart();
    // Times are in seconds and the response time in milliseconds: a tap 0.85 s after the round's
    // start is stored as 850. The stamp comes before endRound so that it carries the number of the
    // round the tap belongs to.
    stampResponse(t, correct, m_rounds.round(), (t - start) * 1000.0);
    if (correct && m_next > m_params.count)
        endRound(t - start, t);
}

void GridController::endRound(double roundTime, double t)
{
    endStimulus();
    // Stored before the cycle hears of the round's end, because restTitle reads the last entry.
    m_data.roundTimes.push_back(roundTime);
    m_data.steps.push_back({roundTime});
    m_data.totalTrials += m_params.count;
    if (!m_rounds.endRound(t))
        finish();
}

void GridController::onTick(double t)
{
    // Returning here leaves m_elapsed at its last value while the cycle handles the tick.
    // Otherwise the clock is held at zero if the round's onset lies later than t.
    if (m_rounds.tick(t))
        return;
    m_elapsed = std::max(0.0, t - roundStart());
}

std::string GridController::roundText() const
{
    // After the last hit m_next is count + 1, so with 25 cells the minimum shows 25 and not 26.
    return "第 " + std::to_string(m_rounds.round()) + "/" + std::to_string(m_params.rounds) + " 轮 · 目标 " +
           std::to_string(std::min(m_next, m_params.count));
}

std::string GridController::restTitle() const
{
    const double last = m_data.roundTimes.empty() ? 0.0 : m_data.roundTimes.back();
    return m_rounds.doneTitle() + " · " + fixed(last, 1) + " s";
}

int GridController::label(int cell) const
{
    if (cell >= 0 && cell < static_cast<int>(m_values.size()))
        return m_values[static_cast<size_t>(cell)];
    return cell + 1;
}
