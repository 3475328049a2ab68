/*
 * Checks the retest statistics on small matrices whose results can be worked out by hand. Each row
 * of a matrix is one candidate and each column one run. icc21 returns a status beside optional
 * figures, so tests that need the ICC assert the ok status before dereferencing it. The figures
 * build on each other: mean squares give the ICC, and the ICC gives sem and then mdc95. The last
 * test takes the results through JSON and back.
 */
#include "reteststats.h"

#include <gtest/gtest.h>

#include <cmath>

namespace reteststats_test {

using namespace RetestStats;

TEST(RetestStats, MeanAndSampleDeviation)
{
    EXPECT_EQ(mean({}), 0);
    EXPECT_EQ(mean({1, 2, 6}), 3);
    // A sample deviation needs two values; none or one gives 0 instead of a division by n − 1 = 0.
    EXPECT_EQ(sd({}), 0);
    EXPECT_EQ(sd({42}), 0);
    // n − 1 in the denominator: Σ(x − 5)² = 32 over 7.
    EXPECT_DOUBLE_EQ(sd({2, 4, 4, 4, 5, 5, 7, 9}), std::sqrt(32.0 / 7.0));
}

TEST(RetestStats, SelfTestCasesGiveTheirValues)
{
    const ICCResult a = icc21({{10, 12}, {20, 22}, {30, 32}});
    ASSERT_EQ(a.status, ICCStatus::ok);
    // Row means 11, 21, 31 around 21 give msr 2·200/2 = 200, and column means 20 and 22 give msc
    // 3·2/1 = 6. With mse 0 the denominator is 200 + 2·6/3 = 204.
    EXPECT_DOUBLE_EQ(*a.icc, 200.0 / 204.0);
    EXPECT_DOUBLE_EQ(*a.msr, 200);
    EXPECT_DOUBLE_EQ(*a.msc, 6);
    EXPECT_NEAR(*a.mse, 0, 1e-12);
    // All six readings pooled: squared distances from 21 sum to 406, over 5.
    EXPECT_DOUBLE_EQ(*a.sdPooled, std::sqrt(81.2));
    EXPECT_EQ(a.n, 3);
    EXPECT_EQ(a.k, 2);

    const auto anovaA = anova({{10, 12}, {20, 22}, {30, 32}});
    ASSERT_TRUE(anovaA);
    EXPECT_DOUBLE_EQ(anovaA->grand, 21);

    const auto ba = blandAltman({{10, 12}, {20, 22}, {30, 32}});
    ASSERT_TRUE(ba);
    EXPECT_EQ(*ba, (BlandAltman{.bias = 2, .sdDiff = 0, .loaLow = 2, .loaHigh = 2, .n = 3}));

    EXPECT_EQ(icc21({{10, 12}}).status, ICCStatus::insufficientSample);

    const ICCResult c = icc21({{10, 30}, {11, 12}});
    ASSERT_EQ(c.status, ICCStatus::ok);
    // Runs that disagree more than candidates differ: the numerator is 72.25 − 90.25 = −18, the
    // denominator 72.25 + 90.25 + 2·(110.25 − 90.25)/2 = 182.5.
    EXPECT_DOUBLE_EQ(*c.msr, 72.25);
    EXPECT_DOUBLE_EQ(*c.msc, 110.25);
    EXPECT_DOUBLE_EQ(*c.mse, 90.25);
    EXPECT_DOUBLE_EQ(*c.icc, -18.0 / 182.5);  // negative, not clamped

    EXPECT_EQ(icc21({{5, 5}, {5, 5}}).status, ICCStatus::zeroVariance);
}

TEST(RetestStats, SelfCheckPasses)
{
    const SelfCheckResult r = selfCheck();
    EXPECT_TRUE(r.passed);
    EXPECT_EQ(r.message, "统计自检通过：ICC(2,1)/SEM/MDC95/BA 与 recalc-py 口径一致；"
                         "单人两场无 ICC、负 ICC 如实、零方差可判");
}

// Shrout, P. E. & Fleiss, J. L. (1979), "Intraclass correlations: uses in assessing rater
// reliability", Psychological Bulletin 86(2), 420–428: their worked example of six targets rated
// by four judges, with mean squares BMS 11.24, JMS 32.49, EMS 1.02 and ICC(2,1) = .29.
TEST(RetestStats, MatchesShroutAndFleissWorkedExample)
{
    const Matrix ratings = {
        {9, 2, 5, 8},
        {6, 1, 3, 2},
        {8, 4, 6, 8},
        {7, 1, 2, 6},
        {10, 5, 6, 9},
        {6, 2, 4, 7},
    };
    const ICCResult r = icc21(ratings);
    ASSERT_EQ(r.status, ICCStatus::ok);
    // The published figures have two decimals, so half a unit of the last one is the tolerance.
    EXPECT_NEAR(*r.msr, 11.24, 0.005);
    EXPECT_NEAR(*r.msc, 32.49, 0.005);
    EXPECT_NEAR(*r.mse, 1.02, 0.005);
    EXPECT_NEAR(*r.icc, 0.29, 0.005);
    EXPECT_EQ(r.n, 6);
    EXPECT_EQ(r.k, 4);
}

TEST(RetestStats, TooFewOrRaggedRowsAreInsufficient)
{
    const struct {
        const char* name;
        Matrix matrix;
        int n;
        int k;
    } cases[] = {
        {"empty", {}, 0, 0},
        {"one candidate", {{1, 2, 3}}, 1, 3},
        {"one run", {{1}, {2}, {3}}, 3, 1},
        {"ragged", {{1, 2}, {3, 4, 5}}, 2, 2},
        {"first row short", {{1}, {3, 4}}, 2, 1},
    };
    // k is the length of the first row even when the rows are ragged. Comparing whole results also
    // demands that no mean square is filled in.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(anova(c.matrix));
        EXPECT_EQ(icc21(c.matrix), (ICCResult{.status = ICCStatus::insufficientSample, .n = c.n, .k = c.k}));
    }
}

TEST(RetestStats, ZeroVarianceAndUndefinedCarryNoIcc)
{
    const ICCResult flat = icc21({{5, 5, 5}, {5, 5, 5}});
    EXPECT_EQ(flat, (ICCResult{.status = ICCStatus::zeroVariance, .msr = 0, .msc = 0, .mse = 0, .sdPooled = 0,
                               .n = 2, .k = 3}));

    // Candidates alike, runs differ: still nothing between candidates to estimate.
    const ICCResult sameRows = icc21({{1, 2}, {1, 2}});
    // msr is 0 here and in the crossed case below, so it cannot choose the status alone; here mse
    // is 0 too.
    EXPECT_EQ(sameRows.status, ICCStatus::zeroVariance);
    EXPECT_GT(*sameRows.msc, 0);
    EXPECT_FALSE(sameRows.icc);

    // msr = msc = 0 and mse = 1: the denominator 0 + 1·1 + 2·(0 − 1)/2 is exactly 0.
    const ICCResult crossed = icc21({{1, 2}, {2, 1}});
    EXPECT_EQ(crossed.status, ICCStatus::undefined);
    EXPECT_FALSE(crossed.icc);
    EXPECT_EQ(*crossed.mse, 1);
}

TEST(RetestStats, SemAndMdcFollowTheIcc)
{
    EXPECT_EQ(sem(10, 1.2), 0);  // an ICC above 1 gives 0, not NaN
    EXPECT_EQ(sem(10, 1), 0);
    // 10·√(1 − 0.75) = 5; a negative ICC makes the root exceed 1, hence the result above 10 below.
    EXPECT_DOUBLE_EQ(sem(10, 0.75), 5);
    EXPECT_GT(sem(10, -0.5), 10);
    // The factor is 1.96·√2.
    EXPECT_DOUBLE_EQ(mdc95(5), 5 * 2.7718585822512662);
}

TEST(RetestStats, BlandAltmanLimits)
{
    EXPECT_FALSE(blandAltman({}));

    const auto single = blandAltman({{100, 103}});
    ASSERT_TRUE(single);
    EXPECT_EQ(*single, (BlandAltman{.bias = 3, .sdDiff = 0, .loaLow = 3, .loaHigh = 3, .n = 1}));

    // Differences 1, 3, 5: bias 3, sdDiff 2.
    const auto spread = blandAltman({{10, 11}, {10, 13}, {10, 15}});
    ASSERT_TRUE(spread);
    EXPECT_DOUBLE_EQ(spread->bias, 3);
    EXPECT_DOUBLE_EQ(spread->sdDiff, 2);
    // 1.96 times the deviation of 2 is 3.92 on either side of the bias.
    EXPECT_DOUBLE_EQ(spread->loaLow, 3 - 3.92);
    EXPECT_DOUBLE_EQ(spread->loaHigh, 3 + 3.92);
}

TEST(RetestStats, JsonForms)
{
    const auto insufficient = toJson(icc21({{1, 2}}));
    ASSERT_TRUE(insufficient);
    // The exact text fixes the key order and shows that empty figures are left out, not written as
    // null.
    EXPECT_EQ(insufficient->dump(), R"({"status":"INSUFFICIENT_SAMPLE","n":1,"k":2})");

    const ICCResult ok = icc21({{10, 30}, {11, 12}});
    const auto json = toJson(ok);
    ASSERT_TRUE(json);
    EXPECT_EQ(fromJson<ICCResult>(*json), ok);
    EXPECT_EQ(fromJson<ICCResult>(*insufficient), icc21({{1, 2}}));

    EXPECT_FALSE(fromJson<ICCResult>(Json::parse(R"({"status":"FINE","n":1,"k":2})")));
    EXPECT_FALSE(iccStatusFromRaw("ok"));
    EXPECT_EQ(iccStatusFromRaw("ZERO_VARIANCE"), ICCStatus::zeroVariance);

    const BlandAltman ba{.bias = 2, .sdDiff = 0.5, .loaLow = 1.02, .loaHigh = 2.98, .n = 3};
    ASSERT_TRUE(toJson(ba));
    EXPECT_EQ(fromJson<BlandAltman>(*toJson(ba)), ba);
    // loaHigh is missing, and a BlandAltman is not read without it.
    EXPECT_FALSE(fromJson<BlandAltman>(Json::parse(R"({"bias":2,"sdDiff":0,"loaLow":2,"n":3})")));

    // A real that is not finite has no JSON form.
    EXPECT_FALSE(toJson(ICCResult{.status = ICCStatus::ok, .icc = std::nan(""), .n = 2, .k = 2}));
}

} // namespace reteststats_test
