// The dual task (subject D2): the four-choice direction task while counting the digits that flash
// above the grid; every round ends with a count report, scored as one more response.
#pragma once

#include "directiontask.h"

#include <array>
#include <string>

struct DualTaskParams {
    int trials = 16;   // main-task trials in the whole subject
    int perRound = 8;  // main-task trials before each count report; at least 1
};

// Records per main-task trial: totalTrials + 1, a stamp (frame-aligned onset of the lit cell), its
// response time in trialRTs (absent for a miss), correct + 1 for the lit cell, else wrong + 1 (a
// miss also missed + 1), and [cell] in sequenceSnapshots at its onset. Per count report:
// totalTrials + 1, correct or wrong + 1 and the round's correct-tap times in roundRTs; no stamp.
class DualTaskController final : public DirectionTaskController {
public:
    DualTaskController(TrialPorts ports, GenericTrialView view, double tickInterval, DualTaskParams params);

    // The count report's answer n. Only while the report is shown: a repeated tap would otherwise
    // count twice and, in the last round, finish the subject twice.
    void report(int n, double t);

    bool reporting() const { return m_reporting; }
    // Digits shown so far in this round.
    int flashes() const { return m_flashes; }
    // The digit shown with the current trial, or empty.
    const std::string& flashLabel() const { return m_flashLabel; }
    // The count buttons from left to right: one fewer, the count, one more (never below 0), so
    // the right count is the middle button whenever a digit was shown.
    std::array<int, 3> countChoices() const;

    // "第 1/2 轮 · 试次 1/16": the trial number runs through the whole subject.
    std::string roundText() const;
    // "主任务：点中亮起的方位；同时记录右上角闪现的数字个数".
    static std::string instruction();
    // "本轮右上角闪现的数字个数".
    static std::string question();

private:
    void onTick(double now) override;
    void advance(double now) override;
    void startRound(double now) override;

    bool m_reporting = false;
    int m_flashes = 0;
    std::string m_flashLabel;
};
