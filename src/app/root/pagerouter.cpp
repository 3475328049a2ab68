#include "root/pagerouter.h"

PageRouter::PageRouter(PagePorts ports, QObject* parent)
    : QObject(parent), m_ports(ports), m_phase(ports.session.phase())
{
    const FlowPage& row = flowPage(m_phase);
    m_page = row.make(m_ports, this);
    m_view = row.viewUrl();
    connect(&ports.session, &AssessmentSession::phaseChanged, this, &PageRouter::phaseChanged);
}

PageRouter::~PageRouter()
{
    delete m_page.data();
}

void PageRouter::phaseChanged()
{
    const AssessmentSession::Phase phase = m_ports.session.phase();
    if (phase == m_phase)
        return;
    m_phase = phase;
    // Later, not now: the old page may be the one whose action moved the phase.
    if (m_page)
        m_page->deleteLater();
    const FlowPage& row = flowPage(phase);
    m_page = row.make(m_ports, this);
    m_view = row.viewUrl();
    emit pageChanged();
}
