/*
 * Plays a random sequence of cells and then scores the taps that repeat it. startRound() draws the
 * cells, onTick() steps through them and opens the answer phase, and tapCell() judges each tap
 * against the cell at m_step. The last tap ends the round, and the round cycle then rests before
 * calling startRound() again, or the screen finishes.
 */
#include "sequencecontroller.h"

#include <algorithm>
#include <utility>

// The base is initialised before m_params and so clamps rounds itself; m_rounds is declared after
// m_params and can use the clamped value.
SequenceController::SequenceController(TrialPorts ports, GenericTrialView view, double tickInterval,
                                       SequenceParams params)
    : TrialController(std::move(ports), std::move(view), tickInterval, std::max(1, params.rounds)),
      m_params{.length = std::max(1, params.length), .rounds = std::max(1, params.rounds)},
      m_rounds(*this, m_params.rounds, [this](double t) { startRound(t); }, [this] { return restTitle(); })
{
}

void SequenceController::start()
{
    if (finished() || m_started)
        return;
    m_started = true;
    m_start = now();
    startRound(m_start);
}

void SequenceController::startRound(double now)
{
    // Independent draws: a cell may repeat, also twice in a row.
    m_seqCells.clear();
    for (int i = 0; i < m_params.length; ++i)
        m_seqCells.push_back(m_ports.random.uniformInt(0, kCells - 1));
    m_stepRTs.clear();
    // Step 0 lights nothing, so the round opens with a dark step. Five cells take six steps, at
    // least 3.3 s.
    m_flash = 0;
    m_step = 0;
    m_phase = Phase::show;
    m_lastFlash = now;
    m_roundStart = this->now();
    m_data.sequenceSnapshots.push_back(m_seqCells);
}

bool SequenceController::isLit(int c) const
{
    return phase() == Phase::show && m_flash >= 1 && m_flash <= static_cast<int>(m_seqCells.size()) &&
           c == m_seqCells[static_cast<size_t>(m_flash - 1)];
}

void SequenceController::onTick(double now)
{
    m_elapsed = now - m_start;
    if (m_rounds.tick(now))
        return;
    if (m_phase != Phase::show || now - m_lastFlash < kStepSeconds)
        return;
    // Counted from the tick itself, so a late tick delays the later steps instead of shortening
    // them.
    m_lastFlash = now;
    ++m_flash;
    if (m_flash <= static_cast<int>(m_seqCells.size()))
        return;
    m_phase = Phase::answer;
    m_answerStart = now;
}

void SequenceController::tapCell(int c, double t)
{
    // phase() is asked, not m_phase, which remains at answer during the rest; taps made then are
    // dropped, and m_step stays inside the sequence.
    if (finished() || phase() != Phase::answer || c < 0 || c >= kCells || t < m_answerStart)
        return;
    const double a = m_answerStart;
    // Each tap is the onset of the next. With the phase opened at 10.0 s, taps at 10.8 and 11.3 s
    // give about 800 and 500 ms.
    m_answerStart = t;
    const double rt = (t - a) * 1000.0;
    m_stepRTs.push_back(rt);
    const bool correct = c == m_seqCells[static_cast<size_t>(m_step)];
    ++m_data.totalTrials;
    if (correct)
        ++m_data.correct;
    else
        ++m_data.wrong;
    stamp(a, t, correct, m_rounds.round(), rt);
    ++m_step;
    if (m_step >= static_cast<int>(m_seqCells.size()))
        endRound(t);
}

void SequenceController::endRound(double now)
{
    m_data.roundTimes.push_back(now - m_roundStart);
    m_data.roundRTs.push_back(m_stepRTs);
    if (!m_rounds.endRound(now))
        finish();
}

std::string SequenceController::roundText() const
{
    // After the last tap m_step equals the length, so the cap shows 5/5 and not 6/5 until the next
    // round resets it.
    return "第 " + std::to_string(m_rounds.round()) + "/" + std::to_string(m_params.rounds) + " 轮 · 序列 " +
           std::to_string(std::min(m_step + 1, m_params.length)) + "/" + std::to_string(m_params.length);
}

std::string SequenceController::restTitle() const
{
    return m_rounds.doneTitle() + " · 正确 " + std::to_string(m_data.correct) + " 步";
}

std::string SequenceController::instruction() const
{
    return phase() == Phase::answer ? "按呈现顺序依次点出" : "记住高亮顺序";
}
