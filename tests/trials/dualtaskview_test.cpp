/*
 * Drives the D2 screen in a test window, with a scripted random source and a clock the tests
 * advance themselves. Scripted integers decide which cell lights and whether a digit comes with
 * it; ticks bring the cell up, and a press turns it into a stamp in the trial data. Eight such
 * trials end a round and bring up the count report, whose answer leads to the rest banner.
 */
#include "dualtaskmodel.h"
#include "screenview.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dualtaskview_test {

using DualView = ScreenView<DualTaskModel>;

void untilLit(DualView& v)
{
    // Gives up silently after 200 ticks, 4 s of test time, and stops early at a report, when no
    // cell is due; callers must check the state themselves.
    for (int k = 0; k < 200 && v.model->litCell() < 0 && !v.model->reporting(); ++k)
        v.h.run(0.02);
}

TEST(DualTaskTrialView, TheLitCellAndItsDigitShowAndAPressOnTheCellIsTimedAtTheTouchDown)
{
    DualView v("D2");
    ASSERT_TRUE(v.root);
    ASSERT_TRUE(v.exposed);
    EXPECT_TRUE(v.model->ticking());
    EXPECT_EQ(v.text("instruction"), "主任务：点中亮起的方位；同时记录右上角闪现的数字个数");
    EXPECT_EQ(v.text("roundText"), "第 1/2 轮 · 试次 1/16");
    EXPECT_TRUE(v.item("main")->isVisible());
    EXPECT_FALSE(v.item("report")->isVisible());
    QQuickItem* cell = v.item("cell2");
    ASSERT_NE(cell, nullptr);
    const QColor unlit = cell->property("color").value<QColor>();
    const double digitHeight = v.item("digit")->height();
    EXPECT_GT(digitHeight, 0);

    // Cell 2, then 1 for a digit to be drawn, then the digit 7.
    v.h.random.ints = {2, 1, 7};
    untilLit(v);
    ASSERT_EQ(v.model->litCell(), 2);
    v.settle();
    EXPECT_NE(cell->property("color").value<QColor>(), unlit);
    EXPECT_EQ(v.text("digit"), "7");
    // The empty slot is as high as the filled one, so a digit appearing does not shift the layout.
    EXPECT_EQ(v.item("digit")->height(), digitHeight);
    v.h.clock.advance(0.35);
    const double pressedAt = v.h.clock.now();
    const QPoint at = cell->mapToScene(QPointF(cell->width() / 2, cell->height() / 2)).toPoint();
    QTest::mousePress(&v.window, Qt::LeftButton, {}, at);
    // Checked before the release, so the stamp can only come from the touch-down.
    ASSERT_EQ(v.h.data().stamps.size(), 1u);
    EXPECT_EQ(v.h.data().stamps[0].correct, true);
    EXPECT_NEAR(v.h.data().stamps[0].responseUptime, pressedAt, 0.001);
    QTest::mouseRelease(&v.window, Qt::LeftButton, {}, at);
    EXPECT_EQ(v.text("digit"), "");
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

TEST(DualTaskTrialView, TheCountReportReplacesTheGridAndItsMiddleButtonIsTheCount)
{
    DualView v("D2");
    ASSERT_TRUE(v.root);
    for (int i = 0; i < 8; ++i) {
        // Replaces the script on each pass: trials 3 to 7 draw no digit, and their unused 4 would
        // otherwise be read as the next cell.
        v.h.random.ints = {i % 4, i < 3 ? 1 : 0, 4};
        untilLit(v);
        v.h.clock.advance(0.2);
        v.model->press(v.model->litCell(), -1);
    }
    ASSERT_TRUE(v.model->reporting());
    v.settle();
    EXPECT_FALSE(v.item("main")->isVisible());
    EXPECT_TRUE(v.item("report")->isVisible());
    EXPECT_EQ(v.text("question"), "本轮右上角闪现的数字个数");
    QQuickItem* middle = v.item("count1");
    ASSERT_NE(middle, nullptr);
    // Left to right: one fewer, the count, one more.
    EXPECT_LT(v.item("count0")->x(), middle->x());
    EXPECT_LT(middle->x(), v.item("count2")->x());
    // Digits came with trials 0, 1 and 2, so the count is 3 and the choices are 2, 3 and 4.
    EXPECT_EQ(v.text("countLabel0"), "2");
    EXPECT_EQ(v.text("countLabel1"), "3");
    EXPECT_EQ(v.text("countLabel2"), "4");
    // Centred in the stage.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return std::abs(middle->mapToItem(v.root, QPointF(middle->width() / 2, 0)).x() - v.root->width() / 2) < 1;
    }));
    const int correctBefore = v.h.data().correct;
    v.press(middle);
    v.model->answer(1, -1);  // a late second answer: the report is gone
    EXPECT_EQ(v.h.data().correct, correctBefore + 1);
    // Eight taps and one report; a second counted answer would make it 10.
    EXPECT_EQ(v.h.data().totalTrials, 9);
    EXPECT_TRUE(v.item("banner")->isVisible());
    EXPECT_EQ(findItem(v.item("banner"), QStringLiteral("title"))->property("text").toString(), "第 1 轮完成");
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

} // namespace dualtaskview_test
