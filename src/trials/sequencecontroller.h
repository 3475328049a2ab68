// Spatial sequence memory (subject F1): cells of a 3 × 3 grid light up one after another, then the
// candidate taps them back in the order shown; every tap is a trial, and a wrong tap does not end
// the round.
#pragma once

#include "roundcycle.h"
#include "trialcontroller.h"

#include <string>
#include <vector>

struct SequenceParams {
    int length = 5;  // cells in each round's sequence, and taps per round; at least 1
    int rounds = 3;
};

// Records per tap: totalTrials + 1, correct or wrong + 1, its response time in trialRTs (from the
// start of the answer phase, then from the previous tap) and a stamp with that same onset; per
// round start its sequence in sequenceSnapshots; per round end its time (show phase included) in
// roundTimes and its tap times in roundRTs.
class SequenceController final : public TrialController {
public:
    enum class Phase { show, answer, rest };

    // Cells numbered 0 … 8 in reading order.
    static constexpr int kCells = 9;
    static constexpr int kColumns = 3;
    // Each flash step lasts at least this long; it ends on the first tick after it.
    static constexpr double kStepSeconds = 0.55;

    SequenceController(TrialPorts ports, GenericTrialView view, double tickInterval, SequenceParams params);

    // The elapsed clock's start, then round 1.
    void start() override;
    // A press on cell c at uptime t. Taken only in the answer phase, and only when it went down
    // after the phase opened (or after the previous tap): a press the platform stamped during the
    // show phase, but that arrives after the tick that ended it, was made while the sequence ran.
    void tapCell(int c, double t);

    // Cell c shows lit: the entry of the current flash step, in the show phase only. The same
    // cell twice in a row stays lit across both steps.
    bool isLit(int c) const;

    const SequenceParams& params() const { return m_params; }
    RoundCycle& roundCycle() { return m_rounds; }
    const RoundCycle& roundCycle() const { return m_rounds; }
    Phase phase() const { return m_rounds.resting() ? Phase::rest : m_phase; }
    // Flash steps taken in this round's show phase.
    int flash() const { return m_flash; }
    // Taps taken in this round's answer phase.
    int step() const { return m_step; }
    const std::vector<int>& seqCells() const { return m_seqCells; }
    const std::vector<double>& stepRTs() const { return m_stepRTs; }
    double answerStart() const { return m_answerStart; }
    double roundStart() const { return m_roundStart; }
    double elapsed() const { return m_elapsed; }

    // "第 1/3 轮 · 序列 1/5".
    std::string roundText() const;
    // "第 2 轮完成 · 正确 7 步": the correct taps of all rounds so far.
    std::string restTitle() const;
    // "记住高亮顺序", then in the answer phase "按呈现顺序依次点出".
    std::string instruction() const;

private:
    void onTick(double now) override;
    void startRound(double now);
    void endRound(double now);

    SequenceParams m_params;
    // The round's phase; a rest is the round cycle's.
    Phase m_phase = Phase::show;
    int m_flash = 0;
    int m_step = 0;
    std::vector<int> m_seqCells;
    std::vector<double> m_stepRTs;
    double m_start = 0;
    double m_elapsed = 0;
    double m_lastFlash = 0;
    double m_answerStart = 0;
    double m_roundStart = 0;
    bool m_started = false;
    RoundCycle m_rounds;
};
