// Speed–accuracy (subject E2): after a short random pause one of four arrows lights up and a
// response window runs; a tap on the lit arrow within it is correct, another arrow or a window
// that runs out is an error. Rounds of perRound trials with a rest between them.
#pragma once

#include "roundcycle.h"
#include "trialcontroller.h"

#include <string>
#include <vector>

struct SatParams {
    int trials = 16;         // in all, over every round
    double windowMs = 700;   // the response window
    int perRound = 8;        // positive
};

// Records per resolved trial: totalTrials + 1, its response time in trialRTs (absent when the
// window ran out), a stamp from the presented frame of its target; correct + 1 per tap on the
// lit arrow, wrong + 1 per other tap and per window run out, which also counts missed + 1; per
// lit target its index in sequenceSnapshots; per round its correct times in roundRTs.
class SatController final : public TrialController {
public:
    static constexpr int kButtons = 4;
    static constexpr double kForeperiodMin = 0.4;   // closed range
    static constexpr double kForeperiodMax = 0.9;

    SatController(TrialPorts ports, GenericTrialView view, double tickInterval, SatParams params);

    // The clock's start and the first foreperiod, once.
    void start() override;
    // A press on arrow i at uptime t; only a lit target takes it, and only from its onset.
    void press(int button, double t);

    const SatParams& params() const { return m_params; }
    // ⌈trials / perRound⌉ rounds of perRound trials, with a rest between two.
    RoundCycle& roundCycle() { return m_rounds; }
    const RoundCycle& roundCycle() const { return m_rounds; }
    int trial() const { return m_trial; }
    int active() const { return m_active; }
    bool showing() const { return m_showing; }
    double nextAt() const { return m_nextAt; }
    const std::vector<double>& rts() const { return m_rts; }
    double elapsed() const { return m_elapsed; }
    // How far the window has run at uptime t, 0 … 1; 0 while no target is lit.
    double windowProgress(double t) const;

    // "第 2/2 轮 · 试次 9/16".
    std::string roundText() const;
    // "在窗口内准确应答；点错或超时均记为失误".
    static std::string instruction();

private:
    void onTick(double now) override;
    void judgePress(int button, double t, bool seen) override;
    // The next foreperiod from uptime t, or the finish after the last trial.
    void scheduleNext(double t);
    void timeout(double t);
    // After a resolved trial at uptime t: the rest, the next trial or the finish.
    void advance(double t);
    void startRound();

    SatParams m_params;
    int m_trial = 0;
    int m_active = -1;
    bool m_showing = false;
    double m_nextAt = 0;
    std::vector<double> m_rts;
    double m_start = 0;
    double m_elapsed = 0;
    bool m_started = false;
    RoundCycle m_rounds;
};
