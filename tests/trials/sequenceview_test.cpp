/*
 * Plays one five-step round through the real view: it reads the cell order from the controller,
 * watches the first cell light and go dark again, then presses the cells in that order and reads
 * the result banner.
 */
#include "sequencemodel.h"
#include "screenview.h"

#include <gtest/gtest.h>

namespace sequenceview_test {

using SequenceView = ScreenView<SequenceModel>;

TEST(SequenceTrialView, TheSequenceLightsCellByCellAndPressesAnswerIt)
{
    SequenceView v("F1", std::nullopt, [](TrialHarness& h) { h.random.ints = {4, 0, 8, 2, 6}; });
    ASSERT_TRUE(v.root);
    ASSERT_TRUE(v.exposed);
    EXPECT_EQ(v.text("instruction"), "记住高亮顺序");
    EXPECT_EQ(v.item("cells")->width(), 300);
    const std::vector<int> cells = v.model->controller().seqCells();
    QQuickItem* first = v.item(QStringLiteral("cell%1").arg(cells[0]));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->height(), 56);
    // The colour before playback is the baseline for both later checks, so no fixed colour value
    // is needed here.
    const QColor unlit = first->property("color").value<QColor>();
    v.h.run(0.6);
    v.settle();
    EXPECT_NE(first->property("color").value<QColor>(), unlit);
    v.h.run(3.2);
    v.settle();
    EXPECT_EQ(v.text("instruction"), "按呈现顺序依次点出");
    EXPECT_EQ(first->property("color").value<QColor>(), unlit);
    // Pressing in the controller's own order, 0.3 s apart, makes all five steps correct.
    for (int cell : cells) {
        v.h.clock.advance(0.3);
        v.press(v.item(QStringLiteral("cell%1").arg(cell)));
    }
    EXPECT_EQ(v.h.data().correct, 5);
    v.settle();
    EXPECT_TRUE(v.item("banner")->isVisible());
    EXPECT_EQ(findItem(v.item("banner"), QStringLiteral("title"))->property("text").toString(),
              "第 1 轮完成 · 正确 5 步");
    EXPECT_FALSE(v.item("cells")->isVisible());
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

} // namespace sequenceview_test
