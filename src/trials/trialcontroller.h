// The mechanics every trial screen shares: the tick with its frame-drop watch, delayed steps that
// stop with the screen, the stimulus whose onset is the frame that shows it (or the first sample
// of its sound at the output), the stamp, the interrupt, and the one finish.
#pragma once

#include "subject.h"
#include "trialdata.h"
#include "trialports.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TrialController {
public:
    // tickInterval 0: the screen has no tick. plannedRounds is what an interrupted outcome counts.
    TrialController(TrialPorts ports, GenericTrialView view, double tickInterval, int plannedRounds);
    virtual ~TrialController() = default;
    TrialController(const TrialController&) = delete;
    TrialController& operator=(const TrialController&) = delete;

    // On appearance: the first round, trial or start time.
    virtual void start() = 0;
    // One firing of the tick timer: the frame-drop watch, then the screen's own timing.
    void tick();
    // The stage's interrupt button: an interrupted outcome, no task results, the recording dropped.
    // A screen with nothing to interrupt may make it do nothing.
    virtual void interrupt();

    // Set just before onFinish is called; from then on ticks, presses, delayed steps and frame
    // reports do nothing, so a subject is delivered exactly once.
    bool finished() const { return m_finished; }
    double tickInterval() const { return m_tickInterval; }
    int plannedRounds() const { return m_plannedRounds; }
    const TrialData& data() const { return m_data; }
    const SubjectMeta& meta() const { return m_view.meta; }
    const TrialSpec& spec() const { return m_view.spec; }
    const TrialPorts& ports() const { return m_ports; }
    double now() const { return m_ports.clock.now(); }
    // Told after each delayed step has run and when a held stimulus is shown, so that what draws
    // the screen follows at once rather than at the next tick (a stimulus shown by a delayed step
    // must be in the next frame).
    void setStepObserver(std::function<void()> observer) { m_stepObserver = std::move(observer); }

    // The stimulus on screen: when it was made visible, moved to the presented frame that first
    // showed it once that frame is reported (for a sound, to its first sample at the output).
    double onset() const { return m_stimulus.onset; }
    // The current stimulus's onset report is in: the frame that first showed it has been
    // presented, or its sound's output told when it began or that it cannot tell.
    bool onsetPresented() const { return m_stimulus.reported; }
    // The current stimulus is kept off the screen until the window has presented a frame: a
    // window's first frame cannot be timed. What draws the screen hides its content meanwhile.
    bool stimulusHeld() const { return m_stimulus.held; }
    // How long the current stimulus has been on the screen at uptime t, counted from its onset;
    // 0 while it is held off the screen. Every deadline of a stimulus counts this way, so a
    // stimulus never drawn is never missed.
    double shownFor(double t) const { return m_stimulus.held ? 0.0 : t - m_stimulus.onset; }

protected:
    // What a stimulus's stamps say of its onset. Either way the onset moves to the presented
    // frame; only frame-aligned stimuli put the frame's latency on their stamps ("frameAligned"),
    // the others stamp "submit" and no latency.
    enum class OnsetBasis { submit, frameAligned };

    // The screen's part of a tick, with the tick's time; not called once finished.
    virtual void onTick(double now) = 0;

    // The common finish routine over the recording.
    void finish();
    // Work that runs later unless the screen has finished by then; the screen keeps the handle.
    [[nodiscard]] ScheduledWork later(double delaySeconds, std::function<void()> work);

    // A new stimulus was just made visible: its onset is now until the frame showing it is
    // presented. It replaces the previous stimulus, whose frame, if still owed, reports nothing,
    // so a late frame can never move or label a later trial. onShown runs when the frame is in.
    // Before the window has presented a frame the stimulus is held: off the screen until the
    // window's first frame is in, then shown, with its onset now, and timed from its own frame.
    // onVisible runs once the stimulus is on its way to the screen: at once, or when a held one is
    // shown; a deadline scheduled there counts from the stimulus's showing, not from its hold.
    void showStimulus(OnsetBasis basis, std::function<void()> onShown = {}, std::function<void()> onVisible = {});
    // Where a stimulus's onset report comes from when it is not the frame clock: it starts the
    // stimulus (a sound) and returns the claim on its report, which tells the seconds from the
    // start to the onset, or nothing when the onset cannot be told. The report may come during
    // the call.
    using OnsetReport = std::function<void(std::optional<double> latencySeconds)>;
    using OnsetSource = std::function<ScheduledWork(OnsetReport report)>;
    // A stimulus that is not drawn (a sound) was just started: its onset is now until its source
    // reports, and then moves by the reported latency; an onset that cannot be told stays now and
    // the stimulus stamps "submit" and no latency. Presses are timed against it by the same rule
    // as against a frame (timePress). Never held: a window's frames have nothing to do with it.
    void startStimulus(OnsetBasis basis, const OnsetSource& source, std::function<void()> onShown = {});
    // The stimulus is over (answered, timed out): a frame reported later changes nothing, a held
    // one is no longer held, presses waiting for its frame answer nothing and later ones are unseen.
    void endStimulus();

    // The one rule for a press at uptime t on target (a cell, a pad, a side: the screen's own) of a
    // frame-timed stimulus. The screen calls it once it has checked what belongs to its own state
    // (a target out of range, an input of another phase), so that check runs once per press;
    // judgePress then gets the press, seen when it went down from the frame that showed the
    // stimulus on, unseen when it went down before that frame, while the stimulus was held off the
    // screen or while none is on. Whether a press went down before or after that frame can only be
    // told once the frame is reported, and the press's event may reach the loop before the report
    // does. Such a press waits: it is judged once the report is in, in the order the presses came,
    // with its own time and against the stimulus as the presses before it left it (after one that
    // answered, none is on), and what draws the screen follows. A stimulus that ends, is replaced
    // or whose screen finishes before its frame is reported drops the presses that wait for it:
    // none of them saw it.
    void timePress(int target, double t);
    // The screen's judgement of a press it timed, once per press: at once, or when the report it
    // waited for is in; never once finished. A screen that times presses overrides it.
    virtual void judgePress(int target, double t, bool seen);
    // A response to the current stimulus at uptime response: onset, and for a frame-aligned
    // stimulus whose frame was presented, the frame's latency; then the feedback. rtMs is the
    // trial's response time (none for a time-out): it goes into trialRTs with the stamp.
    void stampResponse(double response, std::optional<bool> correct, int round, std::optional<double> rtMs);
    // A stamp whose onset is not a shown stimulus (a beat, a sample): "submit", no latency.
    void stamp(double onset, double response, std::optional<bool> correct, int round, std::optional<double> rtMs);

    TrialPorts m_ports;
    GenericTrialView m_view;
    TrialData m_data;

private:
    // A press kept until it is judged.
    struct Press {
        int target = 0;
        double t = 0;
    };
    struct Stimulus {
        OnsetBasis basis = OnsetBasis::submit;
        double onset = 0;
        std::optional<double> latencySeconds;
        // The onset report is in, with a latency or without.
        bool reported = false;
        bool held = false;
        ScheduledWork claim;
        // Made visible (or started) and not ended since: presses can answer it.
        bool on = false;
        // Presses that came before the stimulus's frame was reported, to judge once it is.
        std::vector<Press> waiting;
    };

    // Where a press at uptime t stands against the current stimulus.
    enum class PressTiming {
        seen,     // it went down from the frame that showed it on: judged now
        unseen,   // before that frame, while the stimulus is held, or with no stimulus on
        waiting,  // that frame is not reported yet: judged once it is
    };
    PressTiming timingOf(double t) const;

    // The stimulus's onset is now, its claim from source, its report not in yet.
    void claimOnset(OnsetBasis basis, const OnsetSource& source, std::function<void()> onShown);
    // The presses that waited for the stimulus's frame, judged now that it is in.
    void judgeWaitingPresses();

    double m_tickInterval;
    int m_plannedRounds;
    bool m_finished = false;
    Stimulus m_stimulus;
    // Counts the claimed onsets, so that a claim returned after its report knows whether it is
    // still the current stimulus's.
    std::uint64_t m_stimulusSerial = 0;
    std::function<void()> m_stepObserver;
};
