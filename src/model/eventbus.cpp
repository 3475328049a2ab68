#include "eventbus.h"

#include "uuid.h"

DomainEventBus& DomainEventBus::shared()
{
    static DomainEventBus bus;
    return bus;
}

std::string DomainEventBus::subscribe(Handler handler)
{
    std::string token = newUuid();
    m_handlers.emplace(token, std::move(handler));
    return token;
}

void DomainEventBus::unsubscribe(const std::string& token)
{
    m_handlers.erase(token);
}

void DomainEventBus::publish(const DomainEvent& event)
{
    // Deliver over the table as it is now: a handler may subscribe or unsubscribe meanwhile.
    const auto snapshot = m_handlers;
    for (const auto& [token, handler] : snapshot)
        if (handler)
            handler(event);
}

TrialFeedbackPort::Handler& TrialFeedbackPort::slot()
{
    static Handler handler;
    return handler;
}

void TrialFeedbackPort::setHandler(Handler handler)
{
    slot() = std::move(handler);
}

bool TrialFeedbackPort::hasHandler()
{
    return static_cast<bool>(slot());
}

void TrialFeedbackPort::notify(std::optional<bool> correct)
{
    if (Handler& handler = slot())
        handler(correct);
}

void TrialFeedbackPort::resetForTests()
{
    slot() = nullptr;
}
