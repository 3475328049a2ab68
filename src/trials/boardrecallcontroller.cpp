/*
 * Plays the board rounds: startRound() draws the marked cells and shows them, onTick() turns the
 * show into recall after the show time, toggleCell() edits the picks and confirmBoard() scores
 * them. The round cycle then rests and calls startRound() again, or the subject finishes. Taps and
 * confirms count only in recall, and phase() reports a rest ahead of the stored phase.
 */
#include "boardrecallcontroller.h"

#include <algorithm>
#include <utility>
#include <vector>

// m_rounds is built from the already clamped m_params.rounds, so m_params has to stay declared
// before it.
BoardRecallController::BoardRecallController(TrialPorts ports, GenericTrialView view, double tickInterval,
                                             BoardRecallParams params)
    : TrialController(std::move(ports), std::move(view), tickInterval, std::max(1, params.rounds)),
      m_params{.cells = std::max(1, params.cells), .marks = params.marks, .rounds = std::max(1, params.rounds)},
      m_rounds(*this, m_params.rounds, [this](double t) { startRound(t); })
{
}

void BoardRecallController::start()
{
    if (finished() || m_started)
        return;
    m_started = true;
    m_start = now();
    startRound(m_start);
}

void BoardRecallController::startRound(double now)
{
    // A number drawn twice is drawn again, so every combination is equally likely.
    m_marked.clear();
    // The clamp also lets the loop end: a set of 16 cells could never reach 20 distinct marks.
    const size_t wanted = static_cast<size_t>(std::clamp(m_params.marks, 0, m_params.cells));
    while (m_marked.size() < wanted)
        m_marked.insert(m_ports.random.uniformInt(0, m_params.cells - 1));
    m_picked.clear();
    m_phase = Phase::show;
    m_showStart = now;
    // The parameter hides the base's now(), hence this->. The round's time counts from this clock
    // reading, the stamp from the time handed in.
    m_roundStart = this->now();
    m_data.sequenceSnapshots.emplace_back(m_marked.begin(), m_marked.end());
}

bool BoardRecallController::isLit(int c) const
{
    return phase() == Phase::show ? m_marked.count(c) > 0 : m_picked.count(c) > 0;
}

void BoardRecallController::onTick(double now)
{
    m_elapsed = now - m_start;
    if (m_rounds.tick(now))
        return;
    if (m_phase == Phase::show && now - m_showStart >= kShowSeconds)
        m_phase = Phase::recall;
}

void BoardRecallController::toggleCell(int c)
{
    if (finished() || phase() != Phase::recall || c < 0 || c >= m_params.cells)
        return;
    // erase() returns 0 when the cell wasn't picked, and only then is it added.
    if (!m_picked.erase(c))
        m_picked.insert(c);
}

void BoardRecallController::confirmBoard(double t)
{
    if (finished() || phase() != Phase::recall)
        return;
    // With 2, 5, 9 and 14 marked and 2, 5 and 7 picked there are 2 hits and 1 false alarm. The
    // marks left out don't add to wrong, but they keep the board from being stamped correct.
    int hits = 0;
    int falseAlarms = 0;
    for (int c : m_picked) {
        if (m_marked.count(c))
            ++hits;
        else
            ++falseAlarms;
    }
    m_data.correct += hits;
    m_data.wrong += falseAlarms;
    m_data.totalTrials += m_params.cells;
    m_data.roundTimes.push_back(t - m_roundStart);
    stamp(m_showStart, t, hits == static_cast<int>(m_marked.size()) && falseAlarms == 0, m_rounds.round(),
          (t - m_showStart) * 1000.0);
    if (!m_rounds.endRound(t))
        finish();
}

std::string BoardRecallController::roundText() const
{
    return "第 " + std::to_string(m_rounds.round()) + "/" + std::to_string(m_params.rounds) + " 轮 · 已选 " +
           std::to_string(m_picked.size()) + "/" + std::to_string(m_params.marks);
}

std::string BoardRecallController::instruction() const
{
    return phase() == Phase::show ? "记住亮起的位置" : "点回先前亮过的格子并确认";
}

std::string BoardRecallController::confirmTitle()
{
    return "确认局面 →";
}
