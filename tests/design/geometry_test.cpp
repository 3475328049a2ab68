/*
 * Pins the numbers that the drawing geometry gives for fixed sizes and counts: lines, brackets,
 * bars, strips and the SVG path text made from them. The functions take plain values and return
 * lines, polygons or small structs, so no window is needed. Odd input such as zero, negative, too
 * large or not a number is checked next to ordinary input, because it must still give something
 * that can be drawn.
 */
#include "geometry.h"
#include "localeguard.h"
#include "nonfinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace geometry_test {

using namespace ds::geometry;

// Reduces lines to their heights and checks on the way that each is level. It uses EXPECT since an
// ASSERT does not compile in a function that returns a value.
std::vector<double> ys(const std::vector<QLineF>& lines)
{
    std::vector<double> out;
    for (const QLineF& l : lines) {
        EXPECT_DOUBLE_EQ(l.y1(), l.y2());
        out.push_back(l.y1());
    }
    return out;
}

TEST(Scanlines, CountIsTheHeightOverTheSpacingTruncated)
{
    // 12 / 5 = 2.4 gives two lines, at 0 and 5. 15 / 5 = 3 gives 0, 5 and 10, with none on the
    // bottom edge itself. A height that is negative, infinite or not a number gives no lines.
    struct Case { double height; double spacing; std::vector<double> expected; };
    const Case kCases[] = {
        {0, 5, {}},
        {4, 5, {}},
        {10, 5, {0, 5}},
        {12, 5, {0, 5}},
        {15, 5, {0, 5, 10}},
        {9, 4, {0, 4}},
        {12, 4, {0, 4, 8}},
        {-10, 5, {}},
        {kNaN, 5, {}},
        {kInf, 5, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.height);
        const auto lines = scanlines(QSizeF(320, c.height), c.spacing);
        EXPECT_EQ(ys(lines), c.expected);
        for (const QLineF& l : lines) {
            EXPECT_DOUBLE_EQ(l.x1(), 0);
            EXPECT_DOUBLE_EQ(l.x2(), 320);
        }
    }
}

TEST(CornerBrackets, FourTwoSegmentPolylinesAtTheInset)
{
    // The inset is 10 and the arm 18, so the near ends lie at 10 + 18 = 28. On the far sides the
    // corners are at 190 and 90, and the arms end at 172 and 72. The middle point of each polyline
    // is its corner.
    const auto b = cornerBrackets(QSizeF(200, 100), 10, 18);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[0], QPolygonF({QPointF(10, 28), QPointF(10, 10), QPointF(28, 10)}));
    EXPECT_EQ(b[1], QPolygonF({QPointF(172, 10), QPointF(190, 10), QPointF(190, 28)}));
    EXPECT_EQ(b[2], QPolygonF({QPointF(10, 72), QPointF(10, 90), QPointF(28, 90)}));
    EXPECT_EQ(b[3], QPolygonF({QPointF(172, 90), QPointF(190, 90), QPointF(190, 72)}));
}

TEST(ProgressBar, ProgressIsClampedAndNotANumberCountsAsZero)
{
    EXPECT_DOUBLE_EQ(clampProgress(1.5), 1);
    EXPECT_DOUBLE_EQ(clampProgress(-0.2), 0);
    // Every comparison with NaN is false, so clamping by comparisons alone could let it through;
    // it needs a case of its own.
    EXPECT_DOUBLE_EQ(clampProgress(kNaN), 0);
    EXPECT_DOUBLE_EQ(clampProgress(kInf), 1);
    EXPECT_DOUBLE_EQ(clampProgress(-kInf), 0);
    EXPECT_DOUBLE_EQ(clampProgress(0.25), 0.25);

    const ProgressBar full = progressBar(200, 1);
    // At height 200 the track runs from 60 to 140. The fill starts at the bottom and grows
    // upwards, so half progress covers 40 of the 80 and ends at 100.
    EXPECT_EQ(full.track, QLineF(4, 60, 4, 140));
    EXPECT_EQ(full.fill, QLineF(4, 140, 4, 60));
    EXPECT_TRUE(full.hasFill);
    EXPECT_EQ(progressBar(200, 1.5).fill, full.fill);

    const ProgressBar half = progressBar(200, 0.5);
    EXPECT_EQ(half.fill, QLineF(4, 140, 4, 100));

    // Progress that clamps to zero is reported as having no fill.
    EXPECT_FALSE(progressBar(200, -0.2).hasFill);
    EXPECT_FALSE(progressBar(200, kNaN).hasFill);
    EXPECT_FALSE(progressBar(200, 0).hasFill);
}

TEST(SegmentRail, SegmentsAreEqualAndTwoPointsApart)
{
    const SegmentRail rail = segmentRail(4, 1, 100);
    ASSERT_EQ(rail.segments.size(), 4u);
    EXPECT_EQ(rail.lit, 1);
    // 0.44·100 / 4 = 11 per segment from y = 28.
    EXPECT_EQ(rail.segments[0], QLineF(7, 29, 7, 38));
    // The fourth segment's share starts at 28 + 3 × 11 = 61. Each line is drawn 1 short at both
    // ends, here from 62 to 71, which leaves the gap of 2.
    EXPECT_EQ(rail.segments[3], QLineF(7, 62, 7, 71));
    EXPECT_NEAR(rail.segments[1].y1() - rail.segments[0].y2(), 2, 1e-9);

    // A count below one becomes one, which also keeps the division by the count valid. The lit
    // number is held between 0 and the count.
    EXPECT_EQ(segmentRail(0, 0, 100).segments.size(), 1u);
    EXPECT_EQ(segmentRail(-3, 0, 100).segments.size(), 1u);
    EXPECT_EQ(segmentRail(4, 9, 100).lit, 4);
    EXPECT_EQ(segmentRail(4, -2, 100).lit, 0);
}

TEST(SubjectStrip, CapsulesShareAtMost360Points)
{
    const SubjectStrip wide = subjectStrip(18, 3, 2000);
    EXPECT_EQ(wide.count, 18);
    EXPECT_EQ(wide.lit, 3);
    EXPECT_DOUBLE_EQ(wide.rowWidth, 360);
    // 18 capsules have 17 gaps of 3 between them, so 360 - 51 = 309 is shared out, about 17.17
    // each.
    EXPECT_NEAR(wide.capsuleWidth, (360 - 3 * 17) / 18.0, 1e-9);
    EXPECT_DOUBLE_EQ(wide.centreX, 200);
    EXPECT_DOUBLE_EQ(wide.centreY, 64);

    const SubjectStrip narrow = subjectStrip(0, 0, 500);
    // A count of 0 becomes one capsule, which has no gaps and so takes the whole row.
    EXPECT_EQ(narrow.count, 1);
    EXPECT_DOUBLE_EQ(narrow.rowWidth, 170);
    EXPECT_DOUBLE_EQ(narrow.capsuleWidth, 170);

    EXPECT_EQ(subjectStrip(5, 7, 800).lit, 5);
}

TEST(GradeRailGeometry, BarsGrowAndRampDotsSpreadEvenly)
{
    EXPECT_DOUBLE_EQ(railBarHeight(1), 6);
    EXPECT_DOUBLE_EQ(railBarHeight(5), 14);
    EXPECT_EQ(rampDots(100, 5), (std::vector<double>{0, 20, 40, 60, 80}));
    EXPECT_EQ(rampDots(100, 1), (std::vector<double>{0}));
    // 10 / 5 would put the dots 2 apart. The step does not go below 3, so the last dots lie beyond
    // the width.
    EXPECT_EQ(rampDots(10, 5), (std::vector<double>{0, 3, 6, 9, 12}));
    EXPECT_TRUE(rampDots(100, 0).empty());
}

TEST(SvgPath, DecimalsUseAPointWhateverTheLocale)
{
    // German writes 10.25 as "10,25", and SVG path data takes the comma as a separator, so the one
    // number would be read as two.
    NumericLocaleGuard comma("de_DE.UTF-8");
    const std::vector<QLineF> lines = {QLineF(0, 2.5, 10.25, 2.5)};
    EXPECT_EQ(svgPath(lines), "M0 2.5 L10.25 2.5");
    const std::vector<QPolygonF> polys = {QPolygonF({QPointF(1, 2), QPointF(3, 4), QPointF(5, 6)})};
    EXPECT_EQ(svgPath(polys), "M1 2 L3 4 L5 6");
    // The type is spelled out because a bare {} would fit the overloads for lines and for polygons
    // alike.
    EXPECT_EQ(svgPath(std::vector<QLineF>{}), "");
}

} // namespace geometry_test
