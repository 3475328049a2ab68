#include "bimanualmodel.h"
#include "screenview.h"

#include <QAccessible>
#include <QPointingDevice>

#include <gtest/gtest.h>

namespace bimanualview_test {

QPointingDevice* touchScreen()
{
    static QPointingDevice* device = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    return device;
}

// Ticks until the pad of that side is lit.
void untilLit(ScreenView<BimanualModel>& v, bool right)
{
    for (int k = 0; k < 200 && !(right ? v.model->rightLit() : v.model->leftLit()); ++k)
        v.run(0.02);
}

// The left hand stays down on its pad after answering; the right hand's finger then goes down on
// the other pad: each touch counts, at its own time.
TEST(BimanualTrialView, EachPadTakesItsOwnFingerWhileTheOtherHandIsStillDown)
{
    ScreenView<BimanualModel> v("N1");
    ASSERT_TRUE(v.root);
    ASSERT_TRUE(v.exposed);
    v.h.random.ints = {0, 1};
    QQuickItem* left = v.item(QStringLiteral("leftPad"));
    QQuickItem* right = v.item(QStringLiteral("rightPad"));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(v.text(QStringLiteral("status")), "等待亮起…");

    untilLit(v, false);
    ASSERT_TRUE(v.model->leftLit());
    EXPECT_EQ(v.text(QStringLiteral("status")), "● 现在");
    EXPECT_NE(left->property("color").value<QColor>(), right->property("color").value<QColor>());
    v.h.clock.advance(0.2);
    const double first = v.h.clock.now();
    QTest::touchEvent(&v.window, touchScreen()).press(0, v.centreOf(left));
    const TrialData& d = v.model->controller().data();
    ASSERT_EQ(d.stamps.size(), 1u);
    EXPECT_EQ(d.stamps[0].responseUptime, first);
    EXPECT_EQ(d.stamps[0].correct, true);

    untilLit(v, true);
    ASSERT_TRUE(v.model->rightLit());
    v.h.clock.advance(0.15);
    const double second = v.h.clock.now();
    QTest::touchEvent(&v.window, touchScreen()).stationary(0).press(1, v.centreOf(right));
    ASSERT_EQ(d.stamps.size(), 2u);
    EXPECT_EQ(d.stamps[1].responseUptime, second);
    EXPECT_EQ(d.stamps[1].correct, true);
    EXPECT_EQ(d.correct, 2);

    // Lifting both fingers, or keeping one down, presses nothing.
    QTest::touchEvent(&v.window, touchScreen()).move(0, v.centreOf(left)).release(1, v.centreOf(right));
    QTest::touchEvent(&v.window, touchScreen()).release(0, v.centreOf(left));
    EXPECT_EQ(d.totalTrials, 2);
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

// Two fingers landing in the same instant on both pads: the lit pad's finger answers the trial,
// the other finds no lit pad left.
TEST(BimanualTrialView, TwoFingersAtOnceOnBothPadsAreBothDelivered)
{
    ScreenView<BimanualModel> v("N1");
    v.h.random.ints = {1};
    untilLit(v, true);
    ASSERT_TRUE(v.model->rightLit());
    v.h.clock.advance(0.3);
    QTest::touchEvent(&v.window, touchScreen())
        .press(0, v.centreOf(v.item(QStringLiteral("rightPad"))))
        .press(1, v.centreOf(v.item(QStringLiteral("leftPad"))));
    const TrialData& d = v.model->controller().data();
    EXPECT_EQ(d.totalTrials, 1);
    // Whichever point the window delivered first decided the trial; both reached a pad.
    EXPECT_EQ(d.correct + d.wrong, 1);
    EXPECT_NEAR(*d.trialRTs[0], 300, 1e-6);
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

TEST(BimanualTrialView, TheRestBannerReplacesThePadsAndAccessibilityPressesAnswer)
{
    ScreenView<BimanualModel> v("N1", kind::Bimanual{12});
    QQuickItem* left = v.item(QStringLiteral("leftPad"));
    for (int t = 0; t < 10; ++t) {
        untilLit(v, false);
        v.h.clock.advance(0.1);
        v.press(left);
    }
    EXPECT_EQ(v.model->controller().data().correct, 10);
    QQuickItem* banner = v.item(QStringLiteral("banner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_FALSE(v.item(QStringLiteral("trial"))->isVisible());
    EXPECT_EQ(findItem(banner, QStringLiteral("title"))->property("text").toString(), "第 1 轮完成");
    EXPECT_EQ(v.text(QStringLiteral("roundText")), "第 2/2 轮 · 试次 11/12");
    v.h.driver.present();  // the banner on screen
    v.press(findItem(banner, QStringLiteral("go")));
    EXPECT_FALSE(banner->isVisible());
    untilLit(v, false);
    // A screen reader's press: the same answer, without an event time.
    QAccessibleInterface* pad = QAccessible::queryAccessibleInterface(left);
    ASSERT_NE(pad, nullptr);
    ASSERT_NE(pad->actionInterface(), nullptr);
    EXPECT_EQ(pad->text(QAccessible::Name), "← 左手");
    pad->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(v.model->controller().data().correct, 11);
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

} // namespace bimanualview_test
