/*
 * Shows three arrows that turn by a constant step and scores the prediction of the fourth.
 * nextTrial draws a sequence, onTick reveals it and opens the answer phase, and either a press or
 * the time limit reaches score, which records the result and calls nextTrial again. Once the
 * round's trials are used up, nextTrial ends the round instead, and the round cycle calls
 * startRound for a further one.
 */
#include "patterncontroller.h"

#include <algorithm>
#include <utility>

namespace PatternDirection {

std::string arrow(int direction)
{
    switch (direction) {
    case 0: return "←";
    case 1: return "↑";
    case 2: return "→";
    case 3: return "↓";
    default: return "?";
    }
}

std::array<int, 4> sequence(int start, int step)
{
    std::array<int, 4> out{};
    // Start 3 with step 2 gives 3, 1, 3, 1. Adding kCount before the second remainder keeps
    // negative input in range, so a start of −1 becomes 3.
    for (int i = 0; i < 4; ++i)
        out[static_cast<size_t>(i)] = ((start + i * step) % kCount + kCount) % kCount;
    return out;
}

} // namespace PatternDirection

namespace {

// Zero is left out, so neighbouring arrows always differ. Step 2 reverses the direction and step 3
// equals a quarter turn counterclockwise.
constexpr std::array<int, 3> kSteps = {1, 2, 3};

} // namespace

PatternController::PatternController(TrialPorts ports, GenericTrialView view, double tickInterval, PatternParams params)
    : TrialController(std::move(ports), std::move(view), tickInterval, params.rounds), m_params(params),
      m_rounds(*this, params.rounds, [this](double t) { startRound(t); })
{
}

void PatternController::start()
{
    if (finished() || m_started)
        return;
    m_started = true;
    m_start = now();
    nextTrial(m_start);
}

void PatternController::nextTrial(double t)
{
    // With zero trials per round this ends the round before anything is drawn.
    if (m_trial >= m_params.trials) {
        endRound(t);
        return;
    }
    // The start first, then the step: the order the draws are recorded in.
    const int start = m_ports.random.uniformInt(0, PatternDirection::kCount - 1);
    const int step = kSteps[static_cast<size_t>(m_ports.random.uniformInt(0, static_cast<int>(kSteps.size()) - 1))];
    const std::array<int, 4> seq = PatternDirection::sequence(start, step);
    m_shown.assign(seq.begin(), seq.begin() + kShown);
    m_answer = seq[kShown];
    m_showIndex = 0;
    m_phase = Phase::show;
    // The first arrow therefore also waits one kRevealStep, as m_showIndex starts at 0.
    m_lastStep = t;
    m_data.sequenceSnapshots.push_back(std::vector<int>(seq.begin(), seq.end()));
}

void PatternController::onTick(double t)
{
    m_elapsed = t - m_start;
    if (m_rounds.tick(t))
        return;
    // At most one arrow appears per tick, and the next wait counts from this tick, so a late tick
    // delays the rest instead of bunching them. With exact ticks the arrows come at 0.5, 1.0 and
    // 1.5 s, and the pad opens together with the third.
    if (m_phase == Phase::show && t - m_lastStep >= kRevealStep) {
        m_lastStep = t;
        ++m_showIndex;
        if (m_showIndex >= kShown) {
            m_phase = Phase::answer;
            m_answerStart = t;
        }
    }
    if (m_phase == Phase::answer && t - m_answerStart >= kAnswerLimit)
        score(-1, t);
}

void PatternController::answer(int direction, double t)
{
    // A press that went down before the pad opened was on a disabled pad.
    if (finished() || phase() != Phase::answer || t < m_answerStart)
        return;
    // Keeps −1 reserved for the time-out, which matches no direction and so scores as wrong.
    if (direction < 0 || direction >= PatternDirection::kCount)
        return;
    score(direction, t);
}

void PatternController::score(int direction, double t)
{
    const double rt = (t - m_answerStart) * 1000.0;
    m_rts.push_back(rt);
    ++m_data.totalTrials;
    ++m_trial;
    const bool correct = direction == m_answer;
    if (correct)
        ++m_data.correct;
    else
        ++m_data.wrong;
    // Stamped before nextTrial, which may end the round and would then put the trial under the
    // wrong round number.
    stamp(m_answerStart, t, correct, m_rounds.round(), rt);
    nextTrial(t);
}

void PatternController::endRound(double t)
{
    m_data.roundRTs.push_back(m_rts);
    if (!m_rounds.endRound(t))
        finish();
}

void PatternController::startRound(double t)
{
    // The first round skips this method, since its counters already start empty.
    m_rts.clear();
    m_trial = 0;
    nextTrial(t);
}

std::string PatternController::roundText() const
{
    // After the last answer m_trial equals the trial count, so the minimum shows 8/8 and not 9/8.
    return "第 " + std::to_string(m_rounds.round()) + "/" + std::to_string(m_params.rounds) + " 轮 · 试次 " +
           std::to_string(std::min(m_trial + 1, m_params.trials)) + "/" + std::to_string(m_params.trials);
}

std::string PatternController::instruction() const
{
    return phase() == Phase::answer ? "预判下一方位" : "观察方位变化规律…";
}
