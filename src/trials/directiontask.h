// The four-choice direction task that the dual-task and interference screens share: after a
// random wait one of four cells lights up; a tap on it is right, a tap on another cell wrong, and
// no tap within 1.6 s a miss. Each trial is one frame-aligned stimulus with one stamp.
#pragma once

#include "roundcycle.h"
#include "trialcontroller.h"

#include <array>
#include <string>
#include <vector>

class DirectionTaskController : public TrialController {
public:
    static constexpr int kCells = 4;
    // The wait before a cell lights, drawn from the closed range.
    static constexpr double kMinWait = 0.5;
    static constexpr double kMaxWait = 1.1;
    // A lit cell not tapped within this time is a miss.
    static constexpr double kMissAfter = 1.6;

    // The cells' arrows in grid order, two columns filled row by row: "←", "↑", "→", "↓". They are
    // only symbols: any cell may light up.
    static const std::array<std::string, kCells>& labels();

    // perRound below 1 is taken as 1. restTitle, when given, is the rest banner's title.
    DirectionTaskController(TrialPorts ports, GenericTrialView view, double tickInterval, int trials, int perRound,
                            std::function<std::string()> restTitle = {});

    // The first wait, counted from the appearance.
    void start() override;
    // A press on cell 0 … 3 at uptime t. Taken only while a cell is lit, and only when it went
    // down from the frame that showed the cell on: a press that the platform stamped earlier, but
    // that arrives after the tick that lit the cell, was made while nothing was lit.
    void press(int cell, double t);

    int trials() const { return m_trials; }
    int perRound() const { return m_perRound; }
    // ⌈trials / perRound⌉ rounds, with a rest between two.
    RoundCycle& roundCycle() { return m_rounds; }
    const RoundCycle& roundCycle() const { return m_rounds; }
    // Trials finished so far in the whole subject.
    int trial() const { return m_trial; }
    // The cell of the current (or last) trial; −1 before the first onset.
    int active() const { return m_active; }
    bool showing() const { return m_showing; }
    // The lit cell, −1 while none is lit.
    int litCell() const { return m_showing ? m_active : -1; }
    // When the next cell is due to light up.
    double nextAt() const { return m_nextAt; }
    // Response times of this round's correct taps, ms.
    const std::vector<double>& rts() const { return m_rts; }
    double elapsed() const { return m_elapsed; }

protected:
    // Plans the next onset after a fresh wait, or, when every trial is done (only with no trials
    // at all), finishes.
    void scheduleNext(double now);
    // True when the wait is over and no cell is lit.
    bool onsetDue(double now) const { return !m_showing && m_nextAt <= now; }
    // Lights a random cell as a frame-aligned stimulus; the screen records its snapshot after.
    void lightCell();
    // The miss of a cell lit for kMissAfter, found by the tick.
    void watchMiss(double now);
    // After each tap and miss, with trial() already counting it.
    virtual void advance(double now) = 0;
    // The rest is over: this round's times start empty and its first wait begins.
    virtual void startRound(double now);

    int m_trial = 0;
    int m_active = -1;
    bool m_showing = false;
    double m_nextAt = 0;
    std::vector<double> m_rts;
    double m_start = 0;
    double m_elapsed = 0;
    RoundCycle m_rounds;

private:
    void judgePress(int cell, double t, bool seen) override;
    // The trial's end by a tap (rt, correct) or a miss (no rt); one stamp either way.
    void endTrial(double t, std::optional<double> rtMs, bool correct);

    int m_trials;
    int m_perRound;
    bool m_started = false;
};
