// Two-hand response (subject N1): after a random wait one of two pads lights up and the candidate
// presses it; the other pad is a wrong pick, no press within 1.5 s a miss. Ten trials to a round.
#pragma once

#include "roundcycle.h"
#include "trialcontroller.h"

#include <string>
#include <vector>

struct BimanualParams {
    int trials = 20;    // trials in the whole subject
    int perRound = 10;  // trials in each round; at least 1
};

// Records per trial: one in totalTrials, a stamp (onset the presented frame that lit the pad) and
// a trialRTs entry (the ms since the onset for a press on either pad, absent for a miss); per
// press on the lit pad correct + 1 and its time in the round's list; per wrong pick wrong + 1;
// per miss missed + 1 and wrong + 1; per round end the round's correct times as one roundRTs list.
class BimanualController final : public TrialController {
public:
    static constexpr int kLeft = 0;
    static constexpr int kRight = 1;
    static constexpr double kWaitMin = 0.6;       // seconds before a pad lights, at least …
    static constexpr double kWaitMax = 1.3;       // … and at most
    static constexpr double kResponseLimit = 1.5; // seconds a lit pad waits for its press

    BimanualController(TrialPorts ports, GenericTrialView view, double tickInterval, BimanualParams params);

    // The clock starts and the first wait begins.
    void start() override;
    // A press on pad 0 (left) or 1 (right) at uptime t; only while a pad is lit, and only when it
    // went down from the frame that showed the pad on. Each finger counts on its own.
    void press(int side, double t);

    const BimanualParams& params() const { return m_params; }
    // ⌈trials / perRound⌉ rounds of perRound trials, with a rest between two; the rest's end
    // begins the next round's first wait.
    RoundCycle& roundCycle() { return m_rounds; }
    const RoundCycle& roundCycle() const { return m_rounds; }
    // Trials finished so far, over all rounds.
    int trial() const { return m_trial; }
    // The lit pad of the current trial.
    int side() const { return m_side; }
    bool showing() const { return m_showing; }
    double nextAt() const { return m_nextAt; }
    double elapsed() const { return m_elapsed; }
    // True while the pad of that side is lit.
    bool lit(int side) const { return m_showing && m_side == side; }

    // "第 1/2 轮 · 试次 1/20".
    std::string roundText() const;
    // "● 现在" while a pad is lit, "等待亮起…" otherwise.
    std::string statusText() const;

private:
    void onTick(double now) override;
    void judgePress(int side, double t, bool seen) override;
    void scheduleNext(double t);
    void advance(double t);
    void startRound(double t);

    BimanualParams m_params;
    int m_trial = 0;
    int m_side = kLeft;
    bool m_showing = false;
    double m_nextAt = 0;
    std::vector<double> m_rts;
    double m_start = 0;
    double m_elapsed = 0;
    bool m_started = false;
    RoundCycle m_rounds;
};
