/*
 * Recomputes the whole page content whenever one of four session signals fires. The two button
 * methods only forward to the session, so their effect reaches the page through those same signals
 * and refresh.
 */
#include "subject/resultpage.h"

#include "assessmentsession.h"

ResultPage::ResultPage(AssessmentSession& session, QObject* parent) : PageModel(session, parent)
{
    for (auto signal : {&AssessmentSession::lastOutcomeChanged, &AssessmentSession::indexChanged,
                        &AssessmentSession::willAdvanceChanged, &AssessmentSession::pageStateChanged})
        connect(&session, signal, this, &ResultPage::refresh);
    refresh();
}

void ResultPage::advance()
{
    m_session.advance();
}

void ResultPage::retry()
{
    m_session.retryCurrent();
}

void ResultPage::refresh()
{
    ResultTexts::Content next = ResultTexts::content({
        .lastOutcome = m_session.lastOutcome(),
        .plugins = m_session.plugins(),
        .index = m_session.index(),
        .willAdvance = m_session.willAdvance(),
        .pageState = m_session.pageState(),
    });
    // Several signals may fire for one session step; an equal content stops here, so views are
    // notified only when something shown has changed.
    if (next == m_content)
        return;
    m_content = std::move(next);
    emit contentChanged();
}
