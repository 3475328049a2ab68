#include "dotselectmodel.h"
#include "screenview.h"

#include <gtest/gtest.h>

using DotView = ScreenView<DotSelectModel>;

// The dots appear with the play area; once they stop, a press marks one and the confirm button,
// timed at its touch-down, ends the bout.
TEST(DotSelectTrialView, DotsAppearWithTheAreaAndTheConfirmIsTimedAtItsTouchDown)
{
    // Eight dots in a row, standing still.
    DotView v("D1", std::nullopt, [](TrialHarness& h) {
        for (int i = 0; i < 8; ++i)
            h.random.reals.insert(h.random.reals.end(), {40.0 + 60.0 * i, 150.0, 0.0, 0.0});
    });
    ASSERT_TRUE(v.root);
    ASSERT_TRUE(v.exposed);
    QQuickItem* area = v.item("playArea");
    ASSERT_NE(area, nullptr);
    // The dots come with the first frame that shows the area laid out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.model->dotCount() == 8; }));
    EXPECT_EQ(area->height(), 300);
    EXPECT_EQ(v.model->controller().fieldWidth(), area->width());
    EXPECT_EQ(v.model->controller().fieldWidth(), 800 - 2 * 16);
    v.settle();
    QQuickItem* target = v.item("dot0");
    QQuickItem* other = v.item("dot5");
    ASSERT_NE(target, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(target->width(), 22);
    EXPECT_NE(target->property("color").value<QColor>(), other->property("color").value<QColor>());
    EXPECT_FALSE(v.item("confirm")->isVisible());
    EXPECT_EQ(v.text("roundText"), "第 1/4 组 · 记住高亮");

    v.h.run(1.9);
    v.settle();
    EXPECT_EQ(target->property("color").value<QColor>(), other->property("color").value<QColor>());
    // Centred on the dot's place.
    EXPECT_NEAR(target->x() + 11, v.model->dotX()[0].toDouble(), 1e-6);
    v.h.run(4.0);
    ASSERT_TRUE(v.model->confirming());
    v.settle();
    EXPECT_TRUE(v.item("confirm")->isVisible());
    EXPECT_EQ(v.item("confirm")->property("title").toString(), "确认作答 →");
    v.press(v.item("dot5"));
    EXPECT_TRUE(v.model->dotSelected()[5].toBool());
    v.settle();
    EXPECT_EQ(v.item("dot5")->property("border").value<QObject*>()->property("width").toInt(), 3);

    v.h.clock.advance(0.4);
    const double pressedAt = v.h.clock.now();
    QQuickItem* confirm = v.item("confirm");
    const QPoint at = confirm->mapToScene(QPointF(confirm->width() / 2, confirm->height() / 2)).toPoint();
    QTest::mousePress(&v.window, Qt::LeftButton, {}, at);
    ASSERT_EQ(v.h.data().stamps.size(), 1u);
    EXPECT_NEAR(v.h.data().stamps[0].responseUptime, pressedAt, 0.001);
    EXPECT_EQ(v.h.data().stamps[0].correct, false);
    v.h.clock.advance(0.1);
    QTest::mouseRelease(&v.window, Qt::LeftButton, {}, at);
    EXPECT_EQ(v.h.data().stamps.size(), 1u);
    v.settle();
    EXPECT_TRUE(v.item("banner")->isVisible());
    EXPECT_EQ(findItem(v.item("banner"), QStringLiteral("title"))->property("text").toString(), "这一组记下了");
    EXPECT_EQ(findItem(v.item("banner"), QStringLiteral("go"))->property("title").toString(), "进入第 2 轮 →");
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}
