#include "interferencemodel.h"
#include "screenview.h"

#include <gtest/gtest.h>

namespace interferenceview_test {

using InterferenceView = ScreenView<InterferenceModel>;

void untilLit(InterferenceView& v)
{
    for (int k = 0; k < 200 && v.model->litCell() < 0 && !v.model->resting(); ++k)
        v.h.run(0.02);
}

// Round 2's bar jumps about in front of the cells, and a press where it covers a cell reaches the cell.
TEST(InterferenceTrialView, TheBarShowsInRoundTwoOnlyAndTakesNoPresses)
{
    InterferenceView v("H2");
    ASSERT_TRUE(v.root);
    ASSERT_TRUE(v.exposed);
    QQuickItem* area = v.item("playArea");
    ASSERT_NE(area, nullptr);
    // The measured area reached the controller.
    EXPECT_EQ(v.model->controller().fieldWidth(), area->width());
    EXPECT_EQ(v.model->controller().fieldHeight(), 260);
    EXPECT_EQ(v.text("instruction"), "点中亮起的方位");
    EXPECT_FALSE(v.item("distractor")->isVisible());
    for (int i = 0; i < 10; ++i) {
        untilLit(v);
        v.h.clock.advance(0.2);
        v.model->press(v.model->litCell(), -1);
    }
    ASSERT_TRUE(v.model->resting());
    v.settle();
    EXPECT_FALSE(area->isVisible());
    EXPECT_EQ(findItem(v.item("banner"), QStringLiteral("title"))->property("text").toString(),
              "第 1 轮完成 · 下一轮将加入干扰");
    v.h.driver.present();  // the banner on screen
    v.press(findItem(v.item("banner"), QStringLiteral("go")));
    ASSERT_FALSE(v.model->resting());
    EXPECT_EQ(v.text("roundText"), "第 2/2 轮 · 有干扰");
    EXPECT_EQ(v.text("instruction"), "忽略闪烁干扰，继续点中亮起的方位");

    // The bar is put right over cell 1 as it lights.
    QQuickItem* cell = v.item("cell1");
    const QPointF centre = area->mapFromItem(cell, QPointF(cell->width() / 2, cell->height() / 2));
    // Every draw of the bar's place from now on, also on the timer's own ticks while the window
    // renders, puts it there.
    for (int k = 0; k < 2000; ++k)
        v.h.random.reals.insert(v.h.random.reals.end(), {centre.x(), centre.y()});
    v.h.random.ints = {1};
    for (int k = 0; k < 200 && v.model->litCell() < 0; ++k)
        v.h.run(0.02);
    ASSERT_EQ(v.model->litCell(), 1);
    v.settle();
    QQuickItem* bar = v.item("distractor");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_NEAR(bar->x() + bar->width() / 2, v.model->noiseX(), 1e-6);
    EXPECT_NEAR(v.model->noiseX(), centre.x(), 1e-6);
    const size_t before = v.h.data().stamps.size();
    v.h.clock.advance(0.3);
    v.press(cell);
    ASSERT_EQ(v.h.data().stamps.size(), before + 1);
    EXPECT_EQ(v.h.data().stamps.back().correct, true);
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

} // namespace interferenceview_test
