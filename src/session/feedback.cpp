/*
 * Turns trial stamps and assessment events into sounds and counts them on the console. A stamp
 * reaches the port's handler, is queued to the application object and ends in play; a bus event
 * goes straight to handle, which starts or stops the bed. Both handlers hold their owner's m_self
 * weakly, so a call that comes after the owner has gone does nothing.
 */
#include "feedback.h"

#include "soundcueplayer.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>

void FeedbackDiagnostics::record(const std::string& cue)
{
    const int count = ++m_counts[cue];
    const std::string line = "[Feedback] cue=" + cue + " count=" + std::to_string(count) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Without the flush a piped stdout could hold the line back until its buffer fills.
    std::fflush(stdout);
}

TrialFeedback::TrialFeedback(SoundCuePlayer& player, FeedbackDiagnostics& diagnostics, TrialFeedbackPort& port)
    : m_player(player), m_diagnostics(diagnostics), m_port(port), m_self(std::make_shared<TrialFeedback*>(this))
{
}

TrialFeedback::~TrialFeedback()
{
    if (m_installed)
        m_port.setHandler(nullptr);
}

void TrialFeedback::install()
{
    if (m_installed)
        return;
    m_installed = true;
    std::weak_ptr<TrialFeedback*> weak = m_self;
    m_port.setHandler([weak](std::optional<bool> correct) {
        // Posted to the application object: it lives on the main thread, and its queue outlasts every screen.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [weak, correct] {
                    // The lock keeps the pointer cell alive, not the object, so a TrialFeedback
                    // must be destroyed on the main thread, where this runs.
                    if (auto self = weak.lock())
                        (*self)->play(correct);
                },
                Qt::QueuedConnection);
    });
}

void TrialFeedback::play(std::optional<bool> correct)
{
    const SoundCue cue = correct.value_or(false) ? SoundCue::trialCorrect : SoundCue::trialWrong;
    m_player.play(cue);
    m_diagnostics.record(std::string(rawValue(cue)));
}

FeedbackSideEffect::FeedbackSideEffect(SoundCuePlayer& player, DomainEventBus& bus, TrialFeedbackPort& port)
    : m_player(player),
      m_bus(bus),
      m_trialFeedback(player, m_diagnostics, port),
      m_self(std::make_shared<FeedbackSideEffect*>(this))
{
}

// Members go in reverse order: m_self first, which silences the bus handler, then m_trialFeedback,
// while the m_diagnostics it refers to still exists.
FeedbackSideEffect::~FeedbackSideEffect() = default;

void FeedbackSideEffect::install()
{
    // The token doubles as the installed flag; a second subscription would handle an event twice.
    if (m_token)
        return;
    m_trialFeedback.install();
    std::weak_ptr<FeedbackSideEffect*> weak = m_self;
    m_token = m_bus.subscribe([weak](const DomainEvent& event) {
        if (auto self = weak.lock())
            (*self)->handle(event);
    });
}

void FeedbackSideEffect::handle(const DomainEvent& event)
{
    if (std::holds_alternative<event::AssessmentStarted>(event)) {
        m_player.startBed();
        m_diagnostics.record("bgm");
    } else if (std::holds_alternative<event::AssessmentCompleted>(event) ||
               std::holds_alternative<event::DataErasureRequested>(event)) {
        m_player.stopBed();
        m_diagnostics.record("bgm.stop");
    }
}
