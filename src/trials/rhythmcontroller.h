// Rhythm synchrony (subject J1): a ring pulses once per interval and the candidate taps once per
// pulse; each counted tap is scored by its lag behind the beat it fell in. Two rounds.
#pragma once

#include "roundcycle.h"
#include "trialcontroller.h"

#include <string>
#include <vector>

struct RhythmParams {
    int beats = 12;        // beats of one round; the round ends when the beat index reaches it
    double interval = 0.6; // seconds between two beats; positive
};

namespace RhythmBeat {
// Times within this of a beat or of the limit count as on it: uptimes are large numbers, and a
// tap exactly on a beat, or exactly 300 ms after one, must not fall a rounding error short.
inline constexpr double kSlackSeconds = 1e-6;
// The beat a tap at uptime t fell in: the whole intervals passed since beat 0, never below 0 and
// never past the round's last beat.
int at(double t, double roundStart, double interval, int beats);
// A deviation in ms within the limit, the limit itself included.
bool within(double deviationMs, double limitMs);
} // namespace RhythmBeat

// Records per counted tap: its deviation in ms in trialRTs, one in totalTrials, and a stamp (onset
// the beat's time, correct within half an interval); per round end the round's deviations, in tap
// order, as one roundRTs list.
class RhythmController final : public TrialController {
public:
    static constexpr int kRounds = 2;

    RhythmController(TrialPorts ports, GenericTrialView view, double tickInterval, RhythmParams params);

    // The clock and round 1 start.
    void start() override;
    // A tap on the response button at uptime t. It counts for the beat it fell in, whatever the
    // last tick saw: once per beat, never in beat 0, never during the rest.
    void tap(double t);

    const RhythmParams& params() const { return m_params; }
    RoundCycle& roundCycle() { return m_rounds; }
    const RoundCycle& roundCycle() const { return m_rounds; }
    // The current beat as seen by the last tick.
    int beat() const { return m_beat; }
    int lastTapBeat() const { return m_lastTapBeat; }
    // This round's deviations so far (the round just ended, during the rest).
    const std::vector<double>& deviations() const { return m_deviations; }
    double roundStart() const { return m_roundStart; }
    double elapsed() const { return m_elapsed; }
    // The share of the current interval that had passed at the last tick, 0 … 1.
    double pulse() const;
    // The beat number the ring shows: min(beats, beat + 1).
    int beatNumber() const;

    // "第 1/2 轮 · 节拍 1/12".
    std::string roundText() const;
    // "第 1 轮完成 · 落点 9 次".
    std::string restTitle() const;
    // "已记录 3 次落点".
    std::string countText() const;

private:
    void onTick(double now) override;
    void startNextRound(double t);
    void finishRound(double t);

    RhythmParams m_params;
    int m_beat = 0;
    int m_lastTapBeat = -1;
    std::vector<double> m_deviations;
    double m_start = 0;
    double m_elapsed = 0;
    double m_roundStart = 0;
    bool m_started = false;
    RoundCycle m_rounds;
};
