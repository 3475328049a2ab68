#include "eventbus.h"

#include "uuid.h"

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
