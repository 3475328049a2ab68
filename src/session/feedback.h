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
namespace FeedbackDiagnostics {
void record(const std::string& cue);
std::map<std::string, int> counts();
void clear();
} // namespace FeedbackDiagnostics

// The per-trial cue behind the trial-feedback port.
namespace TrialFeedback {
// The process's port, handed to the trial screens.
TrialFeedbackPort& sharedPort();
// Installs the port's handler once per process: it queues the cue on the main thread, so the cue
// always sounds after the stamp has returned, from whichever thread the stamp came. The queue is
// the application object's: in a process without one (a bare self-check) stamps stay silent.
void install();
// On the main thread: the correct cue for true, the wrong cue for false or no correctness.
void play(std::optional<bool> correct);
// Forgets the installation and removes the port's handler. Tests only.
void resetForTests();
} // namespace TrialFeedback

// Starts the bed when an assessment starts; stops it when the assessment completes or data is erased.
class FeedbackSideEffect {
public:
    explicit FeedbackSideEffect(SoundCuePlayer& player, DomainEventBus& bus = DomainEventBus::shared());
    ~FeedbackSideEffect();
    FeedbackSideEffect(const FeedbackSideEffect&) = delete;
    FeedbackSideEffect& operator=(const FeedbackSideEffect&) = delete;

    // Over the shared player and the shared bus.
    static FeedbackSideEffect& shared();
    // Forgets the shared instance's subscription token. Tests only.
    static void resetForTests();

    // Once: installs the trial feedback and subscribes to the bus, keeping the token.
    void install();
    void handle(const DomainEvent& event);

    const std::optional<std::string>& token() const { return m_token; }

private:
    SoundCuePlayer& m_player;
    DomainEventBus& m_bus;
    std::optional<std::string> m_token;
    // The bus handler holds this weakly and does nothing once the side effect is gone.
    std::shared_ptr<FeedbackSideEffect*> m_self;
};
