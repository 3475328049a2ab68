// The flow pages drawn offscreen over their models on a real session: no QML warnings at the
// wide and the narrow size, a screen reader reads and presses everything, taps reach the session.
#include "checkin/calibrationpage.h"
#include "checkin/checkinpage.h"
#include "checkin/consentpage.h"
#include "sessionharness.h"
#include "subject/briefpage.h"
#include "subject/resultpage.h"
#include "viewharness.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace flowviews_test {

using Phase = AssessmentSession::Phase;

const QSize kWide(1024, 1400);
const QSize kNarrow(366, 1800);

// A page model of the session at its phase, drawn by its view.
template <class Page>
struct Shown {
    Shown(SessionHarness& h, Phase phase, const char* view, QSize size = kWide)
        : session(h.makeSession(phase)), page(std::make_unique<Page>(*session))
    {
        // A constructor cannot use the ASSERT macros, which return from the enclosing function, so
        // the outcome of loading is kept in a field. Each test asserts it before touching the
        // window.
        loaded = harness.load(QStringLiteral("Pinewick/App/") + QString::fromUtf8(view),
                              {{QStringLiteral("model"), QVariant::fromValue(page.get())}}, size);
    }

    // The order of these members matters. The page is built on the session and the view holds a
    // bare pointer to the page; members are destroyed in reverse, so the view goes first, then the
    // page, then the session.
    std::unique_ptr<AssessmentSession> session;
    std::unique_ptr<Page> page;
    ViewHarness harness;
    bool loaded = false;
};

// Comparing with this empty list makes a failing EXPECT_EQ print the problems found, which a plain
// check for emptiness would not do.
std::vector<std::string> none()
{
    return {};
}

// The accessible element named so, among the visible ones.
QQuickItem* named(QQuickWindow& window, const QString& name)
{
    // Takes the first match in the order of the accessibility nodes. An element counts only if its
    // node is marked visible, it is a QQuickItem and it is actually shown, so hidden pages and
    // controls with the same name are passed over.
    for (const accessibility::Node& node : accessibility::nodes(window))
        if (node.visible && node.name == name)
            if (auto* item = qobject_cast<QQuickItem*>(node.object); item && accessibility::shown(item))
                return item;
    // Null means that no such element is shown. Tests rely on this both ways: to require a button
    // and to prove that one is gone.
    return nullptr;
}

TEST(FlowViews, EveryPageLoadsCleanAndReadsWhole)
{
    SessionHarness h;
    for (QSize size : {kWide, kNarrow}) {
        SCOPED_TRACE(size.width());
        {
            // Each page has its own block, so its view, page model and session are torn down
            // before the next one loads. The harness behind them is shared by all the passes.
            Shown<CheckInPage> s(h, Phase::checkIn, "NativeCheckInView.qml", size);
            ASSERT_TRUE(s.loaded);
            EXPECT_EQ(s.harness.accessibilityProblems(), none());
            EXPECT_EQ(s.harness.warnings(), none());
        }
        {
            Shown<ConsentPage> s(h, Phase::consent, "NativeConsentView.qml", size);
            ASSERT_TRUE(s.loaded);
            EXPECT_EQ(s.harness.accessibilityProblems(), none());
            // Declines on the page model, not through the view. settle() then lets the view catch
            // up, and the second check covers what only the declined state shows: the note and the
            // single remaining action.
            s.page->decline();
            s.harness.settle();
            EXPECT_EQ(s.harness.accessibilityProblems(), none());
            EXPECT_EQ(s.harness.warnings(), none());
        }
        {
            Shown<CalibrationPage> s(h, Phase::calibration, "NativeCalibrationView.qml", size);
            ASSERT_TRUE(s.loaded);
            EXPECT_EQ(s.harness.accessibilityProblems(), none());
            EXPECT_EQ(s.harness.warnings(), none());
        }
        {
            Shown<BriefPage> s(h, Phase::brief, "NativeBriefView.qml", size);
            ASSERT_TRUE(s.loaded);
            // Every drawing shape: A1's grid, A2's search, C1's pair, J1's single cell.
            for (const char* id : {"A1", "A2", "C1", "J1"}) {
                SCOPED_TRACE(id);
                // The same view is kept across the four subjects, so switching between drawings is
                // tested too, and the warnings read after the loop cover all the switches.
                s.session->jumpTo(id);
                s.harness.settle();
                EXPECT_EQ(s.harness.accessibilityProblems(), none());
            }
            EXPECT_EQ(s.harness.warnings(), none());
        }
        {
            // The session is at the brief and has no outcome yet, so the page shows its fallback.
            // The skip that follows gives this same page an outcome, and the view has to change
            // over in place.
            Shown<ResultPage> s(h, Phase::brief, "NativeResultView.qml", size);
            ASSERT_TRUE(s.loaded);
            EXPECT_EQ(s.harness.accessibilityProblems(), none()) << "the fallback";
            s.session->skip();
            s.harness.settle();
            EXPECT_EQ(s.harness.accessibilityProblems(), none()) << "the result with its zero panel";
            EXPECT_EQ(s.harness.warnings(), none());
        }
    }
}

TEST(FlowViews, CheckInStartsByTapAndByScreenReader)
{
    SessionHarness h;
    // A new page and session for each way of pressing, because the first press leaves check-in.
    // Both ways must end in the same phase and page state.
    for (bool byReader : {false, true}) {
        Shown<CheckInPage> s(h, Phase::checkIn, "NativeCheckInView.qml");
        ASSERT_TRUE(s.loaded);
        EXPECT_EQ(s.harness.text(QStringLiteral("candidateId")), "C-261215-1234");
        EXPECT_EQ(s.harness.text(QStringLiteral("subjectCount")), "本场 18 项实测，逐项计时、当场出成绩。");
        QQuickItem* start = named(s.harness.window(), QStringLiteral("开始测评 →"));
        ASSERT_NE(start, nullptr);
        if (byReader)
            EXPECT_TRUE(accessibility::press(start));
        else
            s.harness.tap(start);
        EXPECT_EQ(s.session->phase(), Phase::consent);
        EXPECT_EQ(s.session->pageState(), ds::PageState::normal);
    }
}

TEST(FlowViews, CheckInOpensAndClosesTheGradeSheet)
{
    SessionHarness h;
    Shown<CheckInPage> s(h, Phase::checkIn, "NativeCheckInView.qml");
    ASSERT_TRUE(s.loaded);
    QQuickItem* button = named(s.harness.window(), QStringLiteral("查阅 21 科达标线总表"));
    ASSERT_NE(button, nullptr);
    s.harness.tap(button);
    s.harness.settle();
    // The sheet's state is checked on both sides: the flag in the page model here, and the visible
    // property of the object in the view below.
    EXPECT_TRUE(s.page->showingGradeSheet());
    QObject* sheet = s.harness.root()->findChild<QObject*>(QStringLiteral("gradeSheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->property("visible").toBool());
    // Closes the sheet from its own side, without going through the page. The page's flag must
    // follow, so the state has to travel from the view back to the model as well.
    QMetaObject::invokeMethod(sheet, "close");
    s.harness.settle();
    EXPECT_FALSE(s.page->showingGradeSheet());
    EXPECT_TRUE(accessibility::press(button));
    // Proves that the first round left nothing behind: the flag went back to false, so the same
    // button can raise it a second time.
    EXPECT_TRUE(s.page->showingGradeSheet()) << "opens again";
    EXPECT_EQ(s.harness.warnings(), none());
}

TEST(FlowViews, ConsentDeclineShowsTheNoteAndTheAgreeStartsOver)
{
    SessionHarness h;
    Shown<ConsentPage> s(h, Phase::consent, "NativeConsentView.qml");
    ASSERT_TRUE(s.loaded);
    QQuickItem* decline = named(s.harness.window(), QStringLiteral("不同意"));
    ASSERT_NE(decline, nullptr);
    s.harness.tap(decline);
    s.harness.settle();
    EXPECT_EQ(s.session->phase(), Phase::consent);
    // Looks the button up again instead of asking the old pointer, since the list of actions has
    // gone from two rows to one and its item may no longer exist.
    EXPECT_EQ(named(s.harness.window(), QStringLiteral("不同意")), nullptr);
    EXPECT_NE(named(s.harness.window(), QStringLiteral("未取得监护人同意，本场测评不启动；未采集任何数据。可关闭窗口退出。")),
              nullptr);
    QQuickItem* again = named(s.harness.window(), QStringLiteral("重新阅读并同意"));
    ASSERT_NE(again, nullptr);
    // Checked just before the press, so that the file found after it can only come from agreeing.
    EXPECT_FALSE(QFile::exists(h.appPath(QStringLiteral("consent.json"))));
    EXPECT_TRUE(accessibility::press(again));
    EXPECT_EQ(s.session->phase(), Phase::calibration);
    EXPECT_TRUE(QFile::exists(h.appPath(QStringLiteral("consent.json"))));
}

TEST(FlowViews, CalibrationReadsTheProfileAndStartsTheBriefs)
{
    SessionHarness h;
    Shown<CalibrationPage> s(h, Phase::calibration, "NativeCalibrationView.qml");
    ASSERT_TRUE(s.loaded);
    // Labels and values are looked up as separate accessible elements, so both have to be readable
    // on their own. The streamed text names the one that was not found.
    for (const char* text : {"刷新率", "60 Hz", "像素比", "2.0", "输入方式", "mouse"})
        EXPECT_NE(named(s.harness.window(), QString::fromUtf8(text)), nullptr) << text;
    QQuickItem* done = named(s.harness.window(), QStringLiteral("校准完成 →"));
    ASSERT_NE(done, nullptr);
    s.harness.tap(done);
    EXPECT_EQ(s.session->phase(), Phase::brief);
}

// The brief comes up: the pane narrates; the pane goes with the page: the voice stops.
TEST(FlowViews, BriefPaneNarratesWhileShown)
{
    SessionHarness h;
    testwav::writeWav(h.bundle.path(), "Sounds/vo-A1.wav");
    // Held by pointer while the harness stays on the stack before it, so the view and its session
    // go before the scheduler and sound output they use.
    auto s = std::make_unique<Shown<BriefPage>>(h, Phase::brief, "NativeBriefView.qml");
    ASSERT_TRUE(s->loaded);
    // The test never calls paneShown() itself: the view does it on coming up. The voice is only
    // queued at that point and starts when the scheduler runs what is due.
    h.scheduler.advance(0);
    EXPECT_EQ(s->harness.text(QStringLiteral("narrationStatus")), "正在播放科目解说");
    EXPECT_TRUE(h.output.latest(QStringLiteral("vo-A1"))->playing);
    EXPECT_EQ(s->harness.item(QStringLiteral("cellGrid"))->isVisible(), true);

    s->session->jumpTo("A2");
    s->harness.settle();
    EXPECT_TRUE(s->harness.item(QStringLiteral("searchDemo"))->isVisible());
    // Both drawings stay in the view and only their visibility changes, so the grid is still found
    // here and must be hidden, not absent.
    EXPECT_FALSE(s->harness.item(QStringLiteral("cellGrid"))->isVisible());
    // Going back to A1 queues its voice-over again, so that the start below has a voice to cut
    // off. A2 has no sound file in this test.
    s->session->jumpTo("A1");
    h.scheduler.advance(0);

    QQuickItem* start = named(s->harness.window(), QStringLiteral("开始本项计时 →"));
    ASSERT_NE(start, nullptr);
    s->harness.tap(start);
    EXPECT_EQ(s->session->phase(), Phase::running);
    // Checked right after the tap, without advancing the scheduler, as the voice must not run into
    // the measurement.
    EXPECT_FALSE(h.output.latest(QStringLiteral("vo-A1"))->playing);
    EXPECT_EQ(s->harness.warnings(), none());
}

TEST(FlowViews, BriefSkipShowsTheResultAndItsButtonsActThroughTheSession)
{
    SessionHarness h;
    // The session is made apart from the pages because two of them use it in turn; Shown would
    // give each page a session of its own.
    auto session = h.makeSession(Phase::brief);
    {
        // The brief and its view live in an inner block, so they are gone before the result view
        // loads. The view is declared after the page and is therefore destroyed before it.
        BriefPage brief(*session);
        ViewHarness view;
        ASSERT_TRUE(view.load(QStringLiteral("Pinewick/App/NativeBriefView.qml"),
                              {{QStringLiteral("model"), QVariant::fromValue(&brief)}}, kWide));
        QQuickItem* skip = named(view.window(), QStringLiteral("跳过本项（记为未测）"));
        ASSERT_NE(skip, nullptr);
        EXPECT_TRUE(accessibility::press(skip));
        ASSERT_EQ(session->phase(), Phase::result);
    }
    ResultPage result(*session);
    ViewHarness view;
    ASSERT_TRUE(view.load(QStringLiteral("Pinewick/App/NativeResultView.qml"),
                          {{QStringLiteral("model"), QVariant::fromValue(&result)}}, kNarrow));
    EXPECT_EQ(view.text(QStringLiteral("rawValue")), "—");
    // A skipped subject has no verdict text, and the view hides the element for it while the zero
    // panel takes its place.
    EXPECT_FALSE(view.item(QStringLiteral("verdict"))->isVisible());
    EXPECT_TRUE(view.item(QStringLiteral("zeroPanel"))->isVisible());
    EXPECT_EQ(view.text(QStringLiteral("caption")), "3 秒后自动进入下一科目");
    QQuickItem* now = named(view.window(), QStringLiteral("立即进入下一科目 →"));
    ASSERT_NE(now, nullptr);
    // The scheduler is never advanced in this test, so the move to the subject with index 1 comes
    // from the tap and not from the three-second advance.
    view.tap(now);
    EXPECT_EQ(session->phase(), Phase::brief);
    EXPECT_EQ(session->index(), 1);
    EXPECT_EQ(view.warnings(), none());
}

} // namespace flowviews_test
