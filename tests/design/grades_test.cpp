/*
 * Checks how a measured value becomes a grade band, and how a band becomes a label, a badge and
 * colours. The free functions are tested first, then GradeBoard, which offers the same data as
 * QVariant lists and maps. D1 and A1 serve as samples of the two directions, higher is better and
 * lower is better. The last test draws a glowing text and looks at single pixels of the image.
 */
#include "gradeboard.h"
#include "grades.h"
#include "schemepalettes.h"
#include "textglow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace grades_test {

using namespace ds;

// Four cuts divide the values into five bands, and a value equal to a cut belongs to the better
// side. So 75 on D1 has reached two cuts and gets the third band, 16 on A1 has reached the last
// cut and gets the best, and 45.1 on A1 just misses the first.
TEST(RankChip, ValueOnACutGetsTheBetterBand)
{
    // D1 is higher-is-better with cuts 50, 75, 88, 96.
    const RankChip onCut = rankChip("D1", 75, Scheme::dark);
    EXPECT_TRUE(onCut.banded);
    EXPECT_EQ(onCut.label, "良好");
    EXPECT_EQ(onCut.badge, "badge-grade-b");
    EXPECT_EQ(onCut.labelColor, QColor(0xF0, 0x8A, 0x24));
    // A1 is lower-is-better with cuts 45, 32, 24, 16.
    EXPECT_EQ(rankChip("A1", 16, Scheme::dark).label, "突出");
    EXPECT_EQ(rankChip("A1", 16, Scheme::dark).badge, "badge-grade-s");
    EXPECT_EQ(rankChip("A1", 45.1, Scheme::dark).label, "未达标");
}

TEST(RankChip, FailIsNearWhiteInTheDarkAndInkInTheLight)
{
    const RankChip dark = rankChip("A1", 60, Scheme::dark);
    const RankChip light = rankChip("A1", 60, Scheme::light);
    EXPECT_EQ(dark.label, "未达标");
    EXPECT_EQ(dark.labelColor, QColor(0xF4, 0xF6, 0xF8));
    // The label of the lowest band changes with the scheme, as near white would vanish on a light
    // ground. The blue of the next band, checked below with 40 on A1, is the same in both.
    EXPECT_EQ(light.labelColor, kLight.ink);
    EXPECT_EQ(dark.badge, "badge-grade-d");

    const QColor passBlue(0x2F, 0x7B, 0xFF);
    EXPECT_EQ(rankChip("A1", 40, Scheme::dark).labelColor, passBlue);
    EXPECT_EQ(rankChip("A1", 40, Scheme::light).labelColor, passBlue);
    EXPECT_EQ(rankChip("A1", 40, Scheme::light).label, "达标");
}

TEST(RankChip, NoLineOrNoValueShowsUntestedInInk3)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Five reasons for having no grade, with one result. Infinity on D1 would pass every cut and
    // earn the best band if it were merely compared, so values that are not finite have to be
    // turned away first. Subject ids are matched by exact case.
    const struct { const char* name; const char* id; std::optional<double> raw; } kCases[] = {
        {"unknown subject", "Z9", 10.0},
        {"no raw value", "A1", std::nullopt},
        {"not a number", "A1", nan},
        {"infinite", "D1", inf},
        {"lower-case id", "a1", 10.0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        for (Scheme s : {Scheme::dark, Scheme::light}) {
            const RankChip chip = rankChip(c.id, c.raw, s);
            EXPECT_FALSE(chip.banded);
            EXPECT_EQ(chip.label, "未测");
            EXPECT_TRUE(chip.badge.isEmpty());
            EXPECT_EQ(chip.labelColor, Palette::forScheme(s).ink3);
        }
    }
}

TEST(GradeViews, TonesDirectionTextsAndRailOpacities)
{
    // A band's tone is a different mapping from a chip's label colour: the lowest band is ink3
    // here, while its chip label is near white in the dark scheme.
    EXPECT_EQ(bandTone(GradeBand::fail, kDark), kDark.ink3);
    EXPECT_EQ(bandTone(GradeBand::pass, kDark), kDark.ink2);
    EXPECT_EQ(bandTone(GradeBand::talent, kLight), kLight.brand);
    EXPECT_EQ(bandTone(GradeBand::strongTalent, kLight), kLight.ok);
    EXPECT_EQ(bandTone(GradeBand::genius, kDark), kDark.warn);
    EXPECT_EQ(directionText(ScoreDirection::higherIsBetter), "数值越高越优");
    EXPECT_EQ(directionText(ScoreDirection::lowerIsBetter), "数值越低越优");
    EXPECT_DOUBLE_EQ(railBackgroundOpacity(Scheme::dark), 0.72);
    EXPECT_DOUBLE_EQ(railBackgroundOpacity(Scheme::light), 0.9);
    EXPECT_DOUBLE_EQ(railShadowOpacity(Scheme::dark), 0.55);
    EXPECT_DOUBLE_EQ(railShadowOpacity(Scheme::light), 0.2);
}

TEST(GradeBoard, LinesInCatalogueOrderWithTheirThresholdLabels)
{
    GradeBoard board;
    const QVariantList lines = board.lines();
    // The size is asserted before the list is used, since first() and last() are not allowed on an
    // empty list.
    ASSERT_EQ(lines.size(), 18);
    EXPECT_EQ(lines.first().toMap().value("id"), "A1");
    EXPECT_EQ(lines.last().toMap().value("id"), "N1");
    EXPECT_EQ(lines.at(16).toMap().value("id"), "M1");

    // Four cuts give five labels. The first names the values beyond the first cut, "> 1800 ms",
    // and the others start with "≤", so 1800 itself falls under the second label, as the rule for
    // a value on a cut demands.
    const QVariantMap a2 = board.line("A2").toMap();
    EXPECT_EQ(a2.value("cutLabels").toStringList(),
              QStringList({"> 1800 ms", "≤ 1800 ms", "≤ 1350 ms", "≤ 1050 ms", "≤ 820 ms"}));
    EXPECT_EQ(a2.value("directionText"), "数值越低越优");
    EXPECT_EQ(board.line("D1").toMap().value("directionText"), "数值越高越优");
    // An unknown id gives a null value, not an empty map.
    EXPECT_TRUE(board.line("Q7").isNull());

    const QVariantList bands = board.bands();
    ASSERT_EQ(bands.size(), 5);
    EXPECT_EQ(bands.first().toMap().value("label"), "未达标");
    EXPECT_EQ(bands.last().toMap().value("letter"), "S");
    EXPECT_EQ(board.note(), QString::fromUtf8(GradeLineCatalog::kNote));
    EXPECT_TRUE(board.note().startsWith("颜色和徽章"));
}

TEST(GradeBoard, ChipTakesOnlyNumbersAsRawValues)
{
    GradeBoard board;
    // 45 lies exactly on A1's first cut, so a whole number and a decimal one both have to reach
    // the second band.
    EXPECT_EQ(board.chip("A1", QVariant(45), true).label, "达标");
    EXPECT_EQ(board.chip("A1", QVariant(45.0), true).label, "达标");
    EXPECT_FALSE(board.chip("A1", QVariant(), true).banded);
    // A null from QML arrives as a QVariant holding nullptr, while undefined arrives as an empty
    // QVariant, so both forms are tried.
    EXPECT_FALSE(board.chip("A1", QVariant::fromValue(nullptr), true).banded);
    EXPECT_FALSE(board.chip("A1", QVariant(std::nan("")), true).banded);
    // QVariant would gladly convert these: "21.4" to 21.4, and true to 1, which on A1 would even
    // earn the best band. The check therefore has to look at the type held, not at whether a
    // conversion works.
    EXPECT_FALSE(board.chip("A1", QVariant(QStringLiteral("21.4")), true).banded);
    EXPECT_FALSE(board.chip("A1", QVariant(true), true).banded);
}

TEST(GradeBoard, RampFadesInThroughTheTones)
{
    GradeBoard board;
    const QVariantList ramp = board.rampColors(true);
    ASSERT_EQ(ramp.size(), 5);
    const double alphas[] = {0.22, 0.38, 0.55, 0.75, 1.0};
    for (int i = 0; i < 5; ++i) {
        const QColor c = ramp.at(i).value<QColor>();
        // The tolerance is just over one step of an 8-bit channel, 1 / 255 or about 0.0039.
        EXPECT_NEAR(c.alphaF(), alphas[i], 0.004);
        // rgb() leaves the alpha out, so this compares the tone alone, apart from the fade checked
        // above.
        EXPECT_EQ(c.rgb(), bandTone(kAllGradeBands[size_t(i)], kDark).rgb());
    }
    // Bands are numbered from 0, so 3 is the fourth, whose tone in the light palette is ok.
    EXPECT_NEAR(board.tone(3, false, 0.55).alphaF(), 0.55, 0.004);
    EXPECT_EQ(board.tone(3, false).rgb(), kLight.ok.rgb());
}

TEST(TextGlow, GlowIsSoftAroundTheText)
{
    QFont font("Noto Sans Mono CJK SC");
    font.setPixelSize(28);
    const QImage glow = glowImage("A", font, QColor(53, 200, 232), 8);
    // Asserted, because the pixel reads below need a real image.
    ASSERT_FALSE(glow.isNull());
    // The text's bounds grown on every side, fading out to the edges.
    EXPECT_GT(glow.width(), 2 * 8);
    const int centre = qAlpha(glow.pixel(glow.width() / 2, glow.height() / 2));
    EXPECT_GT(centre, 0);
    // A clear corner shows that the glow has died away before the edge; a margin too small for the
    // blur would cut it off visibly.
    EXPECT_EQ(qAlpha(glow.pixel(0, 0)), 0);
    EXPECT_TRUE(glowImage("", font, Qt::red, 8).isNull());
}

} // namespace grades_test
