// Responding under interference (subject H2): the four-choice direction task, a clean first round,
// then a second round with a translucent bar that jumps to a new place in the play area on every
// tick; the correct taps' times are kept per round so the rounds can be compared.
#pragma once

#include "directiontask.h"

#include <string>

struct InterferenceParams {
    int trials = 20;    // trials in the whole subject
    int perRound = 10;  // trials per round; at least 1
};

// Records per trial: totalTrials + 1, a stamp (frame-aligned onset of the lit cell), its response
// time in trialRTs (absent for a miss), correct + 1 for the lit cell, else wrong + 1 (a miss also
// missed + 1), and [cell, round] in sequenceSnapshots at its onset; per round end its correct-tap
// times in roundRTs, the clean round first.
class InterferenceController final : public DirectionTaskController {
public:
    // The distractor bar, centred on noise().
    static constexpr double kBarWidth = 120;
    static constexpr double kBarHeight = 44;
    // The round that carries the distractor; any later round runs without it.
    static constexpr int kDistractorRound = 2;

    InterferenceController(TrialPorts ports, GenericTrialView view, double tickInterval, InterferenceParams params);

    // The play area's measured size, as first laid out and on every change.
    void setField(double width, double height);

    bool distracting() const { return m_rounds.round() == kDistractorRound; }
    // The distractor's centre in the play area.
    double noiseX() const { return m_noiseX; }
    double noiseY() const { return m_noiseY; }
    double fieldWidth() const { return m_fieldWidth; }
    double fieldHeight() const { return m_fieldHeight; }

    // "第 1/2 轮 · 无干扰", "第 2/2 轮 · 有干扰".
    std::string roundText() const;
    // "第 1 轮完成 · 下一轮将加入干扰", whatever the round.
    static std::string restTitle();
    // "点中亮起的方位", or in the distractor's round "忽略闪烁干扰，继续点中亮起的方位".
    std::string instruction() const;

private:
    void onTick(double now) override;
    void advance(double now) override;
    void moveNoise();

    double m_noiseX = 120;
    double m_noiseY = 80;
    double m_fieldWidth = 320;
    double m_fieldHeight = 260;
};
