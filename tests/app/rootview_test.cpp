/*
 * Loads the root QML view over a session in a chosen phase and window size, with fake ports behind
 * it, and checks what a candidate would see, hear read out or press. Shown builds the session
 * first, then the router and sidebar model that refer to it, and hands them to the view as
 * properties. The tests then change the session or the items directly and call settle() before
 * they look at the result. The two backdrop tests also put a picture lookup in place before the
 * view loads and follow the image elements through phase changes.
 */
#include "a11yprefs.h"
#include "assessmentsession.h"
#include "assetlocator.h"
#include "bundleimages.h"
#include "fakeframes.h"
#include "layoutstaging.h"
#include "root/pagerouter.h"
#include "root/rootmodel.h"
#include "root/sidebarmodel.h"
#include "sessionharness.h"
#include "sessiontrialports.h"
#include "settings/settingsmodel.h"
#include "shell/sideeffects.h"
#include "viewharness.h"

#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rootview_test {

using Phase = AssessmentSession::Phase;

// The root view over a session at the phase (the running one on A1), on fake ports.
struct Shown {
    // The order of the members matters: frames and sideEffects take references into the harness,
    // so it has to come first. Destruction runs backwards, so the view goes before the models its
    // QML points to, and the harness goes last.
    SessionHarness harness;
    FakeFrames frames{harness.clock};
    SideEffects sideEffects{{harness.erasure, harness.reports, harness.capture, harness.pairing, harness.feedback}};
    std::unique_ptr<AssessmentSession> session;
    std::unique_ptr<PageRouter> pages;
    A11yPrefs prefs;
    SettingsSheetModel settings{prefs, [](const QUrl&) { return false; }};
    std::unique_ptr<DomainSidebarModel> sidebar;
    ViewHarness view;
    bool loaded = false;

    Shown(Phase phase, QSize size)
    {
        session = phase == Phase::running ? LayoutStaging::makeSession(phase, std::string("A1"), harness.ports())
                                          : harness.makeSession(phase);
        // The router and the sidebar model are built on *session, so the session has to exist
        // before either of them.
        pages = std::make_unique<PageRouter>(
            PagePorts{*session, trialPortsOn(harness, frames, harness.trialFeedback), harness.reports});
        sidebar = std::make_unique<DomainSidebarModel>(*session);
        // The view gets plain pointers, while ownership stays with the members of this struct. The
        // result is kept in loaded because a fatal gtest assertion cannot be used in a
        // constructor; a test asserts it before it touches any item.
        loaded = view.load(QStringLiteral("Pinewick/App/NativeRootView.qml"),
                           {{QStringLiteral("session"), QVariant::fromValue(session.get())},
                            {QStringLiteral("pages"), QVariant::fromValue(pages.get())},
                            {QStringLiteral("sideEffects"), QVariant::fromValue(&sideEffects)},
                            {QStringLiteral("settings"), QVariant::fromValue(&settings)},
                            {QStringLiteral("sidebar"), QVariant::fromValue(sidebar.get())}},
                           size);
    }
    // Reads the model back from the root item's "chrome" property. The cast gives null if the
    // property holds no RootModel, and root() is used unchecked, so call this after loaded has
    // been asserted.
    RootModel* chrome() const { return qvariant_cast<RootModel*>(view.root()->property("chrome")); }
};

// One width on each side of the 700 pixel threshold: 1280 gives the regular layout, 390 the
// compact one.
const QSize kWide(1280, 800);
const QSize kPhone(390, 844);

std::string trace(Phase phase, QSize size)
{
    return std::string(AssessmentSession::name(phase)) + " at " + std::to_string(size.width());
}

// The views take their pictures from the build's own bundle while it lives, and none afterwards.
class BuiltBundlePictures {
public:
    BuiltBundlePictures()
    {
        // This engine lives no longer than the constructor, yet m_images is used until the
        // destructor. The class therefore relies on the singleton outliving the engine that handed
        // it out, and on the view's own engine using that same object.
        QQmlEngine engine;
        m_images = engine.singletonInstance<BundleImages*>(qmlTypeId("Pinewick.Design", 1, 0, "BundleImages"));
        if (m_images)
            m_images->setLookup([this](const QString& name) { return m_bundle.url(name, QStringLiteral("png")); });
    }
    // The lookup captures this and reads m_bundle, so it has to be replaced before the members are
    // destroyed. Otherwise a later picture request would call into a dead object.
    ~BuiltBundlePictures()
    {
        if (m_images)
            m_images->setLookup({});
    }
    // A copy would clear the shared lookup when it was destroyed, while the original still counted
    // on it.
    BuiltBundlePictures(const BuiltBundlePictures&) = delete;
    BuiltBundlePictures& operator=(const BuiltBundlePictures&) = delete;

    // Tries one known picture, so that a missing singleton or bundle fails at the start of a test
    // and not later as a puzzling backdrop failure.
    bool ready() const { return m_images && m_images->readable(QStringLiteral("cine-arena")); }

private:
    AssetLocator m_bundle{QStringLiteral(PINEWICK_BUNDLE_DIR)};
    BundleImages* m_images = nullptr;
};

// Every stage backdrop of the view, by the picture it is given.
std::vector<QQuickItem*> stageBackdropsOf(QQuickItem* item)
{
    std::vector<QQuickItem*> found;
    // A backdrop is recognised by having the property at all. isValid() is also true when the
    // value is false, so backdrops outside measurement mode are found as well.
    if (item->property("measurementMode").isValid())
        found.push_back(item);
    // Goes depth first through the visual children, parent before child. Visibility is not
    // checked, so hidden backdrops are in the list and callers filter by isVisible() where it
    // matters.
    for (QQuickItem* child : item->childItems())
        for (QQuickItem* backdrop : stageBackdropsOf(child))
            found.push_back(backdrop);
    return found;
}

std::string assetOf(const QQuickItem* backdrop)
{
    return backdrop->property("assetName").toString().toStdString();
}

// The image element that shows a backdrop's picture.
QQuickItem* pictureOf(QQuickItem* backdrop)
{
    return findItem(backdrop, QStringLiteral("picture"));
}

bool holdsItsPicture(QQuickItem* backdrop)
{
    // The picture must be loaded and be the right one: for the asset "cine-hero" the source has to
    // end in "cine-hero.png". The folder is not compared, and a backdrop without a picture element
    // gives false.
    QQuickItem* picture = pictureOf(backdrop);
    // Image.Ready
    return picture && picture->property("status").toInt() == 1 &&
           picture->property("source").toUrl().fileName().toStdString() == assetOf(backdrop) + ".png";
}

TEST(NativeRootView, EveryPhaseLoadsWithoutQmlWarningsAtBothSizes)
{
    for (QSize size : {kWide, kPhone}) {
        for (Phase phase : AssessmentSession::kAllPhases) {
            SCOPED_TRACE(trace(phase, size));
            // Each combination gets a fresh session and view, so neither state nor warnings carry
            // over from the phase before.
            Shown shown(phase, size);
            ASSERT_TRUE(shown.loaded);
            // Comparing with an empty list, and not just testing for emptiness, makes a failure
            // print the warnings themselves.
            EXPECT_EQ(shown.view.warnings(), std::vector<std::string>{});
        }
    }
}

// A screen-reader user moves through every page: each visible text is read out, and every
// control and picture has a name.
TEST(NativeRootView, EveryPhaseReadsCompletelyToAScreenReaderAtBothSizes)
{
    for (QSize size : {kWide, kPhone}) {
        for (Phase phase : AssessmentSession::kAllPhases) {
            SCOPED_TRACE(trace(phase, size));
            Shown shown(phase, size);
            ASSERT_TRUE(shown.loaded);
            EXPECT_EQ(shown.view.accessibilityProblems(), std::vector<std::string>{});
        }
    }
}

TEST(NativeRootView, TheSizeClassTurnsRegularAtSevenHundredPixels)
{
    // The two widths next to the threshold: 699 is the last compact one, with a padding of 12, and
    // 700 the first regular one, with 24.
    for (int width : {699, 700}) {
        SCOPED_TRACE(width);
        Shown shown(Phase::brief, QSize(width, 800));
        ASSERT_TRUE(shown.loaded);
        EXPECT_EQ(shown.chrome()->regular(), width >= 700);
        EXPECT_EQ(shown.chrome()->pagePadding(), width >= 700 ? 24 : 12);
    }
}

TEST(NativeRootView, RunningShowsTheGridStageWithoutSettings)
{
    Shown shown(Phase::running, kPhone);
    ASSERT_TRUE(shown.loaded);
    EXPECT_EQ(shown.view.text("headerTitle"), "测量中");
    EXPECT_EQ(shown.view.text("kicker"), "科目 A1 · VIS");
    EXPECT_EQ(shown.view.text("roundText"), "第 1/3 轮 · 目标 1");
    // The button still exists while a subject runs and is merely hidden, so the test asks for its
    // visibility and not for its absence.
    QQuickItem* settings = shown.view.item("settingsButton");
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->isVisible());
    // A1's grid holds 25 numbers; with cells counted from zero, cell24 is the last, so finding it
    // shows that the grid was built to its end.
    EXPECT_NE(shown.view.item("cell24"), nullptr);
    EXPECT_EQ(shown.view.warnings(), std::vector<std::string>{});
}

TEST(NativeRootView, APhaseChangeReplacesThePageAndItsTitle)
{
    Shown shown(Phase::checkIn, kWide);
    ASSERT_TRUE(shown.loaded);
    EXPECT_EQ(shown.view.text("candidateId"), "C-261215-1234");
    shown.session->setPhase(Phase::consent);
    // The view needs its event loop to swap the page; the items are looked up after that.
    shown.view.settle();
    EXPECT_EQ(shown.view.text("headerTitle"), "知情同意");
    // Null means that the old page's item is gone from the view, not just hidden behind the new
    // page.
    EXPECT_EQ(shown.view.item("candidateId"), nullptr);
    EXPECT_NE(shown.view.item("notice"), nullptr);
    EXPECT_EQ(shown.view.warnings(), std::vector<std::string>{});
}

// A candidate goes from a brief through the subject to its result, on to the next brief and at
// last to the report: every phase shows its own backdrop, and not one picture is read from its
// file again.
TEST(NativeRootView, EveryBackdropPictureIsReadOnceForTheWindow)
{
    // Declared before Shown, so the lookup is in place when the view loads and is cleared after
    // the view has been destroyed.
    BuiltBundlePictures pictures;
    ASSERT_TRUE(pictures.ready());
    Shown shown(Phase::brief, kWide);
    ASSERT_TRUE(shown.loaded);
    // A new source or size makes an image element read its file again.
    std::vector<std::unique_ptr<QSignalSpy>> reads;
    // The spies are attached after loading, so the first read of each picture is not counted.
    // Hidden backdrops are watched too, since a later phase will show them.
    for (QQuickItem* backdrop : stageBackdropsOf(shown.view.root())) {
        QQuickItem* picture = pictureOf(backdrop);
        ASSERT_NE(picture, nullptr);
        // Connected by signal name because the picture is known here just as a QQuickItem, which
        // has neither of these signals.
        reads.push_back(std::make_unique<QSignalSpy>(picture, SIGNAL(sourceChanged(QUrl))));
        reads.push_back(std::make_unique<QSignalSpy>(picture, SIGNAL(sourceSizeChanged())));
    }
    // The spies are not cleared between steps, so a second read in one step also fails the check
    // in the steps after it.
    const auto readAgain = [&reads] {
        return std::any_of(reads.begin(), reads.end(), [](const auto& spy) { return !spy->isEmpty(); });
    };

    AssessmentSession& session = *shown.session;
    // The steps build on each other and must stay in this order: each starts from the phase the
    // one before it left, such as advance() from the result to the next brief.
    const std::pair<Phase, std::function<void()>> steps[] = {
        {Phase::running, [&] { session.startSubject(); }},
        {Phase::result, [&] { session.setPhase(Phase::result); }},
        {Phase::brief, [&] { session.advance(); }},
        {Phase::report, [&] { session.setPhase(Phase::report); }},
    };
    for (const auto& [phase, step] : steps) {
        SCOPED_TRACE(std::string(AssessmentSession::name(phase)));
        step();
        shown.view.settle();
        ASSERT_EQ(session.phase(), phase);
        const std::string asset = shown.chrome()->backdropAsset().toStdString();
        const std::vector<QQuickItem*> backdrops = stageBackdropsOf(shown.view.root());
        // During a fade two backdrops can be visible at once, so the one wanted is picked by the
        // asset the chrome names for this phase.
        const auto showing = std::find_if(backdrops.begin(), backdrops.end(), [&](QQuickItem* b) {
            return b->isVisible() && assetOf(b) == asset;
        });
        ASSERT_NE(showing, backdrops.end());
        EXPECT_TRUE(holdsItsPicture(*showing));
        // True for the first step, running, and false for the result, brief and report steps.
        EXPECT_EQ((*showing)->property("measurementMode").toBool(), phase == Phase::running);
        EXPECT_FALSE(readAgain());
    }
    EXPECT_EQ(shown.view.warnings(), std::vector<std::string>{});
}

// The result gives way to the report: the hero picture fades out over the corridor, and once it
// has it is hidden and still holds its picture for the next result.
TEST(NativeRootView, TheOldBackdropFadesOutOverTheNewAndKeepsItsPicture)
{
    BuiltBundlePictures pictures;
    ASSERT_TRUE(pictures.ready());
    Shown shown(Phase::result, kWide);
    ASSERT_TRUE(shown.loaded);
    // The list is taken while the result shows and is not refreshed. Finding the corridor in it
    // later therefore also shows that its item existed before the report did.
    const std::vector<QQuickItem*> backdrops = stageBackdropsOf(shown.view.root());
    const auto byAsset = [&backdrops](const std::string& asset) {
        // Visibility and asset are read at the time of the call, so the same list gives different
        // answers before and after the phase change.
        const auto found = std::find_if(backdrops.begin(), backdrops.end(),
                                        [&](QQuickItem* b) { return b->isVisible() && assetOf(b) == asset; });
        return found == backdrops.end() ? nullptr : *found;
    };
    QQuickItem* hero = byAsset("cine-hero");
    ASSERT_NE(hero, nullptr);

    shown.session->setPhase(Phase::report);
    shown.view.settle();
    QQuickItem* corridor = byAsset("cine-corridor");
    ASSERT_NE(corridor, nullptr);
    // settle() must return before the fade is over: at this point both pictures are visible, with
    // the old one on top.
    EXPECT_TRUE(hero->isVisible());
    EXPECT_GT(hero->z(), corridor->z());

    // Runs the event loop until the hero is hidden, for 2000 ms at the longest, and goes on as
    // soon as it is.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !hero->isVisible(); }, 2000));
    EXPECT_TRUE(corridor->isVisible());
    EXPECT_TRUE(holdsItsPicture(hero));
    EXPECT_EQ(shown.view.warnings(), std::vector<std::string>{});
}

// With a screen reader the settings button is pressed through its accessible action: the sheet
// opens as it does for a tap.
TEST(NativeRootView, TheSettingsButtonAnswersItsAccessiblePressLikeATap)
{
    for (bool accessible : {false, true}) {
        SCOPED_TRACE(accessible ? "accessible press" : "tap");
        Shown shown(Phase::brief, kWide);
        ASSERT_TRUE(shown.loaded);
        QQuickItem* settings = shown.view.item("settingsButton");
        ASSERT_NE(settings, nullptr);
        if (accessible)
            ASSERT_TRUE(accessibility::press(settings));
        else
            shown.view.tap(settings);
        // Checked before settle(), so the press itself has to set the flag, not a later turn of
        // the event loop.
        EXPECT_TRUE(shown.chrome()->showSettings());
        shown.view.settle();
        // Now that the sheet is open, its own texts and controls are part of what is checked.
        EXPECT_EQ(shown.view.accessibilityProblems(), std::vector<std::string>{});
    }
}

// A candidate scrolls down to "跳过本项（记为未测）" and skips: the result opens at its top.
TEST(NativeRootView, ANewPageOpensAtItsTop)
{
    Shown shown(Phase::brief, kPhone);
    ASSERT_TRUE(shown.loaded);
    QQuickItem* scroller = shown.view.item("scroller");
    ASSERT_NE(scroller, nullptr);
    // The scroll position belongs to the scroller's content item, so it is set and read there.
    auto* flick = qvariant_cast<QQuickItem*>(scroller->property("contentItem"));
    ASSERT_NE(flick, nullptr);
    flick->setProperty("contentY", 300);
    shown.view.settle();
    // Makes sure that the page is long enough to stay at 300. Had it gone back to the top by
    // itself, the final check for 0 would prove nothing.
    ASSERT_EQ(flick->property("contentY").toDouble(), 300);
    shown.session->skip();
    shown.view.settle();
    EXPECT_EQ(flick->property("contentY").toDouble(), 0);
    EXPECT_EQ(shown.view.warnings(), std::vector<std::string>{});
}

} // namespace rootview_test
