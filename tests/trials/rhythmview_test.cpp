/*
 * Drives the J1 screen with Qt mouse events in a window and reads the results back from its named
 * items. Running the view moves the clock and the beats on, a press on the button reaches the
 * controller's recorded stamps, and the count and round texts follow. Both tests end by expecting
 * no trapped warnings.
 */
#include "rhythmmodel.h"
#include "screenview.h"


#include <gtest/gtest.h>

namespace rhythmview_test {

// The ring counts the beats, and a tap on the wide button counts at its touch-down.
TEST(RhythmTrialView, TheRingCountsBeatsAndTheButtonTakesTheTapAtItsPress)
{
    ScreenView<RhythmModel> v("J1");
    ASSERT_TRUE(v.root);
    ASSERT_TRUE(v.exposed);
    EXPECT_EQ(v.text(QStringLiteral("beat")), "1");
    EXPECT_EQ(v.text(QStringLiteral("count")), "已记录 0 次落点");
    QQuickItem* respond = v.item(QStringLiteral("respond"));
    ASSERT_NE(respond, nullptr);
    EXPECT_GE(respond->height(), 64);
    EXPECT_GT(respond->width(), 700);  // the full width

    v.run(0.64);
    EXPECT_EQ(v.text(QStringLiteral("beat")), "2");
    // The clock moves 5 ms without running the view, so the press falls after the last tick and
    // its stamp has to carry the press time.
    v.h.clock.advance(0.005);
    const double at = v.h.clock.now();
    QTest::mousePress(&v.window, Qt::LeftButton, {}, v.centreOf(respond));
    const TrialData& d = v.model->controller().data();
    ASSERT_EQ(d.stamps.size(), 1u);
    EXPECT_EQ(d.stamps[0].responseUptime, at);
    EXPECT_NEAR(*d.trialRTs[0], (at - v.model->controller().roundStart() - 0.6) * 1000.0, 1e-6);
    QTest::mouseRelease(&v.window, Qt::LeftButton, {}, v.centreOf(respond));
    EXPECT_EQ(v.text(QStringLiteral("count")), "已记录 1 次落点");
    EXPECT_EQ(v.text(QStringLiteral("roundText")), "第 1/2 轮 · 节拍 2/12");
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

TEST(RhythmTrialView, TheRestBannerNamesTheTapsOfTheRound)
{
    ScreenView<RhythmModel> v("J1");
    QQuickItem* respond = v.item(QStringLiteral("respond"));
    v.run(0.7);
    v.press(respond);
    v.run(0.6);
    v.press(respond);
    // The presses fall near 0.7 s and 1.3 s, in two different 0.6 s beats, so both count; 6.0 s
    // more passes the round's end at 12 × 0.6 = 7.2 s but stays inside the rest.
    v.run(6.0);
    QQuickItem* banner = v.item(QStringLiteral("banner"));
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(banner->isVisible());
    EXPECT_FALSE(v.item(QStringLiteral("trial"))->isVisible());
    EXPECT_EQ(findItem(banner, QStringLiteral("title"))->property("text").toString(), "第 1 轮完成 · 落点 2 次");
    EXPECT_EQ(v.text(QStringLiteral("roundText")), "第 2/2 轮 · 节拍 12/12");
    v.press(findItem(banner, QStringLiteral("go")));
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(v.text(QStringLiteral("count")), "已记录 0 次落点");
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

} // namespace rhythmview_test
