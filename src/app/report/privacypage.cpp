/*
 * Shows how many files are stored and erases them in two steps: setConfirmErase(true) arms the
 * page, and only then does erase() pass the request to the session. The count is asked of the
 * privacy port at each read, so the signals here only tell the view when to ask again.
 */
#include "report/privacypage.h"

#include "privacystore.h"
#include "report/privacytexts.h"

PrivacyPage::PrivacyPage(AssessmentSession& session, QObject* parent) : PageModel(session, parent)
{
    // The folder is listed again whenever the session publishes a change.
    for (auto signal : {&AssessmentSession::phaseChanged, &AssessmentSession::outcomesChanged,
                        &AssessmentSession::scorecardChanged})
        connect(&session, signal, this, &PrivacyPage::fileCountChanged);
}

int PrivacyPage::fileCount() const
{
    return m_session.ports().privacy.fileCount();
}

QString PrivacyPage::fileCountText() const
{
    return QString::fromStdString(PrivacyTexts::fileCountText(fileCount()));
}

QVariantMap PrivacyPage::texts() const
{
    using namespace PrivacyTexts;
    return {
        {QStringLiteral("kicker"), qtext(kKicker)},
        {QStringLiteral("title"), qtext(kTitle)},
        {QStringLiteral("countLabel"), qtext(kCountLabel)},
        {QStringLiteral("noteErasable"), qtext(kNoteErasable)},
        {QStringLiteral("noteWhat"), qtext(kNoteWhat)},
        {QStringLiteral("warning"), qtext(kWarning)},
        {QStringLiteral("erase"), qtext(kErase)},
        {QStringLiteral("back"), qtext(kBack)},
        {QStringLiteral("confirm"), qtext(kConfirm)},
        {QStringLiteral("cancel"), qtext(kCancel)},
    };
}

void PrivacyPage::setConfirmErase(bool confirm)
{
    // Setting the same value again emits nothing, so neither the flag nor the count is read anew.
    if (m_confirmErase == confirm)
        return;
    m_confirmErase = confirm;
    emit confirmEraseChanged();
    emit fileCountChanged();
}

void PrivacyPage::erase()
{
    if (!m_confirmErase)
        return;
    m_session.eraseAll();
}

void PrivacyPage::backToReport()
{
    // The armed state blocks leaving: setConfirmErase(false) has to come first.
    if (m_confirmErase)
        return;
    m_session.setPhase(AssessmentSession::Phase::report);
}
