/*
 * Plays one M1 trial through the real window, with scripted random draws and a fake clock in place
 * of chance and time. The start button leads to a waiting status, the cue and a mouse press on a
 * side, and the recorded stamp is then compared with what the screen shows. The steps depend on
 * their order, since each wait carries the screen into the state the next lines read.
 */
#include "audiopanmodel.h"
#include "screenview.h"


#include <gtest/gtest.h>

namespace audiopanview_test {

// The start button goes once pressed; the cue's status and the answer's result line follow the
// delayed steps without waiting for a tick.
TEST(AudioPanTrialView, TheStartButtonLeadsIntoTheCuesAndTheResultLineFollows)
{
    ScreenView<AudioPanModel> v("M1");
    ASSERT_TRUE(v.root);
    ASSERT_TRUE(v.exposed);
    // The 0.9 is the wait before the cue, matched by the 0.9 s wait below; the 1 puts the cue on
    // the right, so pressing right is correct.
    v.h.random.reals = {0.9};
    v.h.random.ints = {1};
    EXPECT_EQ(v.text(QStringLiteral("status")), "线索音随机呈现于左声道或右声道。");
    QQuickItem* begin = v.item(QStringLiteral("begin"));
    ASSERT_NE(begin, nullptr);
    EXPECT_TRUE(begin->isVisible());
    EXPECT_FALSE(v.item(QStringLiteral("flash"))->isVisible());
    EXPECT_EQ(v.item(QStringLiteral("left"))->property("label").toString(), "← 左");
    EXPECT_EQ(v.item(QStringLiteral("right"))->property("label").toString(), "右 →");

    v.press(begin);
    EXPECT_FALSE(begin->isVisible());
    EXPECT_EQ(v.text(QStringLiteral("status")), "等待线索音播放。听到后点击对应方位；抢跑（<100ms）本试次作废。");
    v.h.wait(0.9);
    EXPECT_EQ(v.text(QStringLiteral("status")), "已播放 · 请判断声音方位");
    v.h.clock.advance(0.4);
    const double at = v.h.clock.now();
    // The stamp is read before the button is released, so the answer must count when the press
    // goes down. Coming 0.4 s after the cue, it reads as 400 ms.
    QTest::mousePress(&v.window, Qt::LeftButton, {}, v.centreOf(v.item(QStringLiteral("right"))));
    const TrialData& d = v.model->controller().data();
    ASSERT_EQ(d.stamps.size(), 1u);
    EXPECT_EQ(d.stamps[0].responseUptime, at);
    EXPECT_EQ(d.correct, 1);
    QTest::mouseRelease(&v.window, Qt::LeftButton, {}, v.centreOf(v.item(QStringLiteral("right"))));
    EXPECT_TRUE(v.item(QStringLiteral("flash"))->isVisible());
    EXPECT_EQ(v.text(QStringLiteral("flash")), "✓ 400 ms");
    EXPECT_EQ(v.text(QStringLiteral("status")), "本试次结束");
    EXPECT_EQ(v.text(QStringLiteral("roundText")), "试次 2/20");
    v.h.wait(0.45);
    EXPECT_FALSE(v.item(QStringLiteral("flash"))->isVisible());
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

} // namespace audiopanview_test
