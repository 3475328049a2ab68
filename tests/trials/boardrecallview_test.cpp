/*
 * Plays one board recall round through the rendered items: cells are compared while lit, pressed
 * after the marks clear, then confirmed, with the controller and the recorded data checked along
 * the way. The steps share one view and one harness clock, so each relies on the state the step
 * before it left.
 */
#include "boardrecallmodel.h"
#include "screenview.h"

#include <gtest/gtest.h>

namespace boardrecallview_test {

using BoardView = ScreenView<BoardRecallModel>;

// The marks light together, the board clears, presses pick cells and the confirm ends the round.
TEST(BoardRecallTrialView, TheMarksShowThenPressesPickCellsAndTheConfirmEndsTheRound)
{
    BoardView v("F2", std::nullopt, [](TrialHarness& h) { h.random.ints = {5, 9, 2, 12}; });
    ASSERT_TRUE(v.root);
    ASSERT_TRUE(v.exposed);
    EXPECT_EQ(v.text("instruction"), "记住亮起的位置");
    EXPECT_FALSE(v.item("confirm")->isVisible());
    // Taken as a copy, so the loop below presses this round's cells whatever the controller holds
    // by then.
    const std::set<int> marked = v.model->controller().marked();
    ASSERT_EQ(marked.size(), 4u);
    QQuickItem* mark = v.item(QStringLiteral("cell%1").arg(*marked.begin()));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->height(), 52);
    const int free = marked.count(15) ? 14 : 15;
    QQuickItem* blank = v.item(QStringLiteral("cell%1").arg(free));
    EXPECT_NE(mark->property("color").value<QColor>(), blank->property("color").value<QColor>());
    // Four columns across the whole width.
    EXPECT_NEAR(v.item("cell3")->x() + v.item("cell3")->width(), v.item("board")->width(), 1e-6);
    v.press(blank);  // disabled while the marks show
    EXPECT_TRUE(v.model->controller().picked().empty());

    v.h.run(1.9);
    v.settle();
    EXPECT_EQ(v.text("instruction"), "点回先前亮过的格子并确认");
    EXPECT_EQ(mark->property("color").value<QColor>(), blank->property("color").value<QColor>());
    // The cell held in mark is the first of these, so its colour must differ from the blank cell's
    // again once it is picked.
    for (int cell : marked)
        v.press(v.item(QStringLiteral("cell%1").arg(cell)));
    v.settle();
    EXPECT_NE(mark->property("color").value<QColor>(), blank->property("color").value<QColor>());
    EXPECT_EQ(v.text("roundText"), "第 1/2 轮 · 已选 4/4");
    QQuickItem* confirm = v.item("confirm");
    ASSERT_TRUE(confirm->isVisible());
    EXPECT_EQ(confirm->property("title").toString(), "确认局面 →");
    // Polled while events are processed, because the width need not match the board's as soon as
    // the button is visible.
    EXPECT_TRUE(QTest::qWaitFor([&] { return confirm->width() == v.item("board")->width(); }));
    v.h.clock.advance(0.5);
    v.press(confirm);
    // The round is stamped once as a whole: four presses and one confirm leave one entry.
    ASSERT_EQ(v.h.data().stamps.size(), 1u);
    EXPECT_EQ(v.h.data().stamps[0].correct, true);
    v.settle();
    EXPECT_TRUE(v.item("banner")->isVisible());
    EXPECT_EQ(findItem(v.item("banner"), QStringLiteral("title"))->property("text").toString(), "第 1 轮完成");
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

} // namespace boardrecallview_test
