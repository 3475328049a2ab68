// The direction pattern (subject G1): three arrows turn by a fixed rule, the candidate predicts the
// fourth on a four-arrow pad within 4 s, trial after trial, round after round.
#pragma once

#include "roundcycle.h"
#include "trialcontroller.h"

#include <array>
#include <string>
#include <vector>

struct PatternParams {
    int rounds = 2;  // planned rounds; at least 1
    int trials = 8;  // trials in each round
};

// Directions 0 … 3 in turning order: adding 1 turns a quarter clockwise.
namespace PatternDirection {
inline constexpr int kCount = 4;
// "←", "↑", "→", "↓" for 0 … 3; "?" for anything else.
std::string arrow(int direction);
// The three shown directions and the expected fourth of start s and step k (1, 2 or 3).
std::array<int, 4> sequence(int start, int step);
} // namespace PatternDirection

// Records per answer (a time-out included, as wrong): one in totalTrials, correct or wrong, its ms
// since the answer phase opened in trialRTs, and a stamp (onset the answer phase's start); per
// trial start the three shown directions and the answer in sequenceSnapshots; per round end the
// round's response times as one roundRTs list.
class PatternController final : public TrialController {
public:
    enum class Phase { show, answer, rest };

    static constexpr double kRevealStep = 0.5;   // seconds between two arrows
    static constexpr double kAnswerLimit = 4.0;  // seconds before an unanswered trial times out
    static constexpr int kShown = 3;

    PatternController(TrialPorts ports, GenericTrialView view, double tickInterval, PatternParams params);

    // The clock starts and the first trial is drawn.
    void start() override;
    // Direction 0 … 3 pressed on the pad at uptime t; only while the pad is active.
    void answer(int direction, double t);

    const PatternParams& params() const { return m_params; }
    RoundCycle& roundCycle() { return m_rounds; }
    const RoundCycle& roundCycle() const { return m_rounds; }
    // Trials answered in this round.
    int trial() const { return m_trial; }
    Phase phase() const { return m_rounds.resting() ? Phase::rest : m_phase; }
    // Arrows revealed so far in this trial (0 … 3).
    int showIndex() const { return m_showIndex; }
    // This trial's three directions, empty before the first trial.
    const std::vector<int>& shown() const { return m_shown; }
    int expected() const { return m_answer; }
    double answerStart() const { return m_answerStart; }
    double elapsed() const { return m_elapsed; }

    // "第 1/2 轮 · 试次 1/8".
    std::string roundText() const;
    // "观察方位变化规律…" while the arrows are revealed, "预判下一方位" while the pad is active.
    std::string instruction() const;

private:
    void onTick(double now) override;
    // Draws the next trial, or ends the round when its trials are done.
    void nextTrial(double t);
    void endRound(double t);
    void startRound(double t);
    // The answer (−1: the time-out) at uptime t; the pad's state was checked by the caller.
    void score(int direction, double t);

    PatternParams m_params;
    int m_trial = 0;
    // The trial's phase; a rest is the round cycle's.
    Phase m_phase = Phase::show;
    int m_showIndex = 0;
    std::vector<int> m_shown;
    int m_answer = 0;
    std::vector<double> m_rts;
    double m_start = 0;
    double m_elapsed = 0;
    double m_lastStep = 0;
    double m_answerStart = 0;
    bool m_started = false;
    RoundCycle m_rounds;
};
