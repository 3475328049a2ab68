/*
 * Drives a RunningPage over a staged running session with a hand-moved clock and fake frames. The
 * tests act either through the page's screen, which for A1 is a GridModel, or through the page
 * itself, and then check that the session has moved on and that the page has let its screen go.
 * One test does the opposite: it sends the session's change signals with nothing changed and
 * expects the same screen object to stay.
 */
#include "subject/runningpage.h"

#include "fakeframes.h"
#include "gridmodel.h"
#include "layoutstaging.h"
#include "sessionharness.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace runningpage_test {

// The page holds on to the session and the ports, so it is declared last and destroyed first.
struct Running {
    SessionHarness harness;
    FakeFrames frames{harness.clock};
    TrialFeedbackPort feedback;
    std::unique_ptr<AssessmentSession> session;
    std::unique_ptr<RunningPage> page;

    explicit Running(std::optional<std::string> subject)
    {
        session = LayoutStaging::makeSession(AssessmentSession::Phase::running, subject, harness.ports());
        page = std::make_unique<RunningPage>(*session, TrialPorts{
                                                           .clock = harness.clock,
                                                           .scheduler = harness.scheduler,
                                                           .random = harness.random,
                                                           .frames = frames,
                                                           .sound = harness.player,
                                                           .feedback = feedback,
                                                           .wallClock = [] { return Date{788000000.0}; },
                                                       });
    }
    // Null when the page has no screen or a screen of another kind. pressNumber() does not check
    // for this, so use it only while the grid is up.
    GridModel* grid() const { return qobject_cast<GridModel*>(page->screen()); }
    // Presses the cell showing the number after the given pause.
    void pressNumber(int number, double after)
    {
        // The clock moves before the press, so the pause becomes the time this answer took.
        harness.clock.advance(after);
        // The cell is found by its label, wherever the layout has put it. The number has to be on
        // the grid, as indexOf() gives -1 for one that is not.
        grid()->press(static_cast<int>(grid()->labels().indexOf(QString::fromStdString(std::to_string(number)))), -1);
    }
};

// A candidate taps A1 through three rounds; the session stores the outcome and shows the result.
TEST(RunningPage, AWholeA1RunReachesTheSessionsSubjectFinish)
{
    Running r("A1");
    GridModel* grid = r.grid();
    ASSERT_NE(grid, nullptr);
    grid->start();
    for (int round = 1; round <= 3; ++round) {
        r.frames.presentFrame();  // the round's layout on screen
        for (int n = 1; n <= 25; ++n)
            r.pressNumber(n, 0.3);
        // Between rounds the grid waits to be continued; after the third the subject ends without
        // a further call.
        if (round < 3)
            grid->continueNow();
    }
    EXPECT_EQ(r.session->phase(), AssessmentSession::Phase::result);
    ASSERT_TRUE(r.session->outcomes().count("A1"));
    const SubjectOutcome& outcome = r.session->outcomes().at("A1");
    // 25 presses 0.3 s apart make 7.5 s, the same in each of the three rounds.
    EXPECT_NEAR(*outcome.raw, 7.5, 1e-9);
    EXPECT_TRUE(outcome.validity.usable);
    size_t rows = 0;
    for (const TaskResult& t : r.session->context().trials())
        rows += t.subjectId == "A1" ? 1 : 0;
    // One row for each press: 3 rounds of 25 numbers.
    EXPECT_EQ(rows, 75u);
    // The screen leaves with the phase, once the event loop lets it go.
    EXPECT_EQ(r.page->screen(), nullptr);
}

TEST(RunningPage, UnrelatedSessionChangesKeepTheScreen)
{
    Running r("A1");
    TrialScreenModel* screen = r.page->screen();
    ASSERT_NE(screen, nullptr);
    // The signals are sent by hand while the phase is still running, so a page that rebuilt its
    // screen on any signal would lose the candidate's progress and fail here.
    emit r.session->outcomesChanged();
    emit r.session->pageStateChanged();
    emit r.session->phaseChanged();
    EXPECT_EQ(r.page->screen(), screen);
}

TEST(RunningPage, TheEndButtonFinishesTheAssessment)
{
    Running r("A1");
    r.page->endSession();
    // Ending goes straight to the report, past the result page, with the scorecard already made.
    EXPECT_EQ(r.session->phase(), AssessmentSession::Phase::report);
    EXPECT_TRUE(r.session->scorecard());
    EXPECT_EQ(r.page->screen(), nullptr);
}

} // namespace runningpage_test
