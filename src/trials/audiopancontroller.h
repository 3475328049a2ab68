// Left/right audio localisation (subject M1): after a random wait a short cue sounds in one ear
// and the candidate taps that side; under 100 ms is an anticipation, a tap before the cue a false
// start, no answer within 1.8 s a miss. One round; the trials run on delayed steps, not the tick.
#pragma once

#include "soundoutput.h"
#include "trialcontroller.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct AudioPanParams {
    int trials = 20;  // cues in the whole subject
};

// The cue is a stimulus timed at the sound output: its onset is when its first sample left the
// server's output, and it stamps "frameAligned" with the latency from the play request to then;
// when the output cannot tell, the onset is the request and the stamp "submit". A tap that comes
// before the onset is known waits for it and is judged by its own time.
//
// Records per answered or missed cue: one in totalTrials, a stamp (the cue's onset, round 1) and a trialRTs entry (the ms since the cue for every answer, absent for a miss); per
// answer from 100 ms on the cued side correct + 1 and its time in the one roundRTs list, on the
// other side wrong + 1; per answer under 100 ms and per tap before the cue anticipations + 1; per
// miss missed + 1 and wrong + 1; per cue its side (−1 or +1) in sequenceSnapshots.
class AudioPanController final : public TrialController {
public:
    static constexpr int kLeft = -1;
    static constexpr int kRight = 1;
    static constexpr double kWaitMin = 0.7;          // seconds before a cue, at least …
    static constexpr double kWaitMax = 1.6;          // … and at most
    static constexpr double kAnticipationMs = 100;   // an answer sooner than this is not a judgement
    static constexpr double kResponseLimit = 1.8;    // seconds a cue waits for its answer, from its onset
    static constexpr double kPause = 0.45;           // seconds between a trial's end and the next wait
    // The bundle recording played as the cue: the subject-start sound.
    static constexpr const char* kCueName = "sfx-subject-start";

    AudioPanController(TrialPorts ports, GenericTrialView view, double tickInterval, AudioPanParams params);

    // The clock starts and the cue is loaded, once; without it the trials run silently.
    void start() override;
    // The start button: the first wait; only before the trials have begun.
    void begin();
    // A tap on side −1 (left) or +1 (right) at uptime t.
    void answer(int side, double t);

    const AudioPanParams& params() const { return m_params; }
    // Trials finished so far.
    int trial() const { return m_trial; }
    int side() const { return m_side; }
    bool sounding() const { return m_sounding; }
    bool waiting() const { return m_waiting; }
    bool started() const { return m_started; }
    bool hasAudio() const { return m_audio != nullptr; }
    const std::string& flash() const { return m_flash; }
    double elapsed() const { return m_elapsed; }

    // "试次 1/20".
    std::string roundText() const;
    // The status line of the current state.
    std::string statusText() const;

    // Told after a delayed step changed what the screen shows (a cue, a miss, the next wait).
    std::function<void()> onChanged;

private:
    void onTick(double now) override;
    void judgePress(int side, double t, bool seen) override;
    void scheduleNext();
    void playCue();
    void timeout(double t);
    void falseStart();
    // The trial just answered or missed is over: the next wait after the pause.
    void pauseThenNext();
    void finishTrials();
    void changed();

    AudioPanParams m_params;
    int m_trial = 0;
    int m_side = kLeft;
    bool m_sounding = false;
    bool m_waiting = false;
    bool m_started = false;
    bool m_appeared = false;
    std::vector<double> m_rts;
    double m_start = 0;
    double m_elapsed = 0;
    std::string m_flash;
    std::unique_ptr<SoundClip> m_audio;
    // Each delayed step belongs to one trial; a step replaced or left over does nothing.
    ScheduledWork m_cue;
    ScheduledWork m_timeout;
    ScheduledWork m_next;
};
