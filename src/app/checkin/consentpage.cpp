/*
 * Shows the fixed notice and the actions that fit the session's page state. A press runs agree()
 * or decline() on the session; the resulting change of page state comes back through refresh(),
 * which replaces the actions and the declined note.
 */
#include "checkin/consentpage.h"

#include "assessmentsession.h"

using ConsentTexts::Action;
using ConsentTexts::NoticeItem;

ConsentPage::ConsentPage(AssessmentSession& session, QObject* parent)
    : PageModel(session, parent)
    , m_notice({{"numeral", [](const NoticeItem& i) { return QVariant(QString::fromStdString(i.numeral)); }},
                {"text", [](const NoticeItem& i) { return QVariant(QString::fromStdString(i.text)); }}},
               this)
    , m_actions({{"title", [](const Action& a) { return QVariant(QString::fromStdString(a.title)); }},
                 {"primary", [](const Action& a) { return QVariant(a.primary); }}},
                this)
{
    m_notice.setRows(ConsentTexts::notice());
    connect(&session, &AssessmentSession::pageStateChanged, this, &ConsentPage::refresh);
    // The signal tells only of later changes, so the rows and note for the present state are
    // filled in here.
    refresh();
}

void ConsentPage::agree()
{
    m_session.setConsent(true);
}

void ConsentPage::decline()
{
    // Consent is withdrawn before the page state changes, so whoever reacts to the new state
    // already finds it refused.
    m_session.setConsentGranted(false);
    m_session.setPageState(ds::PageState::permission);
}

void ConsentPage::act(int row)
{
    const auto& rows = m_actions.rows();
    // A row outside the current list, such as one from before the rows were replaced, does
    // nothing.
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    // A copy: the action changes the page state, which replaces the rows.
    const Action action = rows[static_cast<size_t>(row)];
    if (action.operation == ConsentTexts::Operation::agree)
        agree();
    else
        decline();
}

void ConsentPage::refresh()
{
    m_actions.setRows(ConsentTexts::actions(m_session.pageState()));
    // A state without a note gives an empty string, which clears an earlier one.
    const QString note = QString::fromStdString(ConsentTexts::declinedNote(m_session.pageState()).value_or(""));
    if (note != m_declinedNote) {
        m_declinedNote = note;
        emit declinedNoteChanged();
    }
}
