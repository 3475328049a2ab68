/*
 * Pins the design tokens: type sizes, spacing, radii, elevation, page texts, motion and the width
 * at which the layout changes class. Conversions from raw values return an optional that is empty
 * for an unlisted value, so a caller has to test it before use. The larger tests walk a table and
 * trace the row's name, so a failure tells which token is wrong.
 */
#include "tokens.h"

#include <gtest/gtest.h>

namespace tokens_test {

using namespace ds;

TEST(TypeScale, SizesWeightsAndTrackingWithAndWithoutLargeText)
{
    struct Case { TypeScale scale; double size; double large; Weight weight; double tracking; };
    // Large text is 1.28 times the plain size, unrounded: body goes from 14 to 17.92 and title1
    // from 28 to 35.84.
    const Case kCases[] = {
        {TypeScale::caption, 11, 14.08, Weight::regular, 0},
        {TypeScale::footnote, 12, 15.36, Weight::regular, 0},
        {TypeScale::body, 14, 17.92, Weight::regular, 0},
        {TypeScale::callout, 15, 19.2, Weight::medium, 0},
        {TypeScale::title3, 17, 21.76, Weight::semibold, 0.2},
        {TypeScale::title2, 22, 28.16, Weight::semibold, 0.2},
        {TypeScale::title1, 28, 35.84, Weight::bold, 0.2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(name(c.scale)));
        EXPECT_DOUBLE_EQ(scaledSize(c.scale, false), c.size);
        EXPECT_NEAR(scaledSize(c.scale, true), c.large, 1e-9);
        EXPECT_EQ(weight(c.scale), c.weight);
        EXPECT_DOUBLE_EQ(tracking(c.scale), c.tracking);
        // Line height takes no large-text flag and follows the plain size: 14 gives 21.
        EXPECT_DOUBLE_EQ(lineHeight(c.scale), c.size * 1.5);
        EXPECT_EQ(typeScaleFromName(name(c.scale)), c.scale);
    }
    // This overload takes a size instead of a scale and applies the same factor.
    EXPECT_NEAR(scaledSize(15.0, true), 19.2, 1e-9);
}

TEST(Tokens, ConstructionFromRawValuesGivesOnlyListedCases)
{
    EXPECT_EQ(spaceFromRaw(16), Space::s4);
    EXPECT_EQ(spaceFromRaw(48), Space::s12);
    // An unlisted value gives nothing and is not moved to the nearest case: 20 does not become 16.
    EXPECT_FALSE(spaceFromRaw(20));
    EXPECT_EQ(radiusFromRaw(4), Radius::small);
    EXPECT_FALSE(radiusFromRaw(2));
    EXPECT_EQ(typeScaleFromRaw(17), TypeScale::title3);
    EXPECT_FALSE(typeScaleFromRaw(13));
    EXPECT_EQ(elevationFromRaw(2), Elevation::high);
    EXPECT_FALSE(elevationFromRaw(3));
    EXPECT_FALSE(elevationFromRaw(-1));
    EXPECT_EQ(pageStateFromRaw("permission"), PageState::permission);
    // Raw texts match by exact case, so neither a capitalised nor an upper-case form is accepted.
    EXPECT_FALSE(pageStateFromRaw("Permission"));
    EXPECT_FALSE(pageStateFromRaw("NORMAL"));
    EXPECT_EQ(controlStateFromRaw("selected"), ControlState::selected);
    EXPECT_FALSE(controlStateFromRaw("Selected"));
    EXPECT_FALSE(typeScaleFromName("Body"));
}

TEST(Motion, ReduceMotionGivesNoAnimation)
{
    // Reduced motion is an empty optional, not an animation of zero seconds, so the caller must
    // test before reading the duration.
    EXPECT_FALSE(motion::animation(true));
    const auto a = motion::animation(false);
    ASSERT_TRUE(a);
    EXPECT_DOUBLE_EQ(a->seconds, 0.12);
    EXPECT_EQ(a->easing, Easing::easeOut);
}

TEST(PageState, EveryStateHasItsMessageAndAction)
{
    struct Case { PageState state; const char* message; const char* action; const char* label; };
    const Case kCases[] = {
        {PageState::normal, "页面已就绪", "开始", "默认态"},
        {PageState::empty, "暂无测评记录，请从第一项开始", "开始", "空状态"},
        {PageState::loading, "正在载入测量环境", "请稍候", "加载中"},
        {PageState::offline, "本机离线运行，成绩仅存于本机", "继续", "无网络"},
        {PageState::error, "本项执行异常，请重测本项", "重测本项", "失败可重试"},
        {PageState::permission, "未取得所需授权，本场测评不启动", "返回", "权限被拒"},
        {PageState::end, "全部科目已完成", "查看成绩单", "列表到底"},
        {PageState::zero, "本项未记全，不计入综合评定，请重测", "重测本项", "数据为 0"},
        {PageState::feedback, "操作已完成", "返回", "操作反馈"},
    };
    // A state added to kAllPageStates without a row here stops the test at this count.
    ASSERT_EQ(std::size(kCases), kAllPageStates.size());
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(raw(c.state)));
        EXPECT_EQ(message(c.state), c.message);
        EXPECT_EQ(actionTitle(c.state), c.action);
        EXPECT_EQ(label(c.state), c.label);
        EXPECT_EQ(pageStateFromRaw(raw(c.state)), c.state);
    }
}

// A 700-pixel window is the first regular one; a phone held upright is compact.
TEST(Tokens, TheSizeClassTurnsRegularAtSevenHundredPoints)
{
    EXPECT_FALSE(isRegularWidth(390));
    // The width is compared unrounded: 699.5 would round to 700, yet it is still compact.
    EXPECT_FALSE(isRegularWidth(699.5));
    EXPECT_TRUE(isRegularWidth(700));
    EXPECT_TRUE(isRegularWidth(1280));
}

} // namespace tokens_test
