// The two meeting points of the subsystems: the domain event bus and the per-trial feedback port.
#pragma once

#include "records.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

namespace event {
struct AssessmentStarted { CandidateRef candidate; };
struct SubjectCompleted { std::string subjectId; SubjectOutcome outcome; };
struct AssessmentCompleted { Scorecard scorecard; };
struct DataErasureRequested { std::string candidateId; };
} // namespace event

using DomainEvent = std::variant<event::AssessmentStarted, event::SubjectCompleted,
                                 event::AssessmentCompleted, event::DataErasureRequested>;

// Synchronous delivery of the session's four moments to whoever subscribed.
class DomainEventBus {
public:
    using Handler = std::function<void(const DomainEvent&)>;

    // Stores the handler under a new random token and returns the token.
    std::string subscribe(Handler handler);
    // An unknown token changes nothing.
    void unsubscribe(const std::string& token);
    // Calls every handler once, on this thread, in no particular order; returns when all have.
    void publish(const DomainEvent& event);

    size_t handlerCount() const { return m_handlers.size(); }

private:
    std::unordered_map<std::string, Handler> m_handlers;
};

// One replaceable callback through which every recorded response reaches the sound feedback. The
// app entry makes one; the sound-feedback side effect sets its handler and the trial screens hand
// it to their recordings.
class TrialFeedbackPort {
public:
    using Handler = std::function<void(std::optional<bool> correct)>;

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    bool hasHandler() const { return static_cast<bool>(m_handler); }
    // Called by TrialData::stamp with the stamp's correctness; nothing without a handler.
    void notify(std::optional<bool> correct) const
    {
        if (m_handler)
            m_handler(correct);
    }

private:
    Handler m_handler;
};
