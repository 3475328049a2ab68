// Visual search (subject A2): arm a trial on a solid square, then, 0.28 s later, find the one
// hollow square among hollow circles; every trial is a round of its own, with a result line
// between trials.
#pragma once

#include "roundcycle.h"
#include "trialcontroller.h"

#include <string>
#include <vector>

struct VisualSearchParams {
    int count = 16;          // cells; at least 2 for a target to be placed
    int trials = 8;          // at least 1
    double isi = 0.28;       // from the arming tap to the search display
    double timeout = 4.0;    // time allowed for one search
    double floorRT = 0.15;   // the shortest response that counts as a find
};

// Records per resolved trial: found, too fast or missed (correct, anticipations, missed + 1),
// its response time in trialRTs (absent when missed), a found time in roundTimes, totalTrials + 1
// and a stamp from the search display's presented frame, round = the trial; per wrong tap
// wrong + 1; per trial its arming layout and then its target in sequenceSnapshots.
class VisualSearchController final : public TrialController {
public:
    enum class Phase { arming = 0, waiting = 1, searching = 2, between = 3, resolved = 4 };
    enum CellKind { solid = 0, circle = 1, hollowSquare = 2 };
    static constexpr int kColumns = 4;

    VisualSearchController(TrialPorts ports, GenericTrialView view, double tickInterval, VisualSearchParams params);

    // The clock's start and trial 1.
    void start() override;
    // A press on cell i at uptime t. While searching, one that went down before the frame that
    // showed the display was made while waiting, and changes nothing.
    void press(int cell, double t);

    const VisualSearchParams& params() const { return m_params; }
    const std::vector<int>& cells() const { return m_cells; }
    int target() const { return m_target; }
    int armed() const { return m_armed; }
    Phase phase() const { return m_rounds.resting() ? Phase::between : m_phase; }
    // Every trial is a round, with a result line between two.
    RoundCycle& roundCycle() { return m_rounds; }
    const RoundCycle& roundCycle() const { return m_rounds; }
    int trial() const { return m_rounds.round(); }
    double onsetAt() const { return m_onsetAt; }
    // The presented frame that first showed the search display (until it is reported, when the
    // display was made visible); 0 while no search is under way.
    double searchStart() const;
    // The last trial's result line.
    const std::string& gapTitle() const { return m_gapTitle; }
    double elapsed() const { return m_elapsed; }

    // "第 3/8 次", or "试次之间" between trials.
    std::string roundText() const;
    // What the candidate is to do now.
    std::string instruction() const;
    // The spoken name of a cell: "实心方块", "空心圆", "空心方块", or "空格" beyond the layout.
    std::string cellLabel(int cell) const;

private:
    void onTick(double now) override;
    void judgePress(int cell, double t, bool seen) override;
    // A fresh layout of solid squares and hollow circles, waiting to be armed.
    void startTrial();
    // One cell other than the armed one becomes the hollow square.
    void showSearch();
    // Scores the trial once: hit with response time rt, or a miss, at uptime t.
    void resolveTrial(bool hit, double rt, double t);

    VisualSearchParams m_params;
    std::vector<int> m_cells;
    int m_target = -1;
    int m_armed = -1;
    // The trial's phase; the time between trials is the round cycle's.
    Phase m_phase = Phase::arming;
    double m_onsetAt = 0;
    std::string m_gapTitle;
    double m_start = 0;
    double m_elapsed = 0;
    bool m_started = false;
    RoundCycle m_rounds;
};
