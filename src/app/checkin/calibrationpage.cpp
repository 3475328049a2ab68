/*
 * Fills the device rows once from the session's profile, each role name paired with a function
 * that reads its field, and hands the button's press on to the session.
 */
#include "checkin/calibrationpage.h"

#include "assessmentsession.h"

using CalibrationTexts::Row;

CalibrationPage::CalibrationPage(AssessmentSession& session, QObject* parent)
    : PageModel(session, parent)
    , m_rows({{"label", [](const Row& r) { return QVariant(QString::fromStdString(r.label)); }},
              {"value", [](const Row& r) { return QVariant(QString::fromStdString(r.value)); }}},
             this)
{
    // The profile is fixed for the session's life.
    m_rows.setRows(CalibrationTexts::deviceRows(session.device()));
}

void CalibrationPage::finishCalibration()
{
    m_session.startBrief();
}
