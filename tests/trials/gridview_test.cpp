#include "gridmodel.h"
#include "itemtree.h"
#include "screenview.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQmlExtensionPlugin>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(Pinewick_TrialsPlugin)
Q_IMPORT_QML_PLUGIN(Pinewick_DesignPlugin)

namespace gridview_test {

// The A1 screen in an offscreen window, on fake ports.
struct GridView : ScreenView<GridModel> {
    explicit GridView(std::function<void(TrialHarness&)> prepare = {})
        : ScreenView<GridModel>("A1", std::nullopt, std::move(prepare))
    {
    }

    QQuickItem* cellShowing(int number) const
    {
        return item(QStringLiteral("cell%1").arg(model->labels().indexOf(QString::fromStdString(std::to_string(number)))));
    }
    // Round 1 found at once, from the accessible press action: the rest has begun, but no frame
    // has shown the banner yet.
    void finishRoundOne()
    {
        for (int n = 1; n <= 25; ++n)
            model->press(static_cast<int>(model->labels().indexOf(QString::fromStdString(std::to_string(n)))), -1);
        settle();  // the banner laid out in the window
    }
};

QPointingDevice* touchScreen()
{
    static QPointingDevice* device = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    return device;
}

// Stamps every mouse and touch event the window gets with the uptime the test sets, as the
// platform stamps an event with the moment it happened.
class EventStamps : public QObject {
public:
    explicit EventStamps(QWindow& window) { window.installEventFilter(this); }
    double uptime = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->isPointerEvent())
            static_cast<QPointerEvent*>(event)->setTimestamp(static_cast<quint64>(std::floor(uptime * 1000.0)));
        return false;
    }
};

// A finger or the mouse goes down on, or lifts from, the middle of the item.
void pointAt(QQuickWindow& window, QQuickItem* target, bool touch, bool down)
{
    const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    if (touch && down)
        QTest::touchEvent(&window, touchScreen()).press(0, at);
    else if (touch)
        QTest::touchEvent(&window, touchScreen()).release(0, at);
    else if (down)
        QTest::mousePress(&window, Qt::LeftButton, {}, at);
    else
        QTest::mouseRelease(&window, Qt::LeftButton, {}, at);
}

TEST(GridTrialView, APressOnACellIsTimedAtTheTouchDownAndTurnsItGreen)
{
    GridView v;
    ASSERT_TRUE(v.root);
    ASSERT_TRUE(v.exposed);
    EXPECT_TRUE(v.model->ticking());  // started as it appeared
    QQuickItem* one = v.cellShowing(1);
    ASSERT_NE(one, nullptr);
    const QColor before = one->property("color").value<QColor>();

    v.h.clock.advance(1.25);
    const QPoint at = one->mapToScene(QPointF(one->width() / 2, one->height() / 2)).toPoint();
    QTest::mousePress(&v.window, Qt::LeftButton, {}, at);
    // Counted at the press, before any release or tick.
    ASSERT_EQ(v.model->controller().data().stamps.size(), 1u);
    EXPECT_EQ(v.model->controller().data().stamps[0].responseUptime, 301.25);
    EXPECT_EQ(v.model->controller().data().stamps[0].correct, true);
    v.h.clock.advance(0.5);
    QTest::mouseRelease(&v.window, Qt::LeftButton, {}, at);
    EXPECT_EQ(v.model->controller().data().stamps.size(), 1u);
    EXPECT_NE(one->property("color").value<QColor>(), before);

    v.press(v.cellShowing(3));
    EXPECT_EQ(v.model->controller().data().wrong, 1);

    // A press whose event the platform stamped 10 ms before it reached the window.
    QQuickItem* two = v.cellShowing(2);
    v.h.clock.advance(0.5);
    const QPointF center = two->mapToScene(QPointF(two->width() / 2, two->height() / 2));
    QMouseEvent down(QEvent::MouseButtonPress, center, center, two->window()->mapToGlobal(center.toPoint()),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    down.setTimestamp(static_cast<quint64>(std::floor(v.h.clock.now() * 1000.0)) - 10);
    QCoreApplication::sendEvent(&v.window, &down);
    EXPECT_NEAR(v.model->controller().data().stamps.back().responseUptime, v.h.clock.now() - 0.0095, 1e-9);
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

TEST(GridTrialView, TheRestBannerReplacesTheGridAndItsButtonStartsTheNextRound)
{
    GridView v;
    for (int n = 1; n <= 25; ++n)
        v.model->press(static_cast<int>(v.model->labels().indexOf(QString::fromStdString(std::to_string(n)))), -1);
    QQuickItem* banner = v.item(QStringLiteral("banner"));
    QQuickItem* cells = v.item(QStringLiteral("cells"));
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_FALSE(cells->isVisible());
    EXPECT_EQ(findItem(banner, QStringLiteral("title"))->property("text").toString(), "第 1 轮完成 · 0.0 s");
    QQuickItem* go = findItem(banner, QStringLiteral("go"));
    EXPECT_EQ(go->property("title").toString(), "进入第 2 轮 →");
    v.h.driver.present();  // the banner on screen
    v.press(go);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_TRUE(cells->isVisible());
    EXPECT_EQ(v.model->controller().roundCycle().round(), 2);
    EXPECT_EQ(v.model->controller().data().sequenceSnapshots.size(), 2u);
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

// A tap aimed at the grid goes down just after the round ended, before the banner was on screen,
// and lifts once it is: it does not skip the rest. A tap that starts on the shown banner does.
TEST(GridTrialView, APressThatBeganBeforeTheBannerWasShownDoesNotStartTheNextRound)
{
    for (const bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch" : "mouse");
        GridView v;
        v.finishRoundOne();
        ASSERT_TRUE(v.model->resting());
        QQuickItem* go = findItem(v.item(QStringLiteral("banner")), QStringLiteral("go"));
        ASSERT_TRUE(go->isVisible());
        EventStamps stamps(v.window);
        const double ended = v.h.clock.now();

        v.h.clock.advance(0.05);
        stamps.uptime = ended + 0.04;
        pointAt(v.window, go, touch, true);
        v.h.clock.advance(0.01);
        v.h.driver.present();  // the banner's frame, after the press went down
        v.h.clock.advance(0.08);
        stamps.uptime = v.h.clock.now();
        pointAt(v.window, go, touch, false);
        EXPECT_TRUE(v.model->resting());
        EXPECT_EQ(v.model->controller().data().sequenceSnapshots.size(), 1u);

        v.h.clock.advance(0.3);
        stamps.uptime = v.h.clock.now();
        pointAt(v.window, go, touch, true);
        v.h.clock.advance(0.08);
        stamps.uptime = v.h.clock.now();
        pointAt(v.window, go, touch, false);
        EXPECT_FALSE(v.model->resting());
        EXPECT_EQ(v.model->controller().roundCycle().round(), 2);
        EXPECT_EQ(v.model->controller().data().sequenceSnapshots.size(), 2u);
        EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
    }
}

// A screen reader's press on the banner's button has no touch-down of its own: it starts the
// round even before any frame has shown the banner.
TEST(GridTrialView, TheBannersAccessiblePressActionStartsTheNextRound)
{
    GridView v;
    v.finishRoundOne();
    ASSERT_TRUE(accessibility::press(findItem(v.item(QStringLiteral("banner")), QStringLiteral("go"))));
    EXPECT_FALSE(v.model->resting());
    EXPECT_EQ(v.model->controller().data().sequenceSnapshots.size(), 2u);
}

// Started with a window that has presented nothing yet: the first layout is laid out but neither
// drawn nor pressable until the window's first frame is in; the stage around it shows at once.
TEST(GridTrialView, TheFirstLayoutWaitsOffScreenForTheWindowsFirstFrame)
{
    GridView v([](TrialHarness& h) { h.frames.openWindow(); });
    ASSERT_TRUE(v.root);
    ASSERT_TRUE(v.exposed);
    QQuickItem* content = v.item(QStringLiteral("stageContent"));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->opacity(), 0.0);
    EXPECT_EQ(v.item(QStringLiteral("interrupt"))->opacity(), 1.0);
    QQuickItem* one = v.cellShowing(1);
    ASSERT_NE(one, nullptr);
    EXPECT_GT(one->width(), 0.0);
    v.press(one);
    EXPECT_TRUE(v.model->controller().data().stamps.empty());

    v.h.frames.presentFrame();
    EXPECT_EQ(content->opacity(), 1.0);
    v.h.clock.advance(0.016);
    v.h.frames.presentFrame();
    v.h.clock.advance(0.5);
    v.press(one);
    const TrialData& d = v.model->controller().data();
    ASSERT_EQ(d.stamps.size(), 1u);
    EXPECT_NEAR(*d.trialRTs[0], 500, 1e-6);
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

TEST(GridTrialView, TheInterruptButtonEndsTheSubjectOnce)
{
    GridView v;
    QQuickItem* interrupt = v.item(QStringLiteral("interrupt"));
    ASSERT_NE(interrupt, nullptr);
    EXPECT_EQ(interrupt->property("title").toString(), "中断本项（记为未记全）");
    EXPECT_EQ(findItem(v.root, QStringLiteral("kicker"))->property("text").toString(), "科目 A1 · VIS");
    v.press(interrupt);
    v.press(interrupt);
    EXPECT_EQ(v.h.finishes, 1);
    EXPECT_TRUE(v.model->finished());
    EXPECT_FALSE(v.model->ticking());
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

// A screen-reader user works the grid: each cell is a button named by its number, its found state
// is said, and the press action taps it, timed as it arrives.
TEST(GridTrialView, AScreenReaderFindsAndPressesEveryCell)
{
    GridView v;
    ASSERT_TRUE(v.root);
    EXPECT_EQ(v.accessibilityProblems(), std::vector<std::string>{});
    QQuickItem* one = v.cellShowing(1);
    QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(one);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->role(), QAccessible::Button);
    EXPECT_EQ(cell->text(QAccessible::Name), "1");
    EXPECT_EQ(cell->text(QAccessible::Description), "");

    v.h.clock.advance(0.8);
    ASSERT_TRUE(accessibility::press(one));
    const TrialData& d = v.model->controller().data();
    ASSERT_EQ(d.stamps.size(), 1u);
    EXPECT_EQ(d.stamps[0].correct, true);
    EXPECT_EQ(d.stamps[0].responseUptime, v.h.clock.now());
    v.settle();
    EXPECT_EQ(cell->text(QAccessible::Description), "已找到");
    // Every press a screen reader makes counts as a tap would.
    for (int n = 2; n <= 25; ++n)
        ASSERT_TRUE(accessibility::press(v.cellShowing(n)));
    EXPECT_EQ(d.stamps.size(), 25u);
    EXPECT_TRUE(v.model->resting());
}

// Every subject's screen, as it first appears, reads completely to a screen reader.
TEST(TrialViews, EveryScreenLoadsCleanAndReadsCompletely)
{
    for (const PluginPtr& plugin : SubjectCatalog::plugins()) {
        SCOPED_TRACE(plugin->id());
        ScreenView<TrialScreenModel> v(plugin->id(), std::nullopt, [](TrialHarness& h) { h.random.cycleWhenDry = true; });
        ASSERT_TRUE(v.root);
        v.run(1.0);
        v.settle();
        EXPECT_EQ(v.accessibilityProblems(), std::vector<std::string>{});
        EXPECT_EQ(v.warnings(), std::vector<std::string>{});
    }
}

} // namespace gridview_test
