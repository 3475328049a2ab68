#include "patternmodel.h"
#include "screenview.h"


#include <gtest/gtest.h>

namespace patternview_test {

// The arrows come up one by one, and only then does the pad take a press, at its touch-down.
TEST(PatternTrialView, TheArrowsAppearInTurnAndThePadAnswersOnlyThen)
{
    ScreenView<PatternModel> v("G1");
    ASSERT_TRUE(v.root);
    ASSERT_TRUE(v.exposed);
    v.h.random.ints = {0, 0};  // the second trial: ← ↑ → then ↓
    EXPECT_EQ(v.text(QStringLiteral("instruction")), "观察方位变化规律…");
    QQuickItem* first = v.item(QStringLiteral("arrow0"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->opacity(), 0.25);
    QQuickItem* down = v.item(QStringLiteral("answer3"));
    ASSERT_NE(down, nullptr);
    EXPECT_FALSE(down->isEnabled());
    v.press(down);  // the pad is off while the arrows are revealed
    EXPECT_EQ(v.model->controller().data().totalTrials, 0);

    v.run(0.55);
    EXPECT_EQ(first->opacity(), 1.0);
    EXPECT_EQ(v.item(QStringLiteral("arrow1"))->opacity(), 0.25);
    v.run(1.2);
    ASSERT_TRUE(v.model->padActive());
    EXPECT_TRUE(down->isEnabled());
    EXPECT_EQ(v.text(QStringLiteral("instruction")), "预判下一方位");
    EXPECT_EQ(v.item(QStringLiteral("question"))->opacity(), 1.0);

    const std::vector<int>& shown = v.model->controller().shown();
    QStringList glyphs;
    for (int i = 0; i < 3; ++i)
        glyphs.append(v.item(QStringLiteral("arrow%1").arg(i))->property("glyph").toString());
    EXPECT_EQ(glyphs.size(), static_cast<int>(shown.size()));
    EXPECT_EQ(v.item(QStringLiteral("answer0"))->property("modelData").toString(), "←");

    v.h.clock.advance(0.7);
    const double at = v.h.clock.now();
    QQuickItem* expected = v.item(QStringLiteral("answer%1").arg(v.model->controller().expected()));
    QTest::mousePress(&v.window, Qt::LeftButton, {}, v.centreOf(expected));
    const TrialData& d = v.model->controller().data();
    ASSERT_EQ(d.stamps.size(), 1u);
    EXPECT_EQ(d.stamps[0].responseUptime, at);
    EXPECT_EQ(d.correct, 1);
    QTest::mouseRelease(&v.window, Qt::LeftButton, {}, v.centreOf(expected));
    EXPECT_FALSE(down->isEnabled());  // the next trial's arrows first
    EXPECT_EQ(glyphs.join(""), "←↑→");
    EXPECT_EQ(v.text(QStringLiteral("roundText")), "第 1/2 轮 · 试次 2/8");
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

TEST(PatternTrialView, TheRestBannerShowsBetweenRounds)
{
    ScreenView<PatternModel> v("G1", kind::Pattern{2, 1});
    v.run(1.7);
    ASSERT_TRUE(v.model->padActive());
    v.model->answer(0, -1);
    QQuickItem* banner = v.item(QStringLiteral("banner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_FALSE(v.item(QStringLiteral("trial"))->isVisible());
    EXPECT_EQ(findItem(banner, QStringLiteral("title"))->property("text").toString(), "第 1 轮完成");
    EXPECT_EQ(v.text(QStringLiteral("roundText")), "第 2/2 轮 · 试次 1/1");
    v.h.driver.present();  // the banner on screen
    v.press(findItem(banner, QStringLiteral("go")));
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(v.model->controller().roundCycle().round(), 2);
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

// A screen reader meets every cell of the row once, under the arrow it draws, faint or revealed,
// then the question cell's "?"; the sign between them is no fourth arrow and is not read.
TEST(PatternTrialView, AScreenReaderReadsEachArrowOnce)
{
    ScreenView<PatternModel> v("G1");  // the first trial: ← ↑ → then ↓
    ASSERT_TRUE(v.root);
    const auto rowAsRead = [&] {
        const QQuickItem* row = v.item(QStringLiteral("pattern"));
        std::vector<std::string> out;
        for (const accessibility::Node& node : accessibility::nodes(v.window)) {
            const auto* item = qobject_cast<const QQuickItem*>(node.object);
            if (item && row->isAncestorOf(item))
                out.push_back((item->objectName() + QStringLiteral(" ") + node.name).toStdString());
        }
        return out;
    };
    const std::vector<std::string> expected{"arrow0 ←", "arrow1 ↑", "arrow2 →", "question ?"};
    v.run(0.55);
    v.settle();
    ASSERT_EQ(v.item(QStringLiteral("arrow1"))->opacity(), 0.25);
    EXPECT_EQ(rowAsRead(), expected);
    EXPECT_EQ(v.accessibilityProblems(), std::vector<std::string>{});
    EXPECT_TRUE(accessibility::shown(v.item(QStringLiteral("sign"))));  // drawn all the same
    v.run(1.2);
    ASSERT_TRUE(v.model->padActive());
    v.settle();
    EXPECT_EQ(rowAsRead(), expected);
    EXPECT_EQ(v.accessibilityProblems(), std::vector<std::string>{});
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

} // namespace patternview_test
