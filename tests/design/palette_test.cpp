/*
 * Pins the colours that the dark and light schemes hand out, and the helpers that build, fade and
 * darken a colour. A palette is a plain value fetched by scheme, so each test takes its own and no
 * state is shared. The expected colours are written out as numbers, so a deliberate change to a
 * palette has to be repeated in these tables.
 */
#include "palette.h"

#include <gtest/gtest.h>

namespace palette_test {

using namespace ds;

TEST(Palette, SchemesGiveTheirOwnSets)
{
    const Palette dark = Palette::forScheme(Scheme::dark);
    const Palette light = Palette::forScheme(Scheme::light);
    EXPECT_EQ(dark.ink, QColor(0xF2, 0xF6, 0xFA));
    EXPECT_EQ(light.ink, QColor(0x1B, 0x23, 0x30));
    // In the light set an input field has the page background's colour; in the dark set it is a
    // darker one, 0D141C against 111820.
    EXPECT_EQ(light.field, light.bg);
    EXPECT_EQ(light.field, QColor(0xF4, 0xF6, 0xF8));
    EXPECT_NE(dark.field, dark.bg);
    EXPECT_EQ(dark.field, QColor(0x0D, 0x14, 0x1C));
    EXPECT_EQ(dark.bg, QColor(0x11, 0x18, 0x20));
    EXPECT_EQ(schemeFor(true), Scheme::light);
    EXPECT_EQ(schemeFor(false), Scheme::dark);
}

TEST(Palette, AllSeventeenColoursOfBothSets)
{
    using Field = QColor Palette::*;
    // A pointer to member names the field once, so one row checks the same field in both sets.
    struct Case { const char* name; Field field; std::uint32_t dark; std::uint32_t light; };
    const Case kCases[] = {
        {"bg", &Palette::bg, 0x111820, 0xF4F6F8},
        {"panel", &Palette::panel, 0x1B2530, 0xFFFFFF},
        {"line", &Palette::line, 0x36465A, 0xDDE2E8},
        {"lineSoft", &Palette::lineSoft, 0x273444, 0xEEF1F4},
        {"ink", &Palette::ink, 0xF2F6FA, 0x1B2330},
        {"ink2", &Palette::ink2, 0xC4D0DE, 0x48566A},
        {"ink3", &Palette::ink3, 0x93A4B8, 0x6D7889},
        {"brand", &Palette::brand, 0x8CC4F0, 0x1F4E79},
        {"brandSoft", &Palette::brandSoft, 0x1C3A55, 0xE9F1F8},
        {"brandLine", &Palette::brandLine, 0x3E6E96, 0xBCD4E8},
        {"ok", &Palette::ok, 0x67D6A5, 0x15764C},
        {"okSoft", &Palette::okSoft, 0x17382A, 0xE6F3EC},
        {"warn", &Palette::warn, 0xE8BC6A, 0x9A5A00},
        {"warnSoft", &Palette::warnSoft, 0x3B2E14, 0xFBF1DE},
        {"err", &Palette::err, 0xF0918B, 0xB3261E},
        {"errSoft", &Palette::errSoft, 0x3E1F1D, 0xFBE9E7},
        {"field", &Palette::field, 0x0D141C, 0xF4F6F8},
    };
    const Palette dark = Palette::forScheme(Scheme::dark);
    const Palette light = Palette::forScheme(Scheme::light);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The table holds RRGGBB while rgba() gives AARRGGBB, so full opacity is put in the top
        // byte: 0x111820 becomes 0xFF111820. A translucent palette colour would fail here.
        EXPECT_EQ((dark.*c.field).rgba(), 0xFF000000u | c.dark);
        EXPECT_EQ((light.*c.field).rgba(), 0xFF000000u | c.light);
    }
}

TEST(Palette, ColourFromHexIgnoresBitsAboveTheLowest24)
{
    const QColor lightInk = Palette::forScheme(Scheme::light).ink;
    EXPECT_EQ(color(0x1B2330, 1.0), lightInk);
    // The top byte is dropped, not read as alpha: opacity comes from the second argument alone.
    EXPECT_EQ(color(0xFF1B2330u, 1.0), lightInk);
    EXPECT_EQ(color(0x7F1B2330u, 1.0), lightInk);
    const QColor half = color(0x35C8E8, 0.5);
    EXPECT_EQ(half.rgb(), QColor(0x35, 0xC8, 0xE8).rgb());
    // The tolerance is just over one 8-bit step, 1/255 or about 0.0039.
    EXPECT_NEAR(half.alphaF(), 0.5, 0.004);
}

TEST(Palette, DarkenedLowersEachComponentAndKeepsOpacity)
{
    // The amount is subtracted, not multiplied: red goes from 1.0 to 0.94, and green, 10/255 or
    // about 0.039, stops at 0 instead of going negative.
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

} // namespace palette_test
