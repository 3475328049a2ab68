/*
 * Checks short display texts and layout sizes against fixed expected values: a scorecard's
 * completion count, the hero texts with their two layouts, and a file count. The completion test
 * builds its scorecards from the registered catalogue through ScorecardBuilder, so it covers the
 * rows the builder really produces. The other tests call their functions directly, and no state is
 * shared between tests.
 */
#include "report/guardiantexts.h"

#include "checkin/herotexts.h"
#include "report/privacytexts.h"
#include "scorecardbuilder.h"

#include <gtest/gtest.h>

namespace guardiantexts_test {

// The catalogue's eighteen subjects with a raw value for all but the skipped ones.
Scorecard card(std::initializer_list<const char*> skipped, bool usable = true)
{
    TaskRegistry registry;
    SubjectCatalog::registerAll(registry);
    const std::vector<PluginPtr> plugins = pluginsSortedById(registry);
    ScorecardBuilder::OutcomesById outcomes;
    for (const PluginPtr& plugin : plugins) {
        // A skipped subject gets no outcome at all, yet the total keeps it: leaving out B1 and M1
        // gives 18 - 2 = 16, shown as "16 / 18".
        if (std::find(skipped.begin(), skipped.end(), plugin->id()) != skipped.end())
            continue;
        outcomes[plugin->id()] = SubjectOutcome{
            .subjectId = plugin->id(),
            .raw = 10,
            .unit = plugin->unit(),
            .display = "10.0",
            .detail = "",
            .validity = ValidityVerdict{.usable = usable, .reasons = {}, .validRounds = 3, .totalRounds = 3},
            .note = "",
            .derived = {},
        };
    }
    return ScorecardBuilder::build(plugins, outcomes, CandidateRef{"C-261215-1234", Date{0}}, Date{0});
}

TEST(GuardianTexts, CompletionCountsRowsWithARawValue)
{
    EXPECT_EQ(GuardianTexts::completionText(card({})), "18 / 18");
    EXPECT_EQ(GuardianTexts::completionText(card({"B1", "M1"})), "16 / 18");
    // Measured but not usable still counts as completed.
    EXPECT_EQ(GuardianTexts::completionText(card({}, false)), "18 / 18");
    // Starts from a full card and clears only the raw values; the rows stay, so the count falls to
    // 0 while the total remains 18.
    Scorecard none = card({});
    for (RawScoreRow& row : none.rows)
        row.raw.reset();
    EXPECT_EQ(GuardianTexts::completionText(none), "0 / 18");
}

TEST(HeroTexts, CountsAndSizesFollowTheSizeClass)
{
    EXPECT_EQ(HeroTexts::countSentence(18), "本场 18 项实测，逐项计时、当场出成绩。");
    EXPECT_EQ(HeroTexts::plateCount(18), "18 项实测");
    const HeroTexts::Layout compact = HeroTexts::layout(true);
    // The scale names are C strings, so they are compared by their characters and not by address.
    EXPECT_STREQ(compact.productScale, "title2");
    EXPECT_EQ(compact.plateMinHeight, 170);
    const HeroTexts::Layout wide = HeroTexts::layout(false);
    EXPECT_STREQ(wide.productScale, "title1");
    EXPECT_EQ(wide.plateMinHeight, 430);
    EXPECT_EQ(wide.plateWidth, 330);
    EXPECT_EQ(wide.startMinWidth, 190);
}

TEST(PrivacyTexts, TheFileCountIsADecimalInteger)
{
    EXPECT_EQ(PrivacyTexts::fileCountText(0), "0");
    EXPECT_EQ(PrivacyTexts::fileCountText(4), "4");
    // Four digits show that no thousands separator is put in.
    EXPECT_EQ(PrivacyTexts::fileCountText(1234), "1234");
}

} // namespace guardiantexts_test
