// The ordered number grid (subject A1): tap 1 … count in shuffled cells, round after round.
#pragma once

#include "roundcycle.h"
#include "trialcontroller.h"

#include <set>
#include <string>
#include <vector>

struct GridParams {
    int count = 25;   // cells, numbered 1 … count; at least 1
    int rounds = 3;   // planned rounds, each with a fresh layout
};

// Records per tap: the ms since the round began in trialRTs and a stamp (onset the round's start,
// correct or not, the round); per wrong tap wrong + 1; per round end its time in roundTimes and
// as a one-element steps list, and count more totalTrials; per round start its layout in
// sequenceSnapshots. A round begins at the presented frame that first shows its layout.
class GridController final : public TrialController {
public:
    GridController(TrialPorts ports, GenericTrialView view, double tickInterval, GridParams params);

    // Round 1.
    void start() override;
    // A press on cell 0 … count − 1 at uptime t, while the grid is shown: from the frame that
    // showed the round's layout on.
    void press(int cell, double t);

    const GridParams& params() const { return m_params; }
    // The number in each cell, in cell order; empty before the first round.
    const std::vector<int>& values() const { return m_values; }
    // The number to find next; count + 1 once the round's last number is found.
    int next() const { return m_next; }
    // Cells found in this round.
    const std::set<int>& done() const { return m_done; }
    // Rounds of a fresh layout each, with a rest between two.
    RoundCycle& roundCycle() { return m_rounds; }
    const RoundCycle& roundCycle() const { return m_rounds; }
    // The presented frame that first showed this round's layout (until then, when it was laid out).
    double roundStart() const { return onset(); }
    double elapsed() const { return m_elapsed; }

    // "第 2/3 轮 · 目标 1".
    std::string roundText() const;
    // "第 1 轮完成 · 18.4 s", of the round just finished.
    std::string restTitle() const;
    // The label of a cell: its number, or index + 1 before the first layout.
    int label(int cell) const;

private:
    // A fresh layout.
    void startRound();
    void onTick(double now) override;
    void judgePress(int cell, double t, bool seen) override;
    // The round that took roundTime seconds ended at uptime t.
    void endRound(double roundTime, double t);

    GridParams m_params;
    std::vector<int> m_values;
    int m_next = 1;
    std::set<int> m_done;
    double m_elapsed = 0;
    RoundCycle m_rounds;
};
