// Mental rotation (subject L1): an upright figure beside a turned copy, mirrored in half of the
// trials; the candidate tells rotation from mirror image, four trials to a round.
#pragma once

#include "roundcycle.h"
#include "trialcontroller.h"

#include <string>

struct RotationParams {
    int trials = 12;   // trials in the whole subject
    int perRound = 4;  // trials in each round; at least 1
};

// Records per answer: one in totalTrials, correct or wrong, its ms since the pair was set up in
// trialRTs and a stamp (onset the set-up); per pair its angle and mirrored flag (1 or 0) in
// sequenceSnapshots; per round its time in roundTimes, from the round's start to the answer that
// closed it.
class RotationController final : public TrialController {
public:
    // The turns a right figure can take, in degrees clockwise; never 0.
    static constexpr int kAngles[] = {45, 90, 135, 180, 225, 270};

    RotationController(TrialPorts ports, GenericTrialView view, double tickInterval, RotationParams params);

    // The clock and the first round start with the first pair.
    void start() override;
    // "镜像" (mirrored true) or "同一旋转" (false) pressed at uptime t. The buttons exist only while
    // a pair is shown, so an answer during the rest, before the start or after the finish is
    // ignored here whatever the view sent.
    void answer(bool mirrored, double t);

    const RotationParams& params() const { return m_params; }
    // ⌈trials / perRound⌉ rounds of perRound trials, with a rest between two.
    RoundCycle& roundCycle() { return m_rounds; }
    const RoundCycle& roundCycle() const { return m_rounds; }
    // Trials answered so far, over all rounds.
    int trial() const { return m_trial; }
    double angle() const { return m_angle; }
    bool mirrored() const { return m_mirrored; }
    double roundStart() const { return m_roundStart; }
    double trialOnset() const { return m_trialOnset; }
    double elapsed() const { return m_elapsed; }

    // "第 1/3 轮 · 试次 1/12".
    std::string roundText() const;

private:
    void onTick(double now) override;
    void nextTrial(double t);
    void startRound(double t);

    RotationParams m_params;
    int m_trial = 0;
    double m_angle = 0;
    bool m_mirrored = false;
    double m_start = 0;
    double m_elapsed = 0;
    double m_roundStart = 0;
    double m_trialOnset = 0;
    bool m_started = false;
    RoundCycle m_rounds;
};
