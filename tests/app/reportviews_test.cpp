// The report, guardian, retest and privacy pages, the archive card, the sidebar, the settings and
// legal sheets and the hero panel, each shown offscreen over its model: no QML warning, every text
// read by a screen reader, and taps and accessible presses reaching the session.
#include "a11yprefs.h"
#include "checkin/heropanelmodel.h"
#include "fakeframes.h"
#include "layoutstaging.h"
#include "report/guardianpage.h"
#include "report/privacypage.h"
#include "report/reportpage.h"
#include "report/retestpage.h"
#include "root/pagerouter.h"
#include "root/rootmodel.h"
#include "root/sidebarmodel.h"
#include "sessionharness.h"
#include "sessiontrialports.h"
#include "settings/settingsmodel.h"
#include "shell/sideeffects.h"
#include "testfiles.h"
#include "viewharness.h"

#include <QDir>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

namespace reportviews_test {

using Phase = AssessmentSession::Phase;

// Page widths inside the card: the wide window less its sidebar and paddings, and a phone.
const QSize kWidePage(960, 800);
const QSize kPhonePage(366, 844);
// Tall enough for every button of the whole report to be tapped where it is.
const QSize kWholeReport(960, 6000);

// Wraps the page as the view's initial property "model". The view holds a plain pointer, so tests
// declare the page before the ViewHarness, and the view is destroyed first.
QVariantMap withModel(QObject* model)
{
    return {{QStringLiteral("model"), QVariant::fromValue(model)}};
}

// An item anywhere in the window: the sheets are popups on the window's overlay, beside the view.
QQuickItem* anywhere(ViewHarness& view, const char* name)
{
    return findItem(view.window().contentItem(), QString::fromUtf8(name));
}
// Gives empty text when the item is missing, so a comparison with the expected words fails with a
// message instead of dereferencing null.
QString textOf(ViewHarness& view, const char* name)
{
    QQuickItem* item = anywhere(view, name);
    return item ? item->property("text").toString() : QString();
}

// A press as a tap or as a screen reader's press action.
void press(ViewHarness& view, const char* name, bool accessible)
{
    // A failed ASSERT returns from this helper alone. The calling test carries on with its next
    // line, so one missing button can be followed by further failures.
    QQuickItem* target = anywhere(view, name);
    ASSERT_NE(target, nullptr) << name;
    if (accessible)
        ASSERT_TRUE(accessibility::press(target)) << name;
    else
        view.tap(target);
    // Runs the work the press queued, so callers can read the session and the items straight after
    // the call.
    view.settle();
}

// The root view over a session, with the sheets' and the sidebar's models.
struct Root {
    // The order of these members matters. The harness comes first because the frames and the side
    // effects are initialised from it, and the view comes after the models it shows, so it is
    // destroyed before them.
    SessionHarness harness;
    FakeFrames frames{harness.clock};
    // The links the settings model asked to open, recorded here in place of leaving the test.
    std::vector<QUrl> opened;
    std::unique_ptr<AssessmentSession> session;
    std::unique_ptr<PageRouter> pages;
    SideEffects sideEffects{{harness.erasure, harness.reports, harness.capture, harness.pairing, harness.feedback}};
    std::unique_ptr<SettingsSheetModel> settings;
    std::unique_ptr<DomainSidebarModel> sidebar;
    ViewHarness view;
    // The constructor cannot use ASSERT, which returns from the enclosing function, so it keeps
    // the result of the load and each test asserts it first.
    bool loaded = false;

    // Builds in the order of need: the router and the sidebar dereference the session, and the
    // view is loaded last, once its five initial properties exist.
    Root(Phase phase, QSize size)
    {
        session = harness.makeSession(phase);
        pages = std::make_unique<PageRouter>(
            PagePorts{*session, trialPortsOn(harness, frames, harness.trialFeedback), harness.reports});
        // The sheet works on the preferences the views draw by, the test entry's one instance.
        settings = std::make_unique<SettingsSheetModel>(prefs(), [this](const QUrl& url) {
            // The handler captures this, so a Root has to stay where it was built. Its unique_ptr
            // members and its own destructor already rule out copying and moving.
            opened.push_back(url);
            return false;
        });
        sidebar = std::make_unique<DomainSidebarModel>(*session);
        loaded = view.load(QStringLiteral("Pinewick/App/NativeRootView.qml"),
                           {{QStringLiteral("session"), QVariant::fromValue(session.get())},
                            {QStringLiteral("pages"), QVariant::fromValue(pages.get())},
                            {QStringLiteral("sideEffects"), QVariant::fromValue(&sideEffects)},
                            {QStringLiteral("settings"), QVariant::fromValue(settings.get())},
                            {QStringLiteral("sidebar"), QVariant::fromValue(sidebar.get())}},
                           size);
    }
    // The body runs before the members are destroyed, so the engine that prefs() asks is still
    // there. Without the reset, switches turned on in one test would stay on in the shared
    // preferences for the next.
    ~Root() { resetPrefs(prefs()); }

    A11yPrefs& prefs()
    {
        // Looks the singleton up by its registered module, version and name, so these must match
        // the QML registration. It works before any view is loaded, which the constructor relies
        // on when it makes the settings model.
        return *view.engine().singletonInstance<A11yPrefs*>(qmlTypeId("Pinewick.Design", 1, 0, "A11yPrefs"));
    }
    static void resetPrefs(A11yPrefs& p)
    {
        p.setLargeText(false);
        p.setReduceMotion(false);
        p.setLightAppearance(false);
    }
};

// The whole staged report, wide and narrow: every section, read out completely.
TEST(ReportView, TheStagedReportShowsEverySectionAndReadsCompletely)
{
    for (QSize size : {kWidePage, kPhonePage}) {
        SCOPED_TRACE(size.width());
        SessionHarness h;
        // The staged session arrives with its scorecard. One from the harness's makeSession has
        // none until finish() is called, and then the page shows its end state instead.
        auto session = LayoutStaging::makeSession(Phase::report, std::nullopt, h.ports());
        ReportPage page(*session, h.reports);
        ViewHarness view;
        ASSERT_TRUE(view.load(QStringLiteral("Pinewick/App/NativeReportView.qml"), withModel(&page), size));
        EXPECT_EQ(view.text("kicker"), page.kicker());
        EXPECT_EQ(view.text("title"), "分项成绩与能力域对照");
        EXPECT_FALSE(view.item("endState")->isVisible());
        for (const PluginPtr& plugin : session->plugins())
            EXPECT_NE(view.item("subject" + QString::fromStdString(plugin->id())), nullptr) << plugin->id();
        // Passing data() hands over a bare pointer, which fromUtf8 reads up to a null character,
        // so domainCode has to return text that ends in one.
        for (Domain domain : kAllDomains)
            EXPECT_NE(view.item("domain" + QString::fromUtf8(domainCode(domain).data())), nullptr);
        EXPECT_EQ(view.text("summary").isEmpty(), false);
        // Comparing with an empty vector rather than testing empty() makes a failure print the
        // warnings themselves.
        EXPECT_EQ(view.warnings(), std::vector<std::string>{});
        EXPECT_EQ(view.accessibilityProblems(), std::vector<std::string>{});
    }
}

// Checks the geometry of each domain row against the page's own formulas. The widths are read from
// the laid-out items, so the test holds for whatever width the layout gives a row.
TEST(ReportView, DomainBarsFollowTheirRatios)
{
    SessionHarness h;
    auto session = LayoutStaging::makeSession(Phase::report, std::nullopt, h.ports());
    ReportPage page(*session, h.reports);
    ViewHarness view;
    ASSERT_TRUE(view.load(QStringLiteral("Pinewick/App/NativeReportView.qml"), withModel(&page), kWidePage));
    ReportDomainListModel& domains = *page.domainRows();
    for (int i = 0; i < domains.rowCount(); ++i) {
        const QString code = domains.data(domains.index(i), ReportDomainListModel::CodeRole).toString();
        SCOPED_TRACE(code.toStdString());
        QQuickItem* row = view.item("domain" + code);
        ASSERT_NE(row, nullptr);
        const double track = page.trackWidth(row->width());
        // The row keeps 108 pixels for what stands beside the track. A row 900 wide would have a
        // track of 792, and its mark, at two thirds, would stand at 528.
        EXPECT_DOUBLE_EQ(track, row->width() - 108);
        const bool hasRatio = domains.data(domains.index(i), ReportDomainListModel::HasRatioRole).toBool();
        const double ratio = domains.data(domains.index(i), ReportDomainListModel::RatioRole).toDouble();
        // The expected width comes from the page, so this shows that the bar is bound to
        // fillWidth() with the row's own values; it does not check the formula itself.
        EXPECT_DOUBLE_EQ(findItem(row, QStringLiteral("fill"))->width(), page.fillWidth(hasRatio, ratio, track));
        EXPECT_DOUBLE_EQ(findItem(row, QStringLiteral("track"))->width(), track);
        EXPECT_DOUBLE_EQ(findItem(row, QStringLiteral("mark"))->x(), 2 * track / 3);
    }
}

// The end state's button builds the scorecard, and the sections appear.
TEST(ReportView, WithoutAScorecardOnlyTheEndStateShowsAndItsButtonFinishes)
{
    SessionHarness h;
    // Set straight to the report phase without finish(), the session has no scorecard, which is
    // the state this test needs.
    auto session = h.makeSession(Phase::report);
    ReportPage page(*session, h.reports);
    ViewHarness view;
    ASSERT_TRUE(view.load(QStringLiteral("Pinewick/App/NativeReportView.qml"), withModel(&page), kPhonePage));
    EXPECT_TRUE(view.item("endState")->isVisible());
    EXPECT_FALSE(view.item("report")->isVisible());
    EXPECT_EQ(view.text("message"), "全部科目已完成");
    press(view, "action", true);
    ASSERT_TRUE(session->scorecard());
    EXPECT_EQ(session->phase(), Phase::report);
    EXPECT_TRUE(view.item("report")->isVisible());
    EXPECT_EQ(view.warnings(), std::vector<std::string>{});
}

// Goes through the report's buttons twice, by tap and by accessible press, with a fresh harness
// each time so the Documents folder starts empty and the file count holds.
TEST(ReportView, ExportsLandInDocumentsAndTheWaysOnWriteThePhase)
{
    for (bool accessible : {false, true}) {
        SCOPED_TRACE(accessible ? "accessible press" : "tap");
        SessionHarness h;
        auto session = h.makeSession(Phase::report);
        session->finish();
        // The candidate's id is part of both export names, so it is read from the scorecard the
        // page exports.
        const std::string id = session->scorecard()->candidate.id;
        // Nothing in this test subscribes the archive to the session's completion, so the report
        // is written by hand. The archive card needs a stored report to show itself and to copy.
        h.reports.write(*session->scorecard());
        ReportPage page(*session, h.reports);
        ViewHarness view;
        ASSERT_TRUE(view.load(QStringLiteral("Pinewick/App/NativeReportView.qml"), withModel(&page), kWholeReport));
        const QDir documents(h.documents.folder());

        press(view, "exportJSON", accessible);
        press(view, "exportCSV", accessible);
        EXPECT_EQ(contentOf(documents.filePath(QString::fromStdString("测评原始记录-" + id + ".json"))).toStdString(),
                  session->exportJSON());
        EXPECT_TRUE(QFile::exists(documents.filePath(QString::fromStdString("选拔成绩单-" + id + ".csv"))));

        // The archive card names the report and copies it.
        EXPECT_TRUE(view.item("archived")->isVisible());
        press(view, "copyReport", accessible);
        // Three files: the JSON record, the CSV transcript and the copied report.
        EXPECT_EQ(documents.entryList(QDir::Files).size(), 3);

        press(view, "guardian", accessible);
        EXPECT_EQ(session->phase(), Phase::guardian);
        // The view is loaded alone, without a page router, so it stays up after the phase has
        // changed. The phase is put back by hand so the next button starts from the report again.
        session->setPhase(Phase::report);
        press(view, "retest", accessible);
        EXPECT_EQ(session->phase(), Phase::retest);
        session->setPhase(Phase::report);
        press(view, "privacy", accessible);
        EXPECT_EQ(session->phase(), Phase::privacy);
        EXPECT_EQ(view.warnings(), std::vector<std::string>{});
    }
}

// The page is first shown without a scorecard and then with one, in the same view, so the readouts
// must appear through a change notification and not just at load.
TEST(GuardianView, ShowsTheCountAndTheNumberOnlyAndLeadsBack)
{
    SessionHarness h;
    auto session = h.makeSession(Phase::guardian);
    GuardianPage page(*session);
    ViewHarness view;
    ASSERT_TRUE(view.load(QStringLiteral("Pinewick/App/NativeGuardianView.qml"), withModel(&page), kPhonePage));
    // Without a scorecard the readouts are left out, and nothing else changes.
    EXPECT_FALSE(view.item("readouts")->isVisible());
    EXPECT_EQ(view.text("title"), "本场测评完成情况");

    session->finish();
    // finish() is called for its scorecard. The phase is set again afterwards so that the back
    // button is pressed from the guardian phase.
    session->setPhase(Phase::guardian);
    view.settle();
    EXPECT_TRUE(view.item("readouts")->isVisible());
    // No subject was taken before finish(), so the count is 0, while the total still names the
    // session's 18 subjects.
    EXPECT_EQ(findItem(view.item("completed"), QStringLiteral("value"))->property("text").toString(), "0 / 18");
    // The text must equal the id exactly, so a name shown beside it would fail here.
    EXPECT_EQ(findItem(view.item("candidate"), QStringLiteral("value"))->property("text").toString(),
              QString::fromStdString(SessionHarness::kCandidate.id));
    EXPECT_EQ(view.accessibilityProblems(), std::vector<std::string>{});
    press(view, "back", true);
    EXPECT_EQ(session->phase(), Phase::report);
    EXPECT_EQ(view.warnings(), std::vector<std::string>{});
}

// Covers both ways out of the page: going back keeps the scorecard as it was, and starting the
// retest clears the scorecard and the outcomes.
TEST(RetestView, StartsARetestOfTheSameCandidateOrLeadsBack)
{
    for (bool accessible : {false, true}) {
        SCOPED_TRACE(accessible ? "accessible press" : "tap");
        SessionHarness h;
        auto session = LayoutStaging::makeSession(Phase::report, std::nullopt, h.ports());
        session->setPhase(Phase::retest);
        // A copy by value, so the comparison after going back would also notice a scorecard
        // altered in place.
        const std::optional<Scorecard> before = session->scorecard();
        RetestPage page(*session);
        ViewHarness view;
        ASSERT_TRUE(view.load(QStringLiteral("Pinewick/App/NativeRetestView.qml"), withModel(&page), kWidePage));
        EXPECT_NE(view.item("retestStatus"), nullptr);
        EXPECT_EQ(view.accessibilityProblems(), std::vector<std::string>{});

        press(view, "back", accessible);
        EXPECT_EQ(session->phase(), Phase::report);
        EXPECT_EQ(session->scorecard(), before);

        // Moves the session to another subject first, so that index 0 after the press has to come
        // from the retest and not from where the session already stood.
        session->jumpTo("C2");
        press(view, "startRetest", accessible);
        EXPECT_EQ(session->phase(), Phase::brief);
        EXPECT_EQ(session->index(), 0);
        EXPECT_TRUE(session->outcomes().empty());
        EXPECT_FALSE(session->scorecard());
        EXPECT_EQ(view.warnings(), std::vector<std::string>{});
    }
}

// Follows the confirmation through the view: the first press just asks, cancel returns to the
// first state with the scorecard kept, and a second round with confirm erases.
TEST(PrivacyView, EraseAsksFirstAndCancelErasesNothing)
{
    SessionHarness h;
    auto session = h.makeSession(Phase::privacy);
    // Gives the session a scorecard, whose survival after cancel is the proof that nothing was
    // erased.
    session->finish();
    session->setPhase(Phase::privacy);
    PrivacyPage page(*session);
    ViewHarness view;
    ASSERT_TRUE(view.load(QStringLiteral("Pinewick/App/NativePrivacyView.qml"), withModel(&page), kPhonePage));
    // The expected number is read from the store rather than fixed, as it depends on what the
    // session has written by then.
    const QString count = QString::number(h.store.fileCount());
    EXPECT_EQ(findItem(view.item("fileCount"), QStringLiteral("value"))->property("text").toString(), count);
    EXPECT_TRUE(view.item("back")->isVisible());
    EXPECT_FALSE(view.item("confirm")->isVisible());

    press(view, "erase", true);
    EXPECT_TRUE(page.confirmErase());
    // While the confirmation is open the back button is hidden, and backToReport() refuses as
    // well, so the question has to be answered or cancelled first.
    EXPECT_FALSE(view.item("back")->isVisible());
    EXPECT_TRUE(view.item("warning")->isVisible());
    EXPECT_EQ(view.accessibilityProblems(), std::vector<std::string>{});
    press(view, "cancel", false);
    EXPECT_FALSE(page.confirmErase());
    EXPECT_TRUE(view.item("erase")->isVisible());
    EXPECT_TRUE(session->scorecard());

    press(view, "erase", false);
    press(view, "confirm", false);
    // A confirmed erasure ends at check-in in the feedback state, with the store's folder counted
    // as empty.
    EXPECT_EQ(session->phase(), Phase::checkIn);
    EXPECT_EQ(session->pageState(), ds::PageState::feedback);
    EXPECT_EQ(h.store.fileCount(), 0);
    EXPECT_EQ(view.warnings(), std::vector<std::string>{});
}

// Calls the page directly, without a view, because hidden buttons are not the only guard: erase()
// does nothing before the confirmation is open, and backToReport() does nothing while it is.
TEST(PrivacyPage, TheBackButtonAndTheErasureActOnlyInTheirState)
{
    SessionHarness h;
    auto session = h.makeSession(Phase::privacy);
    PrivacyPage page(*session);
    page.erase();
    EXPECT_EQ(session->phase(), Phase::privacy);
    page.setConfirmErase(true);
    page.backToReport();
    EXPECT_EQ(session->phase(), Phase::privacy);
    page.setConfirmErase(false);
    page.backToReport();
    EXPECT_EQ(session->phase(), Phase::report);
}

// A folder with two files and two subfolders counts four, whatever the subfolders hold.
TEST(PrivacyPage, TheCountTakesFilesAndFoldersOnceEach)
{
    SessionHarness h;
    auto session = h.makeSession(Phase::privacy);
    const QDir app(h.store.baseFolder());
    // mkpath also creates the missing parents, so this one call makes the application folder,
    // "captures" and "deep".
    QDir().mkpath(app.filePath(QStringLiteral("captures/deep")));
    QDir().mkpath(app.filePath(QStringLiteral("reports")));
    put(app.filePath(QStringLiteral("consent.json")), "{}");
    put(app.filePath(QStringLiteral("scorecard.json")), "{}");
    put(app.filePath(QStringLiteral("captures/run-1.json")), "{}");
    // The page is made after the folder is filled, so the test does not depend on when the page
    // counts.
    PrivacyPage page(*session);
    // The four are consent.json, scorecard.json, captures and reports. captures/deep and
    // captures/run-1.json lie one level down and add nothing.
    EXPECT_EQ(page.fileCountText(), "4");
}

// Choosing a subject before consent must not skip consent: the session goes to the consent phase
// and keeps the chosen subject as its current one.
TEST(DomainSidebarView, ATapAtCheckInMovesToConsentWithThatSubject)
{
    Root root(Phase::checkIn, QSize(1280, 800));
    ASSERT_TRUE(root.loaded);
    QQuickItem* sidebar = root.view.item(QStringLiteral("sidebar"));
    ASSERT_NE(sidebar, nullptr);
    EXPECT_TRUE(sidebar->isVisible());
    EXPECT_EQ(root.view.text("headerCount"), "0/18");
    press(root.view, "rowB1", true);
    EXPECT_EQ(root.session->phase(), Phase::consent);
    EXPECT_EQ(root.session->currentPlugin()->id(), "B1");
    EXPECT_EQ(root.view.warnings(), std::vector<std::string>{});
}

// The sidebar item exists at this width too, so the test reads its visibility instead of expecting
// a null item.
TEST(DomainSidebarView, NarrowWindowsHaveNoSidebar)
{
    Root root(Phase::brief, QSize(699, 800));
    ASSERT_TRUE(root.loaded);
    EXPECT_FALSE(root.view.item(QStringLiteral("sidebar"))->isVisible());
}

// The settings sheet over the brief: light appearance switches the window at once, a legal
// document opens over the sheet and reads completely, and its link goes to the system.
TEST(SettingsSheetView, SwitchesActAtOnceAndTheTermsOpenOverTheSheet)
{
    Root root(Phase::brief, QSize(1280, 800));
    ASSERT_TRUE(root.loaded);
    press(root.view, "settingsButton", false);
    EXPECT_EQ(textOf(root.view, "sheetTitle"), "界面设置");

    press(root.view, "lightAppearance", true);
    EXPECT_TRUE(root.prefs().lightAppearance());
    // The preference alone shows that the model changed. The dark property of DS shows that the
    // design singleton the views draw from has followed.
    QObject* ds = root.view.engine().singletonInstance<QObject*>(qmlTypeId("Pinewick.Design", 1, 0, "DS"));
    ASSERT_NE(ds, nullptr);
    EXPECT_FALSE(ds->property("dark").toBool());
    QQuickItem* motion = anywhere(root.view, "motion");
    // Taps the switch inside the row, where the light appearance above was changed by an
    // accessible press, so both kinds of input are covered.
    root.view.tap(findItem(motion, QStringLiteral("switch")));
    EXPECT_TRUE(root.prefs().reduceMotion());

    press(root.view, "terms", false);
    EXPECT_EQ(root.settings->legal(), "terms");
    EXPECT_EQ(textOf(root.view, "company"), "澄岚科技有限公司");
    // Six characters are the two brackets and the four between them, each a single QChar.
    EXPECT_EQ(textOf(root.view, "paragraph0").left(6), "「青橙棱镜」");
    EXPECT_EQ(root.view.accessibilityProblems(), std::vector<std::string>{});
    press(root.view, "licenceLink", true);
    ASSERT_EQ(root.opened.size(), 1u);

    // "完成" of the legal sheet returns to the settings sheet; its own "完成" closes it.
    root.settings->closeLegal();
    // The legal sheet was closed through the model, so the view needs time to take it down before
    // a button of the settings sheet beneath is pressed.
    root.view.settle();
    press(root.view, "privacy", false);
    EXPECT_EQ(root.settings->legal(), "privacy");
    // The same sheet serves both documents, so the link item is still found and just hidden for
    // the privacy text.
    EXPECT_FALSE(anywhere(root.view, "licenceLink")->isVisible());
    root.settings->closeLegal();
    root.view.settle();
    press(root.view, "contact", true);
    // The contact link goes through the same handler as the licence link, which makes it the
    // second recorded address.
    EXPECT_EQ(root.opened.size(), 2u);
    EXPECT_EQ(root.view.warnings(), std::vector<std::string>{});
}

// Loads the panel once in each layout. The compact flag is passed in by the test together with a
// matching window size, so the view is not asked to derive it from its width.
TEST(HeroPanelView, StacksWhenCompactAndStartsTheAssessment)
{
    for (bool compact : {true, false}) {
        SCOPED_TRACE(compact ? "compact" : "regular");
        SessionHarness h;
        auto session = h.makeSession(Phase::checkIn);
        HeroPanelModel hero(*session);
        ViewHarness view;
        ASSERT_TRUE(view.load(QStringLiteral("Pinewick/App/CheckInProView.qml"),
                              {{QStringLiteral("model"), QVariant::fromValue(&hero)},
                               {QStringLiteral("compact"), compact}},
                              compact ? kPhonePage : kWidePage));
        QQuickItem* plate = view.item(QStringLiteral("heroPlate"));
        QQuickItem* column = view.item(QStringLiteral("textColumn"));
        ASSERT_NE(plate, nullptr);
        EXPECT_GE(plate->height(), compact ? 170 : 430);
        if (compact) {
            // The plate starts at or below the end of the text: a column at 0 that is 300 high
            // needs the plate at 300 or more. Both y values are relative to the items' parents, so
            // the comparison holds while they share one.
            EXPECT_GE(plate->y(), column->y() + column->height());
        } else {
            // In the regular layout the plate has a fixed width and stands to the right of the
            // text.
            EXPECT_EQ(plate->width(), 330);
            EXPECT_GT(plate->x(), column->x());
        }
        EXPECT_EQ(view.text("plateCount"), "18 项实测");
        EXPECT_EQ(view.text("countSentence"), "本场 18 项实测，逐项计时、当场出成绩。");
        EXPECT_EQ(view.accessibilityProblems(), std::vector<std::string>{});
        press(view, "start", true);
        EXPECT_EQ(session->phase(), Phase::consent);
        EXPECT_EQ(view.warnings(), std::vector<std::string>{});
    }
}

} // namespace reportviews_test
