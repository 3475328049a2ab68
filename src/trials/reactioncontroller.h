// Simple reaction, choice reaction and go/no-go (subjects B2, B1, E1): after a random foreperiod
// one of up to four targets lights up, or, with inhibition, a stop mark on every target that must
// not be tapped. Paced by delayed steps, not by the tick.
#pragma once

#include "roundcycle.h"
#include "trialcontroller.h"

#include <string>
#include <vector>

struct ReactionParams {
    int options = 1;      // target buttons, at least 1
    int rounds = 1;
    int trials = 10;      // per round
    bool inhibit = false; // one trial in four is a no-go trial
};

// Records per resolved trial: its response time in trialRTs (absent at the deadline),
// totalTrials + 1, a stamp from the presented frame of its stimulus; the counters by class
// (anticipation, commission, correct, wrong target, miss); per shown stimulus (active, no-go) in
// sequenceSnapshots; per round its correct go times in roundRTs. A tap while nothing is shown
// (before the frame that shows the stimulus, too) counts one anticipation and nothing else.
class ReactionController final : public TrialController {
public:
    static constexpr double kForeperiodBase = 0.8;   // plus U in [0, 1)
    static constexpr double kDeadline = 1.6;          // from showing a stimulus
    static constexpr double kAnticipationMs = 100;
    static constexpr double kPause = 0.25;            // after a tap, before the next foreperiod
    static constexpr int kNoTrial = -2;
    static constexpr int kNoGo = -1;

    ReactionController(TrialPorts ports, GenericTrialView view, double tickInterval, ReactionParams params);

    // Round 1 and the clock's start, once.
    void start() override;
    // A press on target i at uptime t.
    void press(int target, double t);
    void interrupt() override;

    const ReactionParams& params() const { return m_params; }
    RoundCycle& roundCycle() { return m_rounds; }
    const RoundCycle& roundCycle() const { return m_rounds; }
    int trial() const { return m_trial; }
    int active() const { return m_active; }
    bool showing() const { return m_showing; }
    bool nogo() const { return m_nogo; }
    // The correct go response times of the current round (of the finished one during a rest).
    const std::vector<double>& rts() const { return m_rts; }
    double elapsed() const { return m_elapsed; }
    int seq() const { return m_seq; }
    bool cancelled() const { return m_cancelled; }

    // "第 1/3 轮 · 试次 4/10".
    std::string roundText() const;
    // "第 1 轮完成 · 有效 9 次".
    std::string restTitle() const;
    std::string instruction() const;
    // The face of target i: "■" on a no-go trial, else its arrow.
    std::string label(int target) const;
    // "←", "↑", "→", "↓" for i modulo 4.
    static std::string arrow(int target);

private:
    void onTick(double now) override;
    void judgePress(int target, double t, bool seen) override;
    void startRound();
    void scheduleNext();
    // The foreperiod of trial token is over.
    void showTrial(int token);
    // The deadline of the stimulus of trial token.
    void timeout(int token);
    void endRound();

    ReactionParams m_params;
    int m_trial = 0;
    int m_active = kNoTrial;
    bool m_showing = false;
    bool m_nogo = false;
    std::vector<double> m_rts;
    double m_start = 0;
    double m_elapsed = 0;
    int m_seq = 0;
    bool m_cancelled = false;
    bool m_started = false;
    // At most one of each is ever pending; replacing a handle drops the block it held.
    ScheduledWork m_foreperiod;
    ScheduledWork m_deadline;
    ScheduledWork m_pause;
    RoundCycle m_rounds;
};
