#include "rotationmodel.h"
#include "screenview.h"


#include <gtest/gtest.h>

namespace rotationview_test {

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
    ASSERT_NE(findItem(right, QStringLiteral("drawing")), nullptr);
    const auto turn = [](QQuickItem* figure) { return findItem(figure, QStringLiteral("drawing"))->rotation(); };
    EXPECT_EQ(turn(right), 45);
    EXPECT_EQ(turn(left), 0);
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

    EXPECT_EQ(turn(right), 135);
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

// A screen reader finds the turned figure where it is drawn, whatever the turn: an upright 84 pt
// square over the figure's centre, level with the left figure.
TEST(RotationTrialView, TheTurnedFigureIsFoundWhereItIsDrawn)
{
    ScreenView<RotationModel> v("L1");
    ASSERT_TRUE(v.root);
    // After the first pair (45°), 90° … 270° in turn, none mirrored.
    v.h.random.ints = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0};
    QQuickItem* right = v.item(QStringLiteral("rightFigure"));
    QQuickItem* left = v.item(QStringLiteral("leftFigure"));
    ASSERT_NE(right, nullptr);
    ASSERT_NE(left, nullptr);
    const auto extents = [](QQuickItem* figure) {
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(figure);
        return element ? element->rect() : QRect();
    };
    for (int angle : {45, 90, 135, 180, 225, 270}) {
        SCOPED_TRACE(angle);
        v.settle();
        ASSERT_EQ(v.model->angle(), angle);
        // The turn is about the figure's centre, so the centre stays where the frame put it.
        const QPointF centre = right->mapToScene(QPointF(right->width() / 2, right->height() / 2));
        const QPoint corner = v.window.mapToGlobal((centre - QPointF(42, 42)).toPoint());
        EXPECT_EQ(extents(right), QRect(corner, QSize(84, 84)));
        EXPECT_EQ(extents(right).top(), extents(left).top());
        EXPECT_EQ(extents(right).size(), extents(left).size());
        v.press(v.item(QStringLiteral("same")));
        if (v.model->resting()) {
            v.h.driver.present();  // the banner on screen
            v.press(findItem(v.item(QStringLiteral("banner")), QStringLiteral("go")));
        }
    }
    EXPECT_EQ(v.accessibilityProblems(), std::vector<std::string>{});
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

} // namespace rotationview_test
