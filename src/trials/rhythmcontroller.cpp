/*
 * Scores taps against a grid of beats laid out from m_roundStart, one every interval. Ticks
 * advance m_beat and end the round, while a tap works out its beat from its own time and uses
 * m_lastTapBeat to count once per beat. Both rounds share this state, which startNextRound resets.
 */
#include "rhythmcontroller.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace RhythmBeat {

int at(double t, double roundStart, double interval, int beats)
{
    if (!(interval > 0) || beats < 1)
        return 0;
    // With a start of 10.0 and an interval of 0.6, a tap at 11.3 gives 1.3 / 0.6 = 2.17, so beat
    // 2.
    const double passed = std::floor((t - roundStart + kSlackSeconds) / interval);
    if (!(passed > 0))
        return 0;
    // Capped while still a double, so a huge quotient can't overflow the int.
    return static_cast<int>(std::min(passed, static_cast<double>(beats - 1)));
}

bool within(double deviationMs, double limitMs)
{
    return deviationMs <= limitMs + kSlackSeconds * 1000.0;
}

} // namespace RhythmBeat

RhythmController::RhythmController(TrialPorts ports, GenericTrialView view, double tickInterval, RhythmParams params)
    : TrialController(std::move(ports), std::move(view), tickInterval, kRounds), m_params(params),
      m_rounds(*this, kRounds, [this](double t) { startNextRound(t); }, [this] { return restTitle(); })
{
}

void RhythmController::start()
{
    if (finished() || m_started)
        return;
    m_started = true;
    m_start = now();
    startNextRound(m_start);
}

void RhythmController::startNextRound(double t)
{
    m_beat = 0;
    m_lastTapBeat = -1;
    m_deviations.clear();
    m_roundStart = t;
}

void RhythmController::onTick(double t)
{
    // Set before the rest check, so the clock runs on during a rest.
    m_elapsed = t - m_start;
    if (m_rounds.tick(t))
        return;
    if (m_params.interval > 0) {
        const double passed = std::floor((t - m_roundStart + RhythmBeat::kSlackSeconds) / m_params.interval);
        // Unlike RhythmBeat::at, this may reach beats itself, which ends the round: 12 beats of
        // 0.6 s end it after 7.2 s.
        if (passed > m_beat)
            m_beat = static_cast<int>(std::min(passed, static_cast<double>(m_params.beats)));
    }
    if (m_beat >= m_params.beats)
        finishRound(t);
}

void RhythmController::tap(double t)
{
    if (finished() || !m_started || m_rounds.resting())
        return;
    // The tap's own beat, not the last tick's: a tap just after a pulse belongs to that pulse even
    // when no tick has seen it yet.
    const int beat = RhythmBeat::at(t, m_roundStart, m_params.interval, m_params.beats);
    if (beat < 1 || beat <= m_lastTapBeat)
        return;
    m_lastTapBeat = beat;
    const double beatTime = m_roundStart + m_params.interval * beat;
    // The slack can assign a tap to a beat it precedes by a hair, hence the absolute value.
    const double deviation = std::fabs(t - beatTime) * 1000.0;
    m_deviations.push_back(deviation);
    ++m_data.totalTrials;
    // Half an interval in milliseconds: 0.6 s gives a limit of 300.
    stamp(beatTime, t, RhythmBeat::within(deviation, m_params.interval * 500.0), m_rounds.round(), deviation);
}

void RhythmController::finishRound(double t)
{
    // Copied, not moved: restTitle still counts the deviations during the rest.
    m_data.roundRTs.push_back(m_deviations);
    if (!m_rounds.endRound(t))
        finish();
}

double RhythmController::pulse() const
{
    if (!(m_params.interval > 0))
        return 0;
    // The subtraction gives time since the round began; 1.5 s in, with an interval of 0.6, leaves
    // 0.3, a pulse of 0.5. fmod keeps a negative sign, which the clamp turns into 0.
    const double r = std::fmod(m_elapsed - (m_roundStart - m_start), m_params.interval);
    return std::clamp(r / m_params.interval, 0.0, 1.0);
}

int RhythmController::beatNumber() const
{
    return std::min(m_params.beats, m_beat + 1);
}

std::string RhythmController::roundText() const
{
    return "第 " + std::to_string(m_rounds.round()) + "/2 轮 · 节拍 " + std::to_string(beatNumber()) + "/" +
           std::to_string(m_params.beats);
}

std::string RhythmController::restTitle() const
{
    return m_rounds.doneTitle() + " · 落点 " + std::to_string(m_deviations.size()) + " 次";
}

std::string RhythmController::countText() const
{
    return "已记录 " + std::to_string(m_deviations.size()) + " 次落点";
}
