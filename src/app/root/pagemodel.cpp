/*
 * Fixes the phase at construction, so phaseName() and title() keep their values even after the
 * session has moved on.
 */
#include "root/pagemodel.h"

#include "root/rootchrome.h"

PageModel::PageModel(AssessmentSession& session, QObject* parent)
    : QObject(parent), m_session(session), m_phase(session.phase())
{
}

QString PageModel::phaseName() const
{
    return qtext(AssessmentSession::name(m_phase));
}

QString PageModel::title() const
{
    return qtext(RootChrome::headerTitle(AssessmentSession::name(m_phase)));
}
