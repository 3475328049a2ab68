/*
 * Ties each phase to a QML file and a factory in one constant table. A caller finds the row with
 * flowPage(), builds the model through its make pointer and loads what viewUrl() returns. The
 * factories differ in what they take out of PagePorts: the session alone, or the trial ports or
 * the archive as well.
 */
#include "root/flowpages.h"

#include "checkin/calibrationpage.h"
#include "checkin/checkinpage.h"
#include "checkin/consentpage.h"
#include "report/guardianpage.h"
#include "report/privacypage.h"
#include "report/reportpage.h"
#include "report/retestpage.h"
#include "subject/briefpage.h"
#include "subject/resultpage.h"
#include "subject/runningpage.h"

namespace {

using Phase = AssessmentSession::Phase;

// The model of a page that needs nothing but the session.
template <class Page>
PageModel* make(const PagePorts& ports, QObject* parent)
{
    return new Page(ports.session, parent);
}

PageModel* makeRunning(const PagePorts& ports, QObject* parent)
{
    return new RunningPage(ports.session, ports.trials, parent);
}

PageModel* makeReport(const PagePorts& ports, QObject* parent)
{
    return new ReportPage(ports.session, ports.archive, parent);
}

// A row can use make<Page> only if the page's constructor takes just the session and the parent.
constexpr FlowPage kPages[] = {
    {Phase::checkIn, "NativeCheckInView.qml", &make<CheckInPage>},
    {Phase::consent, "NativeConsentView.qml", &make<ConsentPage>},
    {Phase::calibration, "NativeCalibrationView.qml", &make<CalibrationPage>},
    {Phase::brief, "NativeBriefView.qml", &make<BriefPage>},
    {Phase::running, "RunningView.qml", &makeRunning},
    {Phase::result, "NativeResultView.qml", &make<ResultPage>},
    {Phase::report, "NativeReportView.qml", &makeReport},
    {Phase::guardian, "NativeGuardianView.qml", &make<GuardianPage>},
    {Phase::retest, "NativeRetestView.qml", &make<RetestPage>},
    {Phase::privacy, "NativePrivacyView.qml", &make<PrivacyPage>},
};
// Compares counts only, so the rows must also name distinct phases.
static_assert(std::size(kPages) == AssessmentSession::kAllPhases.size());

} // namespace

QUrl FlowPage::viewUrl() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Pinewick/App/") + QString::fromLatin1(view));
}

std::span<const FlowPage> flowPages()
{
    return kPages;
}

const FlowPage& flowPage(AssessmentSession::Phase phase)
{
    for (const FlowPage& page : kPages)
        if (page.phase == phase)
            return page;
    // Reached only by a phase without a row; check-in then stands in, so the reference is valid.
    return kPages[0];
}
