// Audible feedback: a cue after every trial stamp, the background bed kept in step with the
// assessment's events, and a console line for each cue so the feedback can be followed unheard.
#pragma once

#include "eventbus.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class SoundCuePlayer;

// Counts the cue names played and writes "[Feedback] cue=<name> count=<n>" to standard output.
class FeedbackDiagnostics {
public:
    void record(const std::string& cue);
    const std::map<std::string, int>& counts() const { return m_counts; }
    void clear() { m_counts.clear(); }

private:
    std::map<std::string, int> m_counts;
};

// The per-trial cue behind the trial-feedback port.
class TrialFeedback {
public:
    TrialFeedback(SoundCuePlayer& player, FeedbackDiagnostics& diagnostics, TrialFeedbackPort& port);
    ~TrialFeedback();
    TrialFeedback(const TrialFeedback&) = delete;
    TrialFeedback& operator=(const TrialFeedback&) = delete;

    // Sets the port's handler once: it queues the cue on the main thread, so the cue always sounds
    // after the stamp has returned, from whichever thread the stamp came. The queue is the
    // application object's: in a process without one (a bare self-check) stamps stay silent. The
    // handler and its queued cues hold this weakly and do nothing once it is gone.
    void install();
    bool installed() const { return m_installed; }
    // On the main thread: the correct cue for true, the wrong cue for false or no correctness.
    void play(std::optional<bool> correct);

private:
    SoundCuePlayer& m_player;
    FeedbackDiagnostics& m_diagnostics;
    TrialFeedbackPort& m_port;
    bool m_installed = false;
    std::shared_ptr<TrialFeedback*> m_self;
};

// Starts the bed when an assessment starts; stops it when the assessment completes or data is
// erased; and owns the per-trial feedback on the port, with one count of cues for both.
class FeedbackSideEffect {
public:
    FeedbackSideEffect(SoundCuePlayer& player, DomainEventBus& bus, TrialFeedbackPort& port);
    ~FeedbackSideEffect();
    FeedbackSideEffect(const FeedbackSideEffect&) = delete;
    FeedbackSideEffect& operator=(const FeedbackSideEffect&) = delete;

    // Once: installs the trial feedback and subscribes to the bus, keeping the token.
    void install();
    void handle(const DomainEvent& event);

    const std::optional<std::string>& token() const { return m_token; }
    FeedbackDiagnostics& diagnostics() { return m_diagnostics; }
    TrialFeedback& trialFeedback() { return m_trialFeedback; }

private:
    SoundCuePlayer& m_player;
    DomainEventBus& m_bus;
    FeedbackDiagnostics m_diagnostics;
    TrialFeedback m_trialFeedback;
    std::optional<std::string> m_token;
    // The bus handler holds this weakly and does nothing once the side effect is gone.
    std::shared_ptr<FeedbackSideEffect*> m_self;
};
