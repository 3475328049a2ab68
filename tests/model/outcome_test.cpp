/*
 * Checks how a computed score and its subject's metadata become the outcome that is shown, and
 * what stands in for a subject that was broken off. Both the display text and the usable flag
 * depend on the raw value being present and finite. The helper fixes the id and domain, so a test
 * varies only the unit and the score.
 */
#include "outcome.h"

#include <gtest/gtest.h>

#include <limits>

namespace outcome_test {

SubjectMeta meta(const char* unit)
{
    SubjectMeta m;
    m.id = "C1";
    m.domain = Domain::MOTOR;
    m.unit = unit;
    return m;
}

TEST(SubjectOutcome, DisplayShowsOneDecimalAndTheUnitOrUnrecordedWithoutAFiniteValue)
{
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double kInf = std::numeric_limits<double>::infinity();
    struct Case { const char* name; std::optional<double> raw; const char* unit; const char* display; };
    // An absent, NaN or infinite value gives the same text, without a unit.
    const Case kCases[] = {
        {"rounds down", 21.44, "ms", "21.4 ms"},
        {"rounds up", 21.46, "px", "21.5 px"},
        {"whole number", 75.0, "%", "75.0 %"},
        {"absent", std::nullopt, "ms", "未记全"},
        {"not a number", kNaN, "ms", "未记全"},
        {"infinite", kInf, "s", "未记全"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ComputedScore s;
        s.raw = c.raw;
        EXPECT_EQ(outcomeFrom(meta(c.unit), s).display, c.display);
    }
}

TEST(SubjectOutcome, CarriesTheScoreButNeverCallsAScoreWithoutAFiniteValueUsable)
{
    ComputedScore s;
    s.raw = 21.44;
    s.derived = {{"wobble", 2.5}};
    s.detail = "平均偏差";
    s.validity = ValidityVerdict{true, {"few_samples"}, 2, 2};
    s.note = "备注";
    const SubjectOutcome o = outcomeFrom(meta("px"), s);
    // Id and unit come from the metadata and the display text is built from raw and unit; the
    // remaining fields are carried over from the score.
    EXPECT_EQ(o, (SubjectOutcome{"C1", 21.44, "px", "21.4 px", "平均偏差", ValidityVerdict{true, {"few_samples"}, 2, 2},
                                 "备注", {{"wobble", 2.5}}}));

    // The score still says usable here, so the false below has to come from outcomeFrom itself.
    for (std::optional<double> raw : {std::optional<double>(), std::optional(std::numeric_limits<double>::quiet_NaN())}) {
        s.raw = raw;
        const SubjectOutcome flagged = outcomeFrom(meta("px"), s);
        // No reason is added and the counts stay as the rule gave them.
        EXPECT_EQ(flagged.validity, (ValidityVerdict{false, {"few_samples"}, 2, 2}));
        // A NaN stays in raw and is not cleared. Only presence is compared, because NaN is not
        // equal to itself.
        EXPECT_EQ(flagged.raw.has_value(), raw.has_value());
    }
}

TEST(SubjectOutcome, InterruptedSubjectIsUnrecordedWithItsPlannedRounds)
{
    const SubjectOutcome o = interruptedOutcome(meta("px"), 3);
    EXPECT_EQ(o.subjectId, "C1");
    EXPECT_EQ(o.raw, std::nullopt);
    EXPECT_EQ(o.unit, "px");
    EXPECT_EQ(o.display, "未记全");
    EXPECT_EQ(o.detail, "本项中断，未记全");
    // The second argument becomes the total, so the verdict reads 0 of 3 rounds.
    EXPECT_EQ(o.validity, (ValidityVerdict{false, {"interrupted"}, 0, 3}));
    EXPECT_EQ(o.note, "");
    EXPECT_TRUE(o.derived.empty());
    // The total is at least one: zero planned rounds still read as 0 of 1.
    EXPECT_EQ(interruptedOutcome(meta("px"), 0).validity.totalRounds, 1);
}

} // namespace outcome_test
