// A candidate walks the flow pages on the real session: check-in, a declined and then given
// consent, calibration, A1's brief with its voice-over, A1 measured, its result, and the
// session's own advance to the second brief.
#include "checkin/calibrationpage.h"
#include "checkin/checkinpage.h"
#include "checkin/consentpage.h"
#include "simulatedparticipant.h"
#include "subject/briefpage.h"
#include "subject/resultpage.h"

#include <QFile>

#include <gtest/gtest.h>

namespace flowwalk_test {

// Only the name decides whether a play counts, so equal counts at two moments mean that no vo-
// sound was added in between.
int voiceStarts(const SessionHarness& h)
{
    int n = 0;
    for (const auto& play : h.output.plays())
        n += play.name.startsWith(QStringLiteral("vo-"));
    return n;
}

TEST(FlowWalk, FromCheckInToTheSecondBrief)
{
    SessionHarness h;
    // Both voice files are in the bundle before the participant, and the session it holds, are
    // made from the harness.
    testwav::writeWav(h.bundle.path(), "Sounds/vo-A1.wav");
    testwav::writeWav(h.bundle.path(), "Sounds/vo-A2.wav");
    SimulatedParticipant p(h);
    AssessmentSession& session = *p.session;
    using Phase = AssessmentSession::Phase;

    CheckInPage(session).start();
    ASSERT_EQ(session.phase(), Phase::consent);

    {
        // The same page object declines and then agrees: declining leaves the phase at consent and
        // writes no file, so agreeing is still possible.
        ConsentPage consent(session);
        consent.decline();
        EXPECT_EQ(session.phase(), Phase::consent);
        EXPECT_EQ(session.pageState(), ds::PageState::permission);
        EXPECT_FALSE(QFile::exists(h.appPath(QStringLiteral("consent.json"))));
        consent.agree();
    }
    ASSERT_EQ(session.phase(), Phase::calibration);
    EXPECT_TRUE(QFile::exists(h.appPath(QStringLiteral("consent.json"))));

    CalibrationPage(session).finishCalibration();
    ASSERT_EQ(session.phase(), Phase::brief);

    {
        BriefPage brief(session);
        EXPECT_EQ(brief.kicker(), "科目简报 · A1 / VIS");
        brief.paneShown();
        // Advancing by 0 moves no time on; the narration status is read only after the scheduler
        // has had this turn.
        h.scheduler.advance(0);
        EXPECT_EQ(brief.narrationStatus(), "正在播放科目解说");
        brief.start();
    }
    ASSERT_EQ(session.phase(), Phase::running);
    // Taken after the brief has gone, so A1's own voice is already in it and any later rise would
    // come from the measuring.
    const int voicesBeforeMeasuring = voiceStarts(h);
    EXPECT_EQ(voicesBeforeMeasuring, 1);
    // This has to stop the test on null, because the next line dereferences the screen.
    ASSERT_NE(p.page.screen(), nullptr);
    p.driver.start(*p.page.screen());
    p.findEveryNumberThreeTimes();
    ASSERT_EQ(session.phase(), Phase::result);
    EXPECT_EQ(voiceStarts(h), voicesBeforeMeasuring) << "no voice-over while measuring";

    {
        ResultPage result(session);
        EXPECT_FALSE(result.fallback());
        EXPECT_EQ(result.kicker(), "当场成绩 · A1");
        EXPECT_EQ(result.validity(), "有效性：3/3 轮有效。");
        EXPECT_TRUE(result.captionShown());
        EXPECT_EQ(result.caption(), "3 秒后自动进入下一科目");
        EXPECT_EQ(result.advanceTitle(), "立即进入下一科目 →");
        EXPECT_FALSE(result.rawValue().isEmpty());
        EXPECT_NE(result.rawValue(), "—");
        // The two steps straddle the announced 3 seconds: at 2.5 the result still stands, at 2.5 +
        // 0.6 = 3.1 the session has moved on without a call to the page.
        h.scheduler.advance(2.5);
        EXPECT_EQ(session.phase(), Phase::result) << "still waiting";
        h.scheduler.advance(0.6);
    }
    ASSERT_EQ(session.phase(), Phase::brief);

    BriefPage second(session);
    EXPECT_EQ(second.kicker(), "科目简报 · A2 / VIS");
    EXPECT_EQ(second.demoShape(), "searchDemo");
    second.paneShown();
    h.scheduler.advance(0);
    // Looking the play up by name shows that the voice is A2's, which a bare count could not tell.
    EXPECT_TRUE(h.output.latest(QStringLiteral("vo-A2"))->playing);
    EXPECT_EQ(second.narrationStatus(), "正在播放科目解说");
}

} // namespace flowwalk_test
