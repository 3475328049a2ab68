// Board recall (subject F2): a few cells of a four-column board light up together for a moment,
// the board clears, and the candidate picks the cells that were lit and confirms the board; each
// confirmed board is one trial.
#pragma once

#include "roundcycle.h"
#include "trialcontroller.h"

#include <set>
#include <string>

struct BoardRecallParams {
    int cells = 16;  // cells on the board, in reading order; at least 1
    int marks = 4;   // cells lit each round; more than cells lights every cell
    int rounds = 2;
};

// Records per confirm: correct + the cells recalled, wrong + the cells picked in error,
// totalTrials + every cell of the board, the round's time in roundTimes, the ms since the show
// began in trialRTs, and a stamp (onset the show's start, correct only for a perfect board); per
// round start the lit cells, ascending, in sequenceSnapshots.
class BoardRecallController final : public TrialController {
public:
    enum class Phase { show, recall, rest };

    static constexpr int kColumns = 4;
    // How long the marked cells stay lit.
    static constexpr double kShowSeconds = 1.8;

    BoardRecallController(TrialPorts ports, GenericTrialView view, double tickInterval, BoardRecallParams params);

    // The elapsed clock's start, then round 1.
    void start() override;
    // A tap on cell c: picks or unpicks it, only in the recall phase.
    void toggleCell(int c);
    // The confirm button at uptime t. Only in the recall phase: a second confirm during the rest
    // would otherwise end round 2 before it was shown.
    void confirmBoard(double t);

    // In the show phase the marked cells, afterwards the picked ones.
    bool isLit(int c) const;

    const BoardRecallParams& params() const { return m_params; }
    RoundCycle& roundCycle() { return m_rounds; }
    const RoundCycle& roundCycle() const { return m_rounds; }
    Phase phase() const { return m_rounds.resting() ? Phase::rest : m_phase; }
    const std::set<int>& marked() const { return m_marked; }
    const std::set<int>& picked() const { return m_picked; }
    double showStart() const { return m_showStart; }
    double roundStart() const { return m_roundStart; }
    double elapsed() const { return m_elapsed; }

    // "第 1/2 轮 · 已选 0/4".
    std::string roundText() const;
    // "记住亮起的位置", then in the recall phase "点回先前亮过的格子并确认".
    std::string instruction() const;
    // "确认局面 →".
    static std::string confirmTitle();

private:
    void onTick(double now) override;
    void startRound(double now);

    BoardRecallParams m_params;
    // The round's phase; a rest is the round cycle's.
    Phase m_phase = Phase::show;
    std::set<int> m_marked;
    std::set<int> m_picked;
    double m_start = 0;
    double m_elapsed = 0;
    double m_showStart = 0;
    double m_roundStart = 0;
    bool m_started = false;
    RoundCycle m_rounds;
};
