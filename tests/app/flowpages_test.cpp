/*
 * Drives the check-in, consent, calibration, brief and result page models over a real session,
 * with no view attached. Each test has the harness place a session in a phase, builds a page on
 * it, calls what a button would call, and then reads the session's phase, the page's texts or the
 * files on disk. The fixture owns the harness with its scheduler, sound output and app folder, so
 * queued narration and the automatic advance run when a test moves the scheduler. Signals are
 * watched from after the setup, so that only the step under test is counted.
 */
#include "checkin/calibrationpage.h"
#include "checkin/checkinpage.h"
#include "checkin/consentpage.h"
#include "sessionharness.h"
#include "subject/briefpage.h"
#include "subject/resultpage.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace flowpages_test {

using Phase = AssessmentSession::Phase;

class FlowPagesTest : public ::testing::Test {
protected:
    // The harness is a member, so it is complete before this body runs and its bundle folder can
    // take the files. They are written before a page is built, so the narration can find them.
    FlowPagesTest()
    {
        // The narration's voice-overs: A1 and A2 have one, the others none.
        testwav::writeWav(h.bundle.path(), "Sounds/vo-A1.wav");
        testwav::writeWav(h.bundle.path(), "Sounds/vo-A2.wav");
    }

    // Every phase and page-state change, in order, as "phase:consent" and "state:normal".
    void watch(AssessmentSession& s)
    {
        // The session is both sender and context, so the connection ends with it. The lambda
        // writes into the fixture, which outlives the sessions created inside the test bodies.
        // Both signals go into one list because the order between them is part of what is tested.
        QObject::connect(&s, &AssessmentSession::phaseChanged, &s,
                         [this, &s] { changes.push_back("phase:" + s.phaseName().toStdString()); });
        QObject::connect(&s, &AssessmentSession::pageStateChanged, &s,
                         [this, &s] { changes.push_back("state:" + s.pageStateText().toStdString()); });
    }

    bool consentWritten() const { return QFile::exists(h.appPath(QStringLiteral("consent.json"))); }
    bool voicePlaying(const char* name) const
    {
        // latest() may return null when no clip of that name was opened, and this then answers
        // false. A false result therefore means stopped or never started; a test that must tell
        // the two apart counts opened() instead.
        auto clip = h.output.latest(name);
        return clip && clip->playing;
    }
    // Row is deduced from the typed model, so this works for rows of differing types. A role name
    // the model does not have resolves to role 0, as QHash::key() returns a default key.
    template <class Row>
    static QString text(const RowListModel<Row>& model, int row, const char* role)
    {
        const QHash<int, QByteArray> names = model.roleNames();
        return model.data(model.index(row), names.key(role)).toString();
    }

    SessionHarness h;
    std::vector<std::string> changes;
};

TEST_F(FlowPagesTest, CheckInShowsTheCandidateAndLeadsToConsent)
{
    auto session = h.makeSession();
    session->setPageState(ds::PageState::feedback);  // as after an erase
    CheckInPage page(*session);
    EXPECT_EQ(page.candidateId(), "C-261215-1234");
    EXPECT_EQ(page.subjectCountSentence(), "本场 18 项实测，逐项计时、当场出成绩。");

    page.setShowingGradeSheet(true);
    EXPECT_TRUE(page.showingGradeSheet());
    page.setShowingGradeSheet(false);

    // Watching starts only now, so the feedback state set above is not in the list. The expected
    // order is fixed: the phase changes first, then the page state returns to normal.
    watch(*session);
    page.start();
    EXPECT_EQ(changes, (std::vector<std::string>{"phase:consent", "state:normal"}));
    EXPECT_TRUE(h.captureFiles().isEmpty()) << "nothing is written";
    EXPECT_FALSE(consentWritten());
}

// The guardian declines twice, then reads again and agrees.
TEST_F(FlowPagesTest, ConsentDeclineStaysWritesNothingAndAgreeRecordsOnce)
{
    auto session = h.makeSession(Phase::consent);
    ConsentPage page(*session);
    QAbstractItemModelTester noticeTester(page.notice(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester actionsTester(page.actions(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(page.notice()->rowCount(), 5);
    ASSERT_EQ(page.actions()->rowCount(), 2);
    EXPECT_EQ(page.declinedNote(), "");

    session->setConsentGranted(true);  // so that the decline's own write shows
    // After the first pass the actions shrink from two rows to one, so on the second pass row 1 no
    // longer exists. The declined state, the note and the notice must come through unchanged.
    for (int i = 0; i < 2; ++i) {
        page.act(1);  // "不同意"
        EXPECT_FALSE(session->consentGranted());
        EXPECT_EQ(session->pageState(), ds::PageState::permission);
        EXPECT_EQ(session->phase(), Phase::consent);
        EXPECT_FALSE(consentWritten());
        ASSERT_EQ(page.actions()->rowCount(), 1);
        // Roles of a row count up from kFirstRole, and the first one holds the title. The constant
        // is taken from RowListModel<int>, as the row type makes no difference to it.
        EXPECT_EQ(page.actions()->data(page.actions()->index(0, 0), RowListModel<int>::kFirstRole).toString(),
                  "重新阅读并同意");
        EXPECT_EQ(page.declinedNote(), "未取得监护人同意，本场测评不启动；未采集任何数据。可关闭窗口退出。");
        EXPECT_EQ(page.notice()->rowCount(), 5) << "the notice stays";
    }

    page.act(5);  // no such row
    EXPECT_EQ(session->phase(), Phase::consent);

    page.act(0);  // "重新阅读并同意"
    // Agreeing does three things in one call: it records the grant, moves on to calibration and
    // writes consent.json, which was absent through the declines.
    EXPECT_TRUE(session->consentGranted());
    EXPECT_EQ(session->phase(), Phase::calibration);
    EXPECT_TRUE(consentWritten());
}

TEST_F(FlowPagesTest, CalibrationShowsTheProfileAndStartsTheFirstBrief)
{
    auto session = h.makeSession(Phase::calibration);
    CalibrationPage page(*session);
    QAbstractItemModelTester tester(page.deviceRows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(page.deviceRows()->rowCount(), 3);
    // Reads the second role of a row, kFirstRole + 1, which is the value beside the label.
    const auto value = [&](int row) {
        return page.deviceRows()->data(page.deviceRows()->index(row, 0), RowListModel<int>::kFirstRole + 1).toString();
    };
    EXPECT_EQ(value(0), "60 Hz");
    EXPECT_EQ(value(1), "2.0");
    EXPECT_EQ(value(2), "mouse");

    page.finishCalibration();
    EXPECT_EQ(session->phase(), Phase::brief);
    EXPECT_EQ(session->index(), 0);
    // filter() keeps the names that contain "run-", so other capture files do not disturb the
    // count.
    EXPECT_EQ(h.captureFiles().filter(QStringLiteral("run-")).size(), 1) << "raw capture opened one run";
}

TEST_F(FlowPagesTest, BriefShowsTheCurrentSubjectAndItsDemo)
{
    auto session = h.makeSession(Phase::brief);
    BriefPage page(*session);
    QAbstractItemModelTester cells(page.demoCells(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester steps(page.searchSteps(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const PluginPtr a1 = session->currentPlugin();
    // Checked for null first, because the name and the simplified flag are read through it below.
    ASSERT_TRUE(a1);
    EXPECT_TRUE(page.hasSubject());
    EXPECT_EQ(page.kicker(), "科目简报 · A1 / VIS");
    EXPECT_EQ(page.name(), QString::fromStdString(a1->name()));
    EXPECT_EQ(page.emblemAsset(), "icon-domain-visual");
    EXPECT_EQ(page.demoShape(), "cellGrid");
    EXPECT_EQ(page.demoCells()->rowCount(), 9);
    // The expected text follows the subject's own simplified flag, so the test holds whichever way
    // A1 is configured.
    EXPECT_EQ(page.lineSource(), a1->simplified() ? "未设定参考线" : "公开训练参考（假设值）");

    QSignalSpy changed(&page, &BriefPage::contentChanged);
    session->jumpTo("A2");
    // A jump from brief to brief leaves the phase as it is, yet the page must announce the new
    // subject, and once only.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(page.kicker(), "科目简报 · A2 / VIS");
    EXPECT_EQ(page.demoShape(), "searchDemo");
    // The grid's nine cells are dropped when the subject's drawing is the search, so the two
    // drawings never hold rows together here.
    EXPECT_EQ(page.demoCells()->rowCount(), 0);
    ASSERT_EQ(page.searchSteps()->rowCount(), 2);
    // Rows count from 0 while the captions count from 1, so row 1 is the step whose caption begins
    // with 2.
    EXPECT_EQ(text(page.steps(), 1, "caption"), "2  再点出现的空心方块");
    EXPECT_EQ(page.steps().data(page.steps().index(1), RowListModel<int>::kFirstRole + 1).toStringList(),
              (QStringList{"solidSquare", "hollowSquare", "hollowCircle"}));
}

TEST_F(FlowPagesTest, BriefEndPanelButtonFinishesTheAssessment)
{
    auto session = h.makeSession(Phase::brief);
    BriefPage page(*session);
    // Ends the whole assessment straight from a brief, with no subject measured: the session still
    // reaches the report and writes its scorecard file.
    page.finish();
    EXPECT_EQ(session->phase(), Phase::report);
    EXPECT_TRUE(QFile::exists(h.appPath(QStringLiteral("scorecard.json"))));
}

// A1's brief comes up and its voice-over plays; "开始本项计时 →" and the voice stops at once.
TEST_F(FlowPagesTest, BriefNarratesUntilTheSubjectStarts)
{
    auto session = h.makeSession(Phase::brief);
    BriefPage page(*session);
    page.paneShown();
    // paneShown() only queues the voice-over. Advancing by zero runs what is already due without
    // letting time pass.
    h.scheduler.advance(0);
    EXPECT_TRUE(voicePlaying("vo-A1"));
    EXPECT_EQ(page.narrationStatus(), "正在播放科目解说");

    LocalNarrator* narrator = page.narration().narrator();
    session->jumpTo("A2");
    h.scheduler.advance(0);
    // The same pointer means the narrator is kept and given the next clip, which is how A1's voice
    // ends when A2's begins.
    EXPECT_EQ(page.narration().narrator(), narrator) << "one narrator across subjects";
    EXPECT_TRUE(voicePlaying("vo-A2"));
    EXPECT_FALSE(voicePlaying("vo-A1"));

    page.start();
    EXPECT_EQ(session->phase(), Phase::running);
    // The scheduler is not advanced after start(), so the voice has to stop within the call and
    // not in a queued step.
    EXPECT_FALSE(voicePlaying("vo-A2"));
    EXPECT_EQ(page.narrationStatus(), "科目说明见下方文字");
}

// The brief comes up and the start is tapped before the queued narration ran.
TEST_F(FlowPagesTest, NoVoiceOverStartsOnceTheSubjectRuns)
{
    auto session = h.makeSession(Phase::brief);
    BriefPage page(*session);
    page.paneShown();
    page.start();
    h.scheduler.advance(0);
    // Counts openings instead of asking whether the clip plays, since a clip that was opened and
    // stopped at once would pass the weaker check.
    EXPECT_EQ(h.output.opened("vo-A1"), 0);
    EXPECT_EQ(session->phase(), Phase::running);
}

TEST_F(FlowPagesTest, SkipShowsTheResultWithThePendingAdvance)
{
    auto session = h.makeSession(Phase::brief);
    BriefPage brief(*session);
    brief.skip();
    ASSERT_EQ(session->phase(), Phase::result);
    // Built after the skip, so the page finds the outcome the skip left and shows the result
    // instead of the fallback.
    ResultPage page(*session);
    EXPECT_FALSE(page.fallback());
    EXPECT_EQ(page.rawValue(), "—");
    EXPECT_EQ(page.verdictLabel(), "");
    EXPECT_EQ(page.validity(), "本项未记全，不计入综合评定。");
    EXPECT_TRUE(page.zeroPanelShown());
    EXPECT_TRUE(page.captionShown());
    EXPECT_EQ(page.caption(), "3 秒后自动进入下一科目");
    EXPECT_EQ(page.advanceTitle(), "立即进入下一科目 →");

    // The session's advance, not a timer of the page, moves on.
    h.scheduler.advance(2.9);
    EXPECT_EQ(session->phase(), Phase::result);
    // The two steps bracket the three-second delay: at 2.9 s the result still stands, at 3.1 s the
    // next brief is up. Neither check sits on the exact limit, where rounding could decide.
    h.scheduler.advance(0.2);
    EXPECT_EQ(session->phase(), Phase::brief);
    EXPECT_EQ(session->index(), 1);
}

TEST_F(FlowPagesTest, ResultFollowsTheSessionsAdvanceToken)
{
    auto session = h.makeSession(Phase::brief);
    const PluginPtr a1 = session->currentPlugin();
    session->startSubject();
    // Three round results are handed in along with the outcome, and they give the 3/3 in the
    // validity line below.
    session->handleSubjectFinish(SessionHarness::usableOutcome(*a1, 21.44), h.results(*a1, 3));
    ResultPage page(*session);
    QSignalSpy changed(&page, &ResultPage::contentChanged);
    EXPECT_TRUE(page.captionShown());
    EXPECT_EQ(page.advanceTitle(), "立即进入下一科目 →");
    EXPECT_EQ(page.validity(), "有效性：3/3 轮有效。");

    // Any other operation issues a new token: the caption goes and the title drops "立即".
    session->jumpTo("A1");
    // The page is kept alive past its phase: the session is back in the brief, and the page must
    // still answer with texts that fit the cancelled advance.
    ASSERT_EQ(session->phase(), Phase::brief);
    EXPECT_FALSE(page.captionShown());
    EXPECT_EQ(page.advanceTitle(), "下一项 →");
    EXPECT_GE(changed.count(), 1);
}

TEST_F(FlowPagesTest, RetryAndAdvanceActThroughTheSession)
{
    auto session = h.makeSession(Phase::brief);
    const PluginPtr a1 = session->currentPlugin();
    session->startSubject();
    session->handleSubjectFinish(SessionHarness::usableOutcome(*a1, 21.44), {});
    ResultPage page(*session);
    page.retry();
    EXPECT_EQ(session->phase(), Phase::brief);
    // Retrying removes the stored outcome as well, so the subject counts as not done until it is
    // finished again.
    EXPECT_EQ(session->outcomes().count("A1"), 0u);
    // Five seconds is well past the three-second delay, so an advance that was still pending would
    // have moved the index to 1.
    h.scheduler.advance(5);
    EXPECT_EQ(session->phase(), Phase::brief) << "the retry cancelled the advance";
    EXPECT_EQ(session->index(), 0);

    session->startSubject();
    session->handleSubjectFinish(SessionHarness::usableOutcome(*a1, 21.44), {});
    page.advance();
    // The scheduler stays still between the finish and this check, so the move comes from
    // advance() itself.
    EXPECT_EQ(session->phase(), Phase::brief);
    EXPECT_EQ(session->index(), 1);
}

TEST_F(FlowPagesTest, ResultForTheLastSubjectFinishes)
{
    auto session = h.makeSession(Phase::brief);
    session->jumpTo("N1");
    const PluginPtr last = session->currentPlugin();
    // Guards the premise that N1 is the last subject. The index counts from 0, so with 18 subjects
    // it has to be 17. If a subject is added after N1, the test stops here and not at a misleading
    // caption.
    ASSERT_EQ(session->index() + 1, static_cast<int>(session->plugins().size()));
    session->startSubject();
    session->handleSubjectFinish(SessionHarness::usableOutcome(*last, 1.0), {});
    ResultPage page(*session);
    EXPECT_EQ(page.caption(), "3 秒后自动生成成绩单");
    EXPECT_EQ(page.advanceTitle(), "立即生成成绩单 →");
    page.advance();
    EXPECT_EQ(session->phase(), Phase::report);
    // Advancing from the last subject takes the same path as finishing: there is no next brief,
    // and the scorecard is made before the report is read.
    EXPECT_TRUE(session->scorecard().has_value());
}

TEST_F(FlowPagesTest, ResultWithoutALastOutcomeShowsOnlyTheFallback)
{
    // The session is put into the result phase directly, without a finish or a skip, so there is
    // no last outcome to show.
    auto session = h.makeSession(Phase::result);
    ResultPage page(*session);
    EXPECT_TRUE(page.fallback());
    page.retry();  // acts on the current subject
    EXPECT_EQ(session->phase(), Phase::brief);
}

} // namespace flowpages_test
