/*
 * Holds references to five bus subscribers owned elsewhere and registers them on request, so they
 * must still exist whenever installAll runs.
 */
#include "shell/sideeffects.h"

#include "feedback.h"
#include "privacystore.h"
#include "rawcapture.h"
#include "reportarchive.h"
#include "retestpairing.h"

SideEffects::SideEffects(Subscribers subscribers, QObject* parent) : QObject(parent), m_subscribers(subscribers) {}

void SideEffects::installAll()
{
    m_subscribers.erasure.install();
    m_subscribers.reports.subscribe();
    m_subscribers.capture.subscribe();
    m_subscribers.pairing.subscribe();
    m_subscribers.feedback.install();
}
