// Compares a computed score with the one a table row expects; NaN matches NaN.
#pragma once

#include "nonfinite.h"
#include "trialdata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using ScoringRule = ComputedScore (*)(const TrialData&);

struct ScoringCase {
    const char* name;
    ScoringRule rule;
    TrialData data;
    ComputedScore expected;
};

inline void expectReal(double actual, double expected)
{
    // NaN is unequal even to itself, so EXPECT_NEAR would reject a matching pair.
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << actual;
    else
        EXPECT_NEAR(actual, expected, 1e-3);
}

inline void expectScore(const ComputedScore& actual, const ComputedScore& expected)
{
    // A failed ASSERT leaves just this function, so expectCases goes on with the next row. It also
    // keeps the dereference below away from an empty optional.
    ASSERT_EQ(actual.raw.has_value(), expected.raw.has_value());
    if (expected.raw)
        expectReal(*actual.raw, *expected.raw);
    // Equal sizes plus a lookup of each expected key prove that the key sets are the same.
    ASSERT_EQ(actual.derived.size(), expected.derived.size());
    for (const auto& [key, value] : expected.derived) {
        SCOPED_TRACE(key);
        // Presence comes first because at() throws on a missing key.
        ASSERT_EQ(actual.derived.count(key), 1u);
        expectReal(actual.derived.at(key), value);
    }
    EXPECT_EQ(actual.detail, expected.detail);
    EXPECT_EQ(actual.validity, expected.validity);
    EXPECT_EQ(actual.note, expected.note);
}

inline void expectCases(const std::vector<ScoringCase>& cases)
{
    for (const ScoringCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectScore(c.rule(c.data), c.expected);
    }
}
