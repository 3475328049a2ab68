#include "rotationmodel.h"
#include "screenview.h"


#include <gtest/gtest.h>

// The right figure shows the pair's turn and mirror; an answer counts the moment it goes down.
TEST(RotationTrialView, TheRightFigureIsTurnedAndMirroredAndAnAnswerCountsAtItsPress)
{
    ScreenView<RotationModel> v("L1");
    ASSERT_TRUE(v.root);
    ASSERT_TRUE(v.exposed);
    // The first pair was drawn as the screen appeared (index 0: 45°, not mirrored); the next is
    // 135°, mirrored.
    v.h.random.ints = {2, 1};
    QQuickItem* right = v.item(QStringLiteral("rightFigure"));
    QQuickItem* left = v.item(QStringLiteral("leftFigure"));
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->rotation(), 45);
    EXPECT_EQ(left->rotation(), 0);
    const auto dotX = [](QQuickItem* figure) { return findItem(figure, QStringLiteral("dot"))->x(); };
    EXPECT_EQ(dotX(right), dotX(left));

    QQuickItem* same = v.item(QStringLiteral("same"));
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->property("title").toString(), "同一旋转");
    v.h.clock.advance(1.2);
    const double at = v.h.clock.now();
    QTest::mousePress(&v.window, Qt::LeftButton, {}, v.centreOf(same));
    const TrialData& d = v.model->controller().data();
    ASSERT_EQ(d.stamps.size(), 1u);
    EXPECT_EQ(d.stamps[0].responseUptime, at);
    EXPECT_EQ(d.stamps[0].correct, true);
    EXPECT_NEAR(*d.trialRTs[0], 1200, 1e-6);
    QTest::mouseRelease(&v.window, Qt::LeftButton, {}, v.centreOf(same));
    EXPECT_EQ(d.stamps.size(), 1u);

    EXPECT_EQ(right->rotation(), 135);
    EXPECT_LT(dotX(right), dotX(left));  // the mirror image's dot is on the other side
    EXPECT_EQ(v.text(QStringLiteral("roundText")), "第 1/3 轮 · 试次 2/12");
    v.press(v.item(QStringLiteral("mirror")));
    EXPECT_EQ(d.correct, 2);
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

TEST(RotationTrialView, TheAnswersGiveWayToTheRestBanner)
{
    ScreenView<RotationModel> v("L1");
    QQuickItem* same = v.item(QStringLiteral("same"));
    for (int t = 0; t < 4; ++t)
        v.press(same);
    QQuickItem* banner = v.item(QStringLiteral("banner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_FALSE(v.item(QStringLiteral("trial"))->isVisible());
    EXPECT_EQ(findItem(banner, QStringLiteral("title"))->property("text").toString(), "第 1 轮完成");
    EXPECT_EQ(v.text(QStringLiteral("roundText")), "第 2/3 轮 · 试次 5/12");
    v.h.driver.present();  // the banner on screen
    v.press(findItem(banner, QStringLiteral("go")));
    EXPECT_FALSE(banner->isVisible());
    EXPECT_TRUE(same->isVisible());
    EXPECT_EQ(v.model->controller().data().totalTrials, 4);
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}
