/*
 * Checks on plain values, without a screen or clock, how a list of response times is cut into
 * three consecutive parts and how a recording is built from a mixed list of results.
 */
#include "derivedsplit.h"

#include <gtest/gtest.h>

namespace derivedsplit_test {

using Parts = std::vector<std::vector<double>>;

TEST(DerivedSplit, ThreePartsOfAtLeastOneValueThatNeverRunPastTheEnd)
{
    struct Case { const char* name; std::vector<double> values; Parts expected; };
    // The first two parts each take a third rounded down, but at least one value while any remain,
    // and the last takes the rest: 7 values give 2, 2 and 3, while 2 give 1, 1 and 0.
    const Case kCases[] = {
        {"none", {}, {{}, {}, {}}},
        {"one", {1}, {{1}, {}, {}}},
        {"two", {1, 2}, {{1}, {2}, {}}},
        {"three", {1, 2, 3}, {{1}, {2}, {3}}},
        {"four: the rest takes the remainder", {1, 2, 3, 4}, {{1}, {2}, {3, 4}}},
        {"seven", {1, 2, 3, 4, 5, 6, 7}, {{1, 2}, {3, 4}, {5, 6, 7}}},
        {"thirty", std::vector<double>(30, 5.0), {std::vector<double>(10, 5.0), std::vector<double>(10, 5.0),
                                                  std::vector<double>(10, 5.0)}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splitIntoThirds(c.values), c.expected);
    }
}

TEST(DerivedSplit, RecordingTakesB1ResponseTimesInOrderAndNothingElse)
{
    auto result = [](const char* subject, std::optional<double> rt) {
        TaskResult r;
        r.subjectId = subject;
        r.rtMs = rt;
        return r;
    };
    // The B1 result without a time is dropped before the split, so three times remain, one per
    // part.
    const TrialData data = derivedRecording({result("B1", 400), result("B2", 250), result("B1", std::nullopt),
                                             result("B1", 410), result("B1", 420), result("A1", 9)});
    EXPECT_EQ(data.roundRTs, (Parts{{400}, {410}, {420}}));
    EXPECT_TRUE(data.trialRTs.empty());
    EXPECT_TRUE(data.stamps.empty());
    EXPECT_EQ(data.totalTrials, 3);  // n: the response times it took
}

} // namespace derivedsplit_test
