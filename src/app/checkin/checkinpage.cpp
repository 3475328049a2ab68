/*
 * Reads the candidate number and subject count from the session on demand and keeps only the
 * grade-sheet flag itself. Starting is left to the session.
 */
#include "checkin/checkinpage.h"

#include "assessmentsession.h"
#include "checkin/checkintexts.h"

CheckInPage::CheckInPage(AssessmentSession& session, QObject* parent) : PageModel(session, parent) {}

QString CheckInPage::candidateId() const
{
    return QString::fromStdString(m_session.context().candidate().id);
}

QString CheckInPage::subjectCountSentence() const
{
    return QString::fromStdString(
        CheckInTexts::subjectCountSentence(static_cast<long long>(m_session.plugins().size())));
}

void CheckInPage::setShowingGradeSheet(bool showing)
{
    // Setting the value already held emits nothing, so a binding that writes back cannot loop.
    if (m_showingGradeSheet == showing)
        return;
    m_showingGradeSheet = showing;
    emit showingGradeSheetChanged();
}

void CheckInPage::start()
{
    m_session.beginConsent();
}
