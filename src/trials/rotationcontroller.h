// Mental rotation (subject L1): an upright figure beside a turned copy, mirrored in half of the
// trials; the candidate tells rotation from mirror image, four trials to a round.
#pragma once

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
    // The rest banner's button: the next round at once; only during a rest.
    void continueFromRest();

    // max(1, ⌈trials / perRound⌉).
    int rounds() const;
    const RotationParams& params() const { return m_params; }
    int round() const { return m_round; }
    // Trials answered so far, over all rounds.
    int trial() const { return m_trial; }
    double angle() const { return m_angle; }
    bool mirrored() const { return m_mirrored; }
    bool gap() const { return m_gap; }
    double gapSince() const { return m_gapSince; }
    double roundStart() const { return m_roundStart; }
    double trialOnset() const { return m_trialOnset; }
    double elapsed() const { return m_elapsed; }

    // "第 1/3 轮 · 试次 1/12".
    std::string roundText() const;
    // "第 1 轮完成", of the round just finished.
    std::string restTitle() const;

private:
    void onTick(double now) override;
    void nextTrial(double t);
    void endGap(double t);

    RotationParams m_params;
    int m_round = 1;
    int m_trial = 0;
    double m_angle = 0;
    bool m_mirrored = false;
    bool m_gap = false;
    double m_gapSince = 0;
    double m_start = 0;
    double m_elapsed = 0;
    double m_roundStart = 0;
    double m_trialOnset = 0;
    bool m_started = false;
};
