/*
 * Ties a session phase to its QML view and to a function that builds its page model, in one
 * constant table. Callers look up a row by phase or walk the whole table, then build the model
 * through the row's function pointer.
 */
#include "flowpages.h"

#include "briefpage.h"
#include "calibrationpage.h"
#include "checkinpage.h"
#include "consentpage.h"
#include "reportpage.h"
#include "resultpage.h"
#include "runningpage.h"

namespace {

using Phase = AssessmentSession::Phase;

// The model of a page that needs nothing but the session.
template <class Page>
PageModel* make(const PagePorts& ports, QObject* parent)
{
    return new Page(ports.session, parent);
}

// RunningPage also takes the trials port, so the shared template cannot build it.
PageModel* makeRunning(const PagePorts& ports, QObject* parent)
{
    return new RunningPage(ports.session, ports.trials, parent);
}

// A phase whose page is not built shows the placeholder over a plain page model.
constexpr const char* kPlaceholder = "PhasePlaceholder.qml";

constexpr FlowPage kPages[] = {
    {Phase::checkIn, "NativeCheckInView.qml", &make<CheckInPage>},
    {Phase::consent, "NativeConsentView.qml", &make<ConsentPage>},
    {Phase::calibration, "NativeCalibrationView.qml", &make<CalibrationPage>},
    {Phase::brief, "NativeBriefView.qml", &make<BriefPage>},
    {Phase::running, "RunningView.qml", &makeRunning},
    {Phase::result, "NativeResultView.qml", &make<ResultPage>},
    {Phase::report, kPlaceholder, &make<ReportPage>},
    {Phase::guardian, kPlaceholder, &make<PageModel>},
    {Phase::retest, kPlaceholder, &make<PageModel>},
    {Phase::privacy, kPlaceholder, &make<PageModel>},
};
// Fails the build when a phase is added without a row. It compares counts only, so which phases
// are listed is up to the table.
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
    // Reached only for a phase without a row; check-in has to stay first to remain the fallback.
    return kPages[0];
}
