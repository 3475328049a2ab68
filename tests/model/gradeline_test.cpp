/*
 * Checks how a raw score is turned into a grade band and how bands and their limits are shown. A
 * grade line holds a direction and four cuts running from worst to best; band() places a value
 * among them and cutLabel() writes the limit as text. Most tests read real catalogue lines, so
 * changing a cut there means changing the expected values here.
 */
#include "gradeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gradeline_test {

// An unknown id throws with its name, which GoogleTest reports as a failure of that test, instead
// of a null pointer being followed. The reference is to the catalogue's own line, not a copy.
const GradeLine& catalogueLine(const char* id)
{
    const GradeLine* line = GradeLineCatalog::line(id);
    if (!line)
        throw std::runtime_error(std::string("no grade line ") + id);
    return *line;
}

TEST(GradeBand, TableOfLabelsLettersColoursAndBadges)
{
    // The colour stands twice in each row because the hex text and the numeric colour come from
    // separate functions that must agree.
    struct Row { GradeBand band; const char* label; const char* letter; const char* hex; SrgbColor color; const char* badge; };
    const Row kRows[] = {
        {GradeBand::fail, "未达标", "D", "F4F6F8", {0xF4, 0xF6, 0xF8}, "badge-grade-d"},
        {GradeBand::pass, "达标", "C", "2F7BFF", {0x2F, 0x7B, 0xFF}, "badge-grade-c"},
        {GradeBand::talent, "良好", "B", "F08A24", {0xF0, 0x8A, 0x24}, "badge-grade-b"},
        {GradeBand::strongTalent, "优秀", "A", "7A45E0", {0x7A, 0x45, 0xE0}, "badge-grade-a"},
        {GradeBand::genius, "突出", "S", "E03636", {0xE0, 0x36, 0x36}, "badge-grade-s"},
    };
    ASSERT_EQ(std::size(kRows), kAllGradeBands.size());
    for (int i = 0; i < 5; ++i) {
        const Row& r = kRows[i];
        SCOPED_TRACE(r.label);
        EXPECT_EQ(kAllGradeBands[static_cast<size_t>(i)], r.band);
        // The raw value is also the position in kAllGradeBands, from 0 for the worst to 4 for the
        // best. The cut label test indexes its texts by it.
        EXPECT_EQ(gradeBandRaw(r.band), i);
        EXPECT_EQ(gradeBandFromRaw(i), r.band);
        EXPECT_EQ(gradeBandLabel(r.band), r.label);
        EXPECT_EQ(gradeBandLetter(r.band), r.letter);
        EXPECT_EQ(gradeBandHex(r.band), r.hex);
        EXPECT_EQ(gradeBandColor(r.band), r.color);
        EXPECT_EQ(gradeBandBadgeAsset(r.band), r.badge);
    }
    EXPECT_DOUBLE_EQ(gradeBandColor(GradeBand::pass).blueComponent(), 1.0);
    // Components are fractions of 255, so 0x2F, which is 47, gives about 0.184.
    EXPECT_DOUBLE_EQ(gradeBandColor(GradeBand::pass).redComponent(), 0x2F / 255.0);
    EXPECT_EQ(gradeBandColor(GradeBand::pass).opacity(), 1.0);
}

TEST(GradeBand, OnlyZeroToFourMakeABand)
{
    EXPECT_FALSE(gradeBandFromRaw(5));
    EXPECT_FALSE(gradeBandFromRaw(-1));
    // The low bits of the smallest int are all zero, so a conversion that narrowed before checking
    // the range would take it for band 0.
    EXPECT_FALSE(gradeBandFromRaw(std::numeric_limits<int>::min()));
}

TEST(GradeLine, ValuesOnAndAroundEveryCutGetTheBetterBandOnTheCut)
{
    using B = GradeBand;
    struct Case { const char* id; double raw; GradeBand expected; };
    // The band equals the number of cuts the value meets, and a value on a cut meets it. For A1,
    // 32.0 meets 45 and 32 but not 24, so two cuts give talent; for D1, 74.9 meets only 50 and
    // gives pass. Values past the last cut, even -1.0 seconds, stay genius.
    const Case kCases[] = {
        // lower is better: cuts 45, 32, 24, 16
        {"A1", 45.1, B::fail}, {"A1", 45.0, B::pass}, {"A1", 44.9, B::pass},
        {"A1", 32.1, B::pass}, {"A1", 32.0, B::talent}, {"A1", 31.9, B::talent},
        {"A1", 24.1, B::talent}, {"A1", 24.0, B::strongTalent}, {"A1", 23.9, B::strongTalent},
        {"A1", 16.1, B::strongTalent}, {"A1", 16.0, B::genius}, {"A1", 15.9, B::genius},
        {"A1", 0.0, B::genius}, {"A1", -1.0, B::genius}, {"A1", 1e9, B::fail},
        // higher is better: cuts 50, 75, 88, 96
        {"D1", 49.9, B::fail}, {"D1", 50.0, B::pass}, {"D1", 74.9, B::pass},
        {"D1", 75.0, B::talent}, {"D1", 87.9, B::talent}, {"D1", 88.0, B::strongTalent},
        {"D1", 95.9, B::strongTalent}, {"D1", 96.0, B::genius}, {"D1", 100.0, B::genius},
        {"D1", 0.0, B::fail},
        // milliseconds, lower is better: cuts 560, 420, 350, 290
        {"M1", 560.5, B::fail}, {"M1", 560.0, B::pass}, {"M1", 420.0, B::talent},
        {"M1", 350.0, B::strongTalent}, {"M1", 290.0, B::genius}, {"M1", 289.0, B::genius},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.raw));
        EXPECT_EQ(catalogueLine(c.id).band(c.raw), c.expected);
    }
}

TEST(GradeLine, NoBandWithoutAFiniteValueOrWithoutFourCuts)
{
    // Comparisons alone would grade these: minus infinity meets each cut of a lower-is-better line
    // and would be genius, while NaN meets none and would be a fail. They have to be refused
    // before the cuts are looked at.
    const double kNoValues[] = {std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
    for (const GradeLine& line : GradeLineCatalog::lines()) {
        SCOPED_TRACE(line.id);
        EXPECT_FALSE(line.band(std::nullopt));
        for (double v : kNoValues)
            EXPECT_FALSE(line.band(v));
    }
    const GradeLine threeCuts{"X1", "三切点", "ms", ScoreDirection::lowerIsBetter, {300, 200, 100}};
    // 150 meets the cuts 300 and 200, so a plain count would still give a band. A line with three
    // cuts gives neither a band nor a label text.
    EXPECT_FALSE(threeCuts.band(150.0));
    EXPECT_EQ(threeCuts.cutLabel(GradeBand::genius), "");
}

TEST(GradeLine, CutLabelsPerBand)
{
    // Labels are in band order. The lowest band has no cut of its own, so its label is the pass
    // cut turned round: "> 45.0 s" beside "≤ 45.0 s". That is how four cuts make five labels.
    struct Case { const char* id; const char* labels[5]; };
    const Case kCases[] = {
        {"A1", {"> 45.0 s", "≤ 45.0 s", "≤ 32.0 s", "≤ 24.0 s", "≤ 16.0 s"}},
        {"A2", {"> 1800 ms", "≤ 1800 ms", "≤ 1350 ms", "≤ 1050 ms", "≤ 820 ms"}},
        {"C2", {"> 26.0 px", "≤ 26.0 px", "≤ 18.0 px", "≤ 14.0 px", "≤ 11.0 px"}},
        {"D1", {"< 50.0 %", "≥ 50.0 %", "≥ 75.0 %", "≥ 88.0 %", "≥ 96.0 %"}},
    };
    for (const Case& c : kCases)
        for (GradeBand band : kAllGradeBands) {
            SCOPED_TRACE(std::string(c.id) + " " + std::string(gradeBandLabel(band)));
            EXPECT_EQ(catalogueLine(c.id).cutLabel(band), c.labels[gradeBandRaw(band)]);
        }
    // Bounds of 100 or more drop their decimals; 99.96 still shows one and rounds up.
    const GradeLine fine{"X2", "细", "%", ScoreDirection::higherIsBetter, {99.96, 100, 100.4, 150.5}};
    // The choice of decimals looks at the bound before rounding: 99.96 is below 100, keeps one
    // decimal and prints as 100.0.
    EXPECT_EQ(fine.cutLabel(GradeBand::fail), "< 100.0 %");
    EXPECT_EQ(fine.cutLabel(GradeBand::talent), "≥ 100 %");
    // 100.4 loses its decimal, so two different cuts can show the same text. Grading uses the cuts
    // themselves, not the labels.
    EXPECT_EQ(fine.cutLabel(GradeBand::strongTalent), "≥ 100 %");
    // 150.5 is a tie and goes to the even 150.
    EXPECT_EQ(fine.cutLabel(GradeBand::genius), "≥ 150 %");
}

TEST(GradeLineCatalog, EighteenLinesInCatalogueOrderRunningFromWorstToBest)
{
    const char* kIds[] = {"A1", "A2", "B1", "B2", "C1", "C2", "D1", "D2", "E1",
                          "E2", "F1", "F2", "G1", "H2", "J1", "L1", "M1", "N1"};
    const auto& lines = GradeLineCatalog::lines();
    // Stops the test on a count mismatch, before the loop could read past the end of kIds.
    ASSERT_EQ(lines.size(), std::size(kIds));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(kIds[i]);
        EXPECT_EQ(lines[i].id, kIds[i]);
        ASSERT_EQ(lines[i].cuts.size(), 4u);
        // Neighbouring cuts must differ strictly, falling when lower is better (45, 32, 24, 16)
        // and rising otherwise (50, 75, 88, 96). Two equal cuts would leave a band that no value
        // can reach, as meeting one would meet both.
        for (size_t k = 1; k < 4; ++k) {
            if (lines[i].direction == ScoreDirection::lowerIsBetter)
                EXPECT_GT(lines[i].cuts[k - 1], lines[i].cuts[k]);
            else
                EXPECT_LT(lines[i].cuts[k - 1], lines[i].cuts[k]);
        }
    }
    // Each call must return the same list object, since line() hands out pointers to catalogue
    // lines that callers go on using.
    EXPECT_EQ(&GradeLineCatalog::lines(), &lines);
}

TEST(GradeLineCatalog, LookupByExactId)
{
    const GradeLine* m1 = GradeLineCatalog::line("M1");
    ASSERT_NE(m1, nullptr);
    EXPECT_EQ(m1->name, "左右声道二择一");
    EXPECT_EQ(m1->unit, "ms");
    EXPECT_EQ(m1->cuts, (std::vector<double>{560, 420, 350, 290}));
    // A miss gives null, and the id is taken as it stands: case is not folded and a trailing space
    // is not trimmed.
    EXPECT_EQ(GradeLineCatalog::line("Z9"), nullptr);
    EXPECT_EQ(GradeLineCatalog::line("m1"), nullptr);
    EXPECT_EQ(GradeLineCatalog::line("M1 "), nullptr);
    EXPECT_EQ(GradeLineCatalog::line(""), nullptr);
}

} // namespace gradeline_test
