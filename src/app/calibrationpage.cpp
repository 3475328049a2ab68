/*
 * Passes the session to the base class and adds no set-up of its own.
 */
#include "calibrationpage.h"

CalibrationPage::CalibrationPage(AssessmentSession& session, QObject* parent) : PageModel(session, parent) {}
