#include "palette.h"

#include <gtest/gtest.h>

using namespace ds;

TEST(Palette, SchemesGiveTheirOwnSets)
{
    const Palette dark = Palette::forScheme(Scheme::dark);
    const Palette light = Palette::forScheme(Scheme::light);
    EXPECT_EQ(dark.ink, QColor(0xF2, 0xF6, 0xFA));
    EXPECT_EQ(light.ink, QColor(0x1B, 0x23, 0x30));
    EXPECT_EQ(light.field, light.bg);
    EXPECT_EQ(light.field, QColor(0xF4, 0xF6, 0xF8));
    EXPECT_NE(dark.field, dark.bg);
    EXPECT_EQ(dark.field, QColor(0x0D, 0x14, 0x1C));
    EXPECT_EQ(dark.bg, QColor(0x11, 0x18, 0x20));
    EXPECT_EQ(schemeFor(true), Scheme::light);
    EXPECT_EQ(schemeFor(false), Scheme::dark);
}

TEST(Palette, ColourFromHexIgnoresBitsAboveTheLowest24)
{
    const QColor lightInk = Palette::forScheme(Scheme::light).ink;
    EXPECT_EQ(color(0x1B2330, 1.0), lightInk);
    EXPECT_EQ(color(0xFF1B2330u, 1.0), lightInk);
    EXPECT_EQ(color(0x7F1B2330u, 1.0), lightInk);
    const QColor half = color(0x35C8E8, 0.5);
    EXPECT_EQ(half.rgb(), QColor(0x35, 0xC8, 0xE8).rgb());
    EXPECT_NEAR(half.alphaF(), 0.5, 0.004);
}

TEST(Palette, DarkenedLowersEachComponentAndKeepsOpacity)
{
    const QColor c = darkened(withAlpha(QColor(255, 10, 128), 0.82), 0.06);
    EXPECT_NEAR(c.redF(), 0.94, 0.004);
    EXPECT_EQ(c.green(), 0);
    EXPECT_NEAR(c.blueF(), 128 / 255.0 - 0.06, 0.004);
    EXPECT_NEAR(c.alphaF(), 0.82, 0.004);
}

TEST(StageInk, BlackAndShadowAreTheSameColour)
{
    EXPECT_EQ(stageink::black(), stageink::shadow());
    EXPECT_EQ(stageink::shadow(), QColor(4, 8, 13));
    EXPECT_EQ(stageink::cyan(), QColor(53, 200, 232));
    EXPECT_EQ(stageink::mist(), QColor(220, 235, 246));
}
