/*
 * Supplies the retest page's fixed texts and turns its two buttons into session calls: one starts
 * the retest, the other only sets the phase back to the report.
 */
#include "report/retestpage.h"

#include "report/privacytexts.h"

RetestPage::RetestPage(AssessmentSession& session, QObject* parent) : PageModel(session, parent) {}

QVariantMap RetestPage::texts() const
{
    using namespace RetestTexts;
    return {
        {QStringLiteral("kicker"), qtext(kKicker)},
        {QStringLiteral("title"), qtext(kTitle)},
        {QStringLiteral("note"), qtext(kNote)},
        {QStringLiteral("start"), qtext(kStart)},
        {QStringLiteral("back"), qtext(kBack)},
    };
}

void RetestPage::startRetest()
{
    m_session.startRetest();
}

void RetestPage::backToReport()
{
    m_session.setPhase(AssessmentSession::Phase::report);
}
