/*
 * Checks that the router keeps the shown page in step with the session's phase. A table ties each
 * phase to a view in the app's QML module; when the session's phase changes, the router makes that
 * phase's page model and reports the view's address. The page left behind is destroyed by deferred
 * deletion, so the tests call dropDeferred() before they expect it gone. QPointers, which turn
 * null when their object dies, tell the moments before and after apart.
 */
#include "fakeframes.h"
#include "layoutstaging.h"
#include "root/pagerouter.h"
#include "sessionharness.h"
#include "sessiontrialports.h"
#include "subject/runningpage.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace pagerouter_test {

using Phase = AssessmentSession::Phase;

// The router over a session on fake ports; the running stage starts A1.
struct Routed {
    // The order of the members matters. They are destroyed from the last to the first, so the
    // router goes before the session, and both go before the feedback port, the frames and the
    // harness they were built on. frames also needs harness.clock to exist already.
    SessionHarness harness;
    FakeFrames frames{harness.clock};
    TrialFeedbackPort feedback;
    std::unique_ptr<AssessmentSession> session;
    std::unique_ptr<PageRouter> router;

    explicit Routed(Phase phase)
    {
        session = phase == Phase::running ? LayoutStaging::makeSession(phase, std::string("A1"), harness.ports())
                                          : harness.makeSession(phase);
        router = std::make_unique<PageRouter>(
            PagePorts{*session, trialPortsOn(harness, frames, feedback), harness.reports});
    }
};

// Delivers the pending deleteLater() calls at once, for every object, since no event loop runs in
// these tests to do it.
void dropDeferred()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(FlowPages, EveryPhaseHasOneRowWhoseViewIsInTheAppModule)
{
    std::set<Phase> phases;
    for (const FlowPage& row : flowPages()) {
        SCOPED_TRACE(row.view);
        phases.insert(row.phase);
        // Compares addresses, not contents: the lookup must return this very row, so a second row
        // for the same phase fails here.
        EXPECT_EQ(&flowPage(row.phase), &row);
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/qt/qml/Pinewick/App/") + QString::fromLatin1(row.view)));
    }
    // The set drops duplicates, so a phase without a row leaves it smaller than kAllPhases.
    EXPECT_EQ(phases.size(), AssessmentSession::kAllPhases.size());
}

TEST(PageRouter, EachPhaseGetsTheModelAndViewOfItsRowWithItsTitle)
{
    struct Case { Phase phase; const char* model; const char* view; const char* title; };
    const Case kCases[] = {
        {Phase::checkIn, "CheckInPage", "NativeCheckInView.qml", "签到"},
        {Phase::consent, "ConsentPage", "NativeConsentView.qml", "知情同意"},
        {Phase::calibration, "CalibrationPage", "NativeCalibrationView.qml", "设备校准"},
        {Phase::brief, "BriefPage", "NativeBriefView.qml", "科目简报"},
        {Phase::running, "RunningPage", "RunningView.qml", "测量中"},
        {Phase::result, "ResultPage", "NativeResultView.qml", "当场成绩"},
        {Phase::report, "ReportPage", "NativeReportView.qml", "成绩单"},
        {Phase::guardian, "GuardianPage", "NativeGuardianView.qml", "陪同者视图"},
        {Phase::retest, "RetestPage", "NativeRetestView.qml", "复测"},
        {Phase::privacy, "PrivacyPage", "NativePrivacyView.qml", "数据与删除"},
    };
    // Starts at privacy, the last case, so that the first setPhase() already changes the phase and
    // each case is reached by a real move.
    Routed r(Phase::privacy);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.model);
        r.session->setPhase(c.phase);
        PageModel* page = r.router->page();
        ASSERT_NE(page, nullptr);
        // The name comes from the meta-object, so a page class without its own Q_OBJECT would
        // report its base's name.
        EXPECT_STREQ(page->metaObject()->className(), c.model);
        EXPECT_EQ(page->phase(), c.phase);
        EXPECT_EQ(page->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(r.router->view(), QUrl(QStringLiteral("qrc:/qt/qml/Pinewick/App/") + QString::fromLatin1(c.view)));
    }
}

// Leaving a page and coming back shows it as new; the page that was left goes once the event
// loop lets it, since its own action may be what moved the phase.
TEST(PageRouter, EveryEntryOfAPhaseMakesAFreshPageAndTheOldOneGoesLater)
{
    Routed r(Phase::checkIn);
    QSignalSpy changed(r.router.get(), &PageRouter::pageChanged);
    QPointer<PageModel> first = r.router->page();

    r.session->setPhase(Phase::checkIn);
    EXPECT_EQ(changed.count(), 0);
    emit r.session->phaseChanged();  // no new phase: the page stays
    EXPECT_EQ(r.router->page(), first);

    r.session->setPhase(Phase::consent);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_NE(first, nullptr);
    dropDeferred();
    EXPECT_EQ(first, nullptr);

    // first is already null here, so the new page shows in the second pageChanged and not in a
    // comparison of pointers.
    r.session->setPhase(Phase::checkIn);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(r.router->page()->phase(), Phase::checkIn);
}

// A subject skipped while it runs: the result page follows, and the running page with its
// screen is gone once the event loop has run.
TEST(PageRouter, TheRunningPageGivesWayToTheResultPage)
{
    Routed r(Phase::running);
    QPointer<RunningPage> running = qobject_cast<RunningPage*>(r.router->page());
    ASSERT_NE(running, nullptr);
    // Taken before the skip, since afterwards the router has no running page to ask. It shows that
    // the screen goes when its page does.
    QPointer<TrialScreenModel> screen = running->screen();
    ASSERT_NE(screen, nullptr);

    r.session->skip();
    EXPECT_STREQ(r.router->page()->metaObject()->className(), "ResultPage");
    dropDeferred();
    EXPECT_EQ(running, nullptr);
    EXPECT_EQ(screen, nullptr);
}

} // namespace pagerouter_test
