/*
 * Gives the guardian view its two readouts, computed from the session's scorecard at each read, so
 * the page holds no copy that could go stale.
 */
#include "report/guardianpage.h"

#include "report/guardiantexts.h"

GuardianPage::GuardianPage(AssessmentSession& session, QObject* parent) : PageModel(session, parent)
{
    // Signal to signal: the page has nothing to refresh itself, and bound properties read again
    // once this is passed on.
    connect(&session, &AssessmentSession::scorecardChanged, this, &GuardianPage::scorecardChanged);
}

QString GuardianPage::completionText() const
{
    // The guard comes first because the scorecard is an optional, which must hold a value before
    // it is dereferenced.
    return hasScorecard() ? QString::fromStdString(GuardianTexts::completionText(*m_session.scorecard())) : QString();
}

QString GuardianPage::candidateId() const
{
    return hasScorecard() ? QString::fromStdString(m_session.scorecard()->candidate.id) : QString();
}

QVariantMap GuardianPage::texts() const
{
    using namespace GuardianTexts;
    return {
        {QStringLiteral("kicker"), qtext(kKicker)},
        {QStringLiteral("title"), qtext(kTitle)},
        {QStringLiteral("completedLabel"), qtext(kCompletedLabel)},
        {QStringLiteral("candidateLabel"), qtext(kCandidateLabel)},
        {QStringLiteral("note"), qtext(kNote)},
        {QStringLiteral("back"), qtext(kBack)},
    };
}

void GuardianPage::backToReport()
{
    m_session.setPhase(AssessmentSession::Phase::report);
}
