/*
 * Pins how numbers become text: printf-style with given decimals, the shortest form that reads
 * back to the same value, and whole numbers. The output must not follow the C numeric locale, so
 * one shared table runs both as is and under a locale with a decimal comma. A guard object held
 * for the test body makes that switch.
 */
#include "format.h"
#include "localeguard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace format_test {

struct Case {
    const char* format;
    double value;
    const char* expected;
};

// Rounding keeps the sign, so -0.4 gives -0 here, while truncatedInteger gives a plain 0 for it.
const Case kCases[] = {
    {"%.0f", 372.5, "372"},      // ties go to even, as printf does
    {"%.0f", 373.5, "374"},
    {"%.2f", 0.125, "0.12"},     // 0.125 is exact in binary: a true tie
    {"%.1f", 21.44, "21.4"},
    {"%.1f", 21.45, "21.4"},     // 21.45 is a little below in binary
    {"%.1f", 1234567.25, "1234567.2"},  // no grouping
    {"%.1f ms", 512.0, "512.0 ms"},
    {"%.2f%%", 12.345, "12.35%"},
    {"%.0f", -0.4, "-0"},
    {"%.1f", std::numeric_limits<double>::infinity(), "inf"},
};

void expectCases()
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.format + std::string(" ") + c.expected);
        EXPECT_EQ(formatReal(c.format, c.value), c.expected);
    }
}

TEST(FormatReal, FollowsPrintfRounding)
{
    expectCases();
}

TEST(FormatReal, NotANumberIsNanWhateverItsSign)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(formatReal("%.1f", nan), "nan");
    // Some C libraries print a NaN with its sign bit set as -nan, so the sign has to be dropped
    // before the text is used.
    EXPECT_EQ(formatReal("%.1f", -nan), "nan");
    EXPECT_EQ(formatReal("%.0f ms", std::copysign(nan, -1.0)), "nan ms");
}

TEST(FormatReal, KeepsThePointUnderADecimalCommaLocale)
{
    NumericLocaleGuard guard("de_DE.UTF-8");
    ASSERT_TRUE(guard.active()) << "de_DE.UTF-8 is missing: tools/setup.sh generates it";
    // The probe shows that plain printf now writes a comma. Without it the table could pass with
    // no switch having happened, and would prove nothing.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5") << "the locale switch did not reach printf";
    expectCases();
    EXPECT_EQ(fixed(3.14159, 2), "3.14");
}

TEST(FormatReal, FixedUsesTheGivenDecimals)
{
    // Both 2.5 and 2.25 are exact in binary, so they are true ties and go to the even digit.
    EXPECT_EQ(fixed(2.5, 0), "2");
    EXPECT_EQ(fixed(2.25, 1), "2.2");
    EXPECT_EQ(fixed(2.0, 2), "2.00");
}

TEST(FormatReal, LongOutputIsNotTruncated)
{
    const std::string out = formatReal("%.1f", 1e80);
    // 1e80 has 81 digits before the point, 83 characters with ".0", so a fixed buffer of 64 would
    // cut it.
    EXPECT_GT(out.size(), 64u);
    EXPECT_EQ(out.substr(out.size() - 2), ".0");
}

TEST(ShortestReal, PrintsTheShortestTextThatReadsBack)
{
    struct Case {
        double value;
        const char* expected;
    };
    // Adding 1e-15 to 14.2 reaches the next double, which takes 17 digits to tell apart. Plain
    // notation runs from 0.0001 up to 2^54, 18014398509481984; the next double above that already
    // has an exponent. Whole numbers in plain notation keep ".0", so the text still reads as a
    // real.
    const Case kCases[] = {
        {14.2, "14.2"},
        {14.2 + 1e-15, "14.200000000000001"},
        {0.1 + 0.2, "0.30000000000000004"},
        {100.0, "100.0"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {-3.5, "-3.5"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {0.000015, "1.5e-05"},
        {18014398509481984.0, "18014398509481984.0"},
        {18014398509481988.0, "1.8014398509481988e+16"},
        {1e300, "1e+300"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(shortestReal(c.value), c.expected);
    }
}

TEST(ShortestReal, KeepsThePointUnderADecimalCommaLocale)
{
    NumericLocaleGuard guard("de_DE.UTF-8");
    if (!guard.active())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(shortestReal(14.25), "14.25");
}

TEST(Integer, PlainDecimalWithoutGroupingUnderAnyLocale)
{
    NumericLocaleGuard guard("de_DE.UTF-8");
    EXPECT_EQ(integer(18), "18");
    EXPECT_EQ(integer(1234567), "1234567");
    EXPECT_EQ(integer(-3), "-3");
}

TEST(TruncatedInteger, DropsTheFractionTowardZero)
{
    struct Case {
        double value;
        const char* expected;
    };
    // The fraction is cut, not rounded: 99.99999 gives 99 and -2.9 gives -2. NaN needs its own
    // branch, because converting it to an integer type is undefined in C++.
    const Case kCases[] = {
        {350.0, "350"}, {21.4, "21"}, {2.9, "2"}, {0.9, "0"}, {-2.9, "-2"}, {-0.4, "0"},
        {99.99999, "99"}, {1e15 + 0.5, "1000000000000000"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(truncatedInteger(c.value), c.expected);
    }
}

} // namespace format_test
