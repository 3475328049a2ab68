#include "reportpage.h"

ReportPage::ReportPage(AssessmentSession& session, QObject* parent)
    : PageModel(session, parent), m_rows(session), m_lines(session), m_subjects(session)
{
    connect(&session, &AssessmentSession::scorecardChanged, this, &ReportPage::scorecardChanged);
}

QString ReportPage::candidateId() const
{
    return hasScorecard() ? QString::fromStdString(m_session.scorecard()->candidate.id) : QString();
}

double ReportPage::generatedAt() const
{
    return hasScorecard() ? m_session.scorecard()->generatedAt.sinceReference : 0;
}
