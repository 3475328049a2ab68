/*
 * Feeds response and round times through the speed-based scoring rules and compares number,
 * derived figures, text and validity with fixed rows. The main table is shared by two tests, one
 * under the current locale and one under a comma-decimal locale; two further tests keep small
 * local tables for rounds that hold no response. Across the rows the raw score has three distinct
 * states: a number, NaN when a median has nothing to work on, and no value at all, which A2 gives
 * when no search is valid.
 */
#include "localeguard.h"
#include "scoring.h"
#include "scoringcheck.h"

#include <gtest/gtest.h>

namespace scoringrt_test {

// Tail of the first B1 row, whose note is the same text with spaces for line breaks. Its round
// medians are 410, 380 and 360: their sample deviation 25.17 over the mean 383.33 is 6.6%, and
// (410 - 360) / 410 is 12.2%. The last figure splits the six responses into halves with medians
// 400 and 360, so |360 - 400| / 400 is 10.0%. That one carries no sign, whereas the improvement
// does: going from 400 to 450 gives -12.5%.
const char kB1Trend[] = "轮间波动 6.6%。\n首末轮改进 12.2%。\n前后段衰减 10.0%。";

// A1 and A2 take one time per round in seconds. A1 divides the sample deviation by the mean: 5 /
// 30 gives 16.7%. A2 drops zero, negative and non-finite times and turns the median into
// milliseconds, so 0.8, 0 and 1.2 give 1000 from two valid searches; its total stays 8 however
// short the list is, and six valid ones are enough where five are not. The first B1 row pools all
// rounds before taking the median, averaging 370 and 380 to 375, and its text leaves misses out of
// the wrong count, 3 - 1 = 2.
const std::vector<ScoringCase>& responseTimeCases()
{
    // H2 compares the two round medians and drops the sign: |400 - 460| / 460 = 13.043%. M1 counts
    // responses instead of rounds, so 18 in a single list is usable for 20 trials and 17 is not;
    // with no trials presented its accuracy is 0, not a division by zero. Whole-number texts round
    // an exact tie to the even neighbour while raw keeps the fraction: 372.5 prints as 372, 373.5
    // as 374 and 12.5 as 12.
    static const std::vector<ScoringCase> cases = {
        {"A1 three rounds", Scoring::schulteTable,
         {.roundTimes = {30.0, 25.0, 35.0}, .wrong = 2},
         {.raw = 30.0,
          .derived = {{"wobble", 16.667}, {"best", 25}, {"worst", 35}, {"wrong", 2}},
          .detail = "三轮 30.00 / 25.00 / 35.00 s；中位 30.00 s；错点合计 2；轮间波动 16.7%。",
          .validity = {.usable = true, .validRounds = 3, .totalRounds = 3}}},
        {"A1 two rounds fall short", Scoring::schulteTable,
         {.roundTimes = {20.0, 22.0}},
         {.raw = 21.0,
          .derived = {{"wobble", 6.734}, {"best", 20}, {"worst", 22}, {"wrong", 0}},
          .detail = "三轮 20.00 / 22.00 s；中位 21.00 s；错点合计 0；轮间波动 6.7%。",
          .validity = {.usable = false, .validRounds = 2, .totalRounds = 3}}},
        {"A1 no round", Scoring::schulteTable,
         {},
         {.raw = kNaN,
          .derived = {{"wobble", 0}, {"best", 0}, {"worst", 0}, {"wrong", 0}},
          .detail = "三轮  s；中位 nan s；错点合计 0；轮间波动 0.0%。",
          .validity = {.usable = false, .validRounds = 0, .totalRounds = 3}}},

        {"A2 two valid searches", Scoring::visualSearch,
         {.roundTimes = {0.8, 0, 1.2}},
         {.raw = 1000.0,
          .derived = {{"valid", 2}, {"wrong", 0}, {"missed", 0}, {"anticipations", 0}},
          .detail = "有效 2/8，中位 1000 ms；错点 0，超时 0，过快 0。",
          .validity = {.usable = false, .reasons = {"too_few_valid_searches"}, .validRounds = 2, .totalRounds = 8}}},
        {"A2 no valid search", Scoring::visualSearch,
         {.roundTimes = {0, -0.5, kNaN, std::numeric_limits<double>::infinity()},
          .wrong = 1, .anticipations = 3, .missed = 2},
         {.raw = std::nullopt,
          .derived = {{"valid", 0}, {"wrong", 1}, {"missed", 2}, {"anticipations", 3}},
          .detail = "有效 0/8，中位 — ms；错点 1，超时 2，过快 3。",
          .validity = {.usable = false, .reasons = {"too_few_valid_searches"}, .validRounds = 0, .totalRounds = 8}}},
        {"A2 six of eight is enough", Scoring::visualSearch,
         {.roundTimes = {0.5, 0, 0.6, 0.7, 0.8, 0, 0.9, 1.0}},
         {.raw = 750.0,
          .derived = {{"valid", 6}, {"wrong", 0}, {"missed", 0}, {"anticipations", 0}},
          .detail = "有效 6/8，中位 750 ms；错点 0，超时 0，过快 0。",
          .validity = {.usable = true, .validRounds = 6, .totalRounds = 8}}},
        {"A2 five of eight is not", Scoring::visualSearch,
         {.roundTimes = {0.5, 0.6, 0.7, 0.8, 0.9}},
         {.raw = 700.0,
          .derived = {{"valid", 5}, {"wrong", 0}, {"missed", 0}, {"anticipations", 0}},
          .detail = "有效 5/8，中位 700 ms；错点 0，超时 0，过快 0。",
          .validity = {.usable = false, .reasons = {"too_few_valid_searches"}, .validRounds = 5, .totalRounds = 8}}},

        {"B1 three rounds", Scoring::choiceRT,
         {.roundRTs = {{400, 420}, {380}, {360, 370, 350}}, .wrong = 3, .anticipations = 1, .missed = 1},
         {.raw = 375.0,
          .derived = {{"wobble", 6.565}, {"improve", 12.195}, {"decay", 10.0}},
          .detail = std::string("选择反应时：有效 6 试次，中位 375 ms；抢跑剔除 1 次，误选 2 次，漏答 1 次。\n") + kB1Trend,
          .validity = {.usable = true, .validRounds = 3, .totalRounds = 3},
          .note = "轮间波动 6.6%。 首末轮改进 12.2%。 前后段衰减 10.0%。"}},
        {"B1 odd count gives the second half one more", Scoring::choiceRT,
         {.roundRTs = {{100, 100, 100, 200, 200, 200, 200}}},
         {.raw = 200.0,
          .derived = {{"wobble", 0}, {"improve", 0}, {"decay", 100.0}},
          .detail = "选择反应时：有效 7 试次，中位 200 ms；抢跑剔除 0 次，误选 0 次，漏答 0 次。\n"
                    "轮间波动 0.0%。\n首末轮改进 0.0%。\n前后段衰减 100.0%。",
          .validity = {.usable = false, .validRounds = 1, .totalRounds = 3},
          .note = "轮间波动 0.0%。 首末轮改进 0.0%。 前后段衰减 100.0%。"}},
        {"B1 one response, more missed than wrong", Scoring::choiceRT,
         {.roundRTs = {{300}}, .wrong = 1, .missed = 2},
         {.raw = 300.0,
          .derived = {{"wobble", 0}, {"improve", 0}, {"decay", 0}},
          .detail = "选择反应时：有效 1 试次，中位 300 ms；抢跑剔除 0 次，误选 -1 次，漏答 2 次。\n"
                    "轮间波动 0.0%。\n首末轮改进 0.0%。\n前后段衰减 0.0%。",
          .validity = {.usable = false, .validRounds = 1, .totalRounds = 3},
          .note = "轮间波动 0.0%。 首末轮改进 0.0%。 前后段衰减 0.0%。"}},
        {"B1 slower last round", Scoring::choiceRT,
         {.roundRTs = {{400}, {500}, {450}}},
         {.raw = 450.0,
          .derived = {{"wobble", 11.111}, {"improve", -12.5}, {"decay", 18.75}},
          .detail = "选择反应时：有效 3 试次，中位 450 ms；抢跑剔除 0 次，误选 0 次，漏答 0 次。\n"
                    "轮间波动 11.1%。\n首末轮改进 -12.5%。\n前后段衰减 18.8%。",
          .validity = {.usable = true, .validRounds = 3, .totalRounds = 3},
          .note = "轮间波动 11.1%。 首末轮改进 -12.5%。 前后段衰减 18.8%。"}},

        {"B2 median on a tie rounds to even", Scoring::simpleRT,
         {.roundRTs = {{372, 373}}, .wrong = 1, .anticipations = 2},
         {.raw = 372.5,
          .detail = "简单反应时：有效 2 试次，中位 372 ms；抢跑剔除 2 次，误选 1 次。",
          .validity = {.usable = true, .validRounds = 1, .totalRounds = 1}}},
        {"B2 no round", Scoring::simpleRT,
         {},
         {.raw = kNaN,
          .detail = "简单反应时：有效 0 试次，中位 nan ms；抢跑剔除 0 次，误选 0 次。",
          .validity = {.usable = false, .validRounds = 0, .totalRounds = 1}}},

        {"H2 slower under interference", Scoring::interference,
         {.roundRTs = {{400}, {460}}},
         {.raw = 15.0, .detail = "干扰前后 RT 中位差 15.0%。",
          .validity = {.usable = true, .validRounds = 2, .totalRounds = 2}}},
        {"H2 faster under interference counts without sign", Scoring::interference,
         {.roundRTs = {{450, 470}, {390, 400, 410}}},
         {.raw = 13.043, .detail = "干扰前后 RT 中位差 13.0%。",
          .validity = {.usable = true, .validRounds = 2, .totalRounds = 2}}},
        {"H2 one round", Scoring::interference,
         {.roundRTs = {{400, 420}}},
         {.raw = 0.0, .detail = "干扰前后 RT 中位差 0.0%。",
          .validity = {.usable = false, .validRounds = 1, .totalRounds = 2}}},
        {"H2 no round", Scoring::interference,
         {},
         {.raw = 0.0, .detail = "干扰前后 RT 中位差 0.0%。",
          .validity = {.usable = false, .validRounds = 0, .totalRounds = 2}}},

        {"M1 18 of 20 is usable", Scoring::audioCue,
         {.roundRTs = {std::vector<double>(18, 500.0)}, .correct = 15, .wrong = 3, .anticipations = 1, .totalTrials = 20},
         {.raw = 500.0,
          .derived = {{"accuracy", 75.0}, {"anticipations", 1}},
          .detail = "听觉方位：有效 18 试次，中位 500 ms；方位正确率 75%；抢跑 1 次，误判 / 漏答 3 次。",
          .validity = {.usable = true, .validRounds = 18, .totalRounds = 20},
          .note = "刺激音为本机模型产物。"}},
        {"M1 17 of 20 is not", Scoring::audioCue,
         {.roundRTs = {std::vector<double>(9, 480.0), std::vector<double>(8, 520.0)}, .correct = 17, .totalTrials = 20},
         {.raw = 480.0,
          .derived = {{"accuracy", 85.0}, {"anticipations", 0}},
          .detail = "听觉方位：有效 17 试次，中位 480 ms；方位正确率 85%；抢跑 0 次，误判 / 漏答 0 次。",
          .validity = {.usable = false, .validRounds = 17, .totalRounds = 20},
          .note = "刺激音为本机模型产物。"}},
        {"M1 accuracy on a tie rounds to even", Scoring::audioCue,
         {.roundRTs = {std::vector<double>(8, 600.0)}, .correct = 1, .wrong = 7, .totalTrials = 8},
         {.raw = 600.0,
          .derived = {{"accuracy", 12.5}, {"anticipations", 0}},
          .detail = "听觉方位：有效 8 试次，中位 600 ms；方位正确率 12%；抢跑 0 次，误判 / 漏答 7 次。",
          .validity = {.usable = true, .validRounds = 8, .totalRounds = 8},
          .note = "刺激音为本机模型产物。"}},
        {"M1 nothing presented, nothing answered", Scoring::audioCue,
         {},
         {.raw = kNaN,
          .derived = {{"accuracy", 0}, {"anticipations", 0}},
          .detail = "听觉方位：有效 0 试次，中位 nan ms；方位正确率 0%；抢跑 0 次，误判 / 漏答 0 次。",
          .validity = {.usable = false, .validRounds = 0, .totalRounds = 0},
          .note = "刺激音为本机模型产物。"}},
        {"M1 nothing presented, one answer", Scoring::audioCue,
         {.roundRTs = {{480}}},
         {.raw = 480.0,
          .derived = {{"accuracy", 0}, {"anticipations", 0}},
          .detail = "听觉方位：有效 1 试次，中位 480 ms；方位正确率 0%；抢跑 0 次，误判 / 漏答 0 次。",
          .validity = {.usable = true, .validRounds = 1, .totalRounds = 0},
          .note = "刺激音为本机模型产物。"}},

        {"N1 median on a tie rounds to even", Scoring::bimanual,
         {.roundRTs = {{373}, {374}}, .wrong = 2, .anticipations = 1},
         {.raw = 373.5,
          .detail = "双手协调：有效 2 试次，中位 374 ms；抢跑剔除 1 次，误选 2 次。",
          .validity = {.usable = true, .validRounds = 2, .totalRounds = 2}}},
        {"N1 one round falls short", Scoring::bimanual,
         {.roundRTs = {{410, 430, 420}}},
         {.raw = 420.0,
          .detail = "双手协调：有效 3 试次，中位 420 ms；抢跑剔除 0 次，误选 0 次。",
          .validity = {.usable = false, .validRounds = 1, .totalRounds = 2}}},
    };
    return cases;
}

TEST(ResponseTimeScoring, RulesGiveRawDerivedDetailAndValidity)
{
    expectCases(responseTimeCases());
}

TEST(ResponseTimeScoring, TextsKeepThePointUnderADecimalCommaLocale)
{
    // The locale must be in force before expectCases, because the rules build their text when
    // called. The table holds finished literals, so it doesn't matter whether the other test built
    // it earlier.
    NumericLocaleGuard guard("de_DE.UTF-8");
    // Ends the test if the locale can't be set, since the rows could then pass without a decimal
    // comma having been in force.
    ASSERT_TRUE(guard.active()) << "de_DE.UTF-8 is missing: tools/setup.sh generates it";
    expectCases(responseTimeCases());
}

// The rules count rounds even when a round holds no response; deciding that a not-a-number
// score is unusable is left to the step that turns the score into an outcome.
TEST(ResponseTimeScoring, EmptyRoundsStillCountButGiveNoNumber)
{
    // Three empty lists still give 3 valid of 3 rounds and a usable verdict although raw is NaN.
    // The derived values differ: the wobble rests on round medians that don't exist and becomes
    // NaN, while improvement and decay fall back to 0. H2 needs both medians, so an empty last
    // round leaves no number, unlike a single filled round, which scores 0.0 and is unusable
    // because a round is lacking.
    const std::vector<ScoringCase> cases = {
        {"B1", Scoring::choiceRT,
         {.roundRTs = {{}, {}, {}}},
         {.raw = kNaN,
          .derived = {{"wobble", kNaN}, {"improve", 0}, {"decay", 0}},
          .detail = "选择反应时：有效 0 试次，中位 nan ms；抢跑剔除 0 次，误选 0 次，漏答 0 次。\n"
                    "轮间波动 nan%。\n首末轮改进 0.0%。\n前后段衰减 0.0%。",
          .validity = {.usable = true, .validRounds = 3, .totalRounds = 3},
          .note = "轮间波动 nan%。 首末轮改进 0.0%。 前后段衰减 0.0%。"}},
        {"B2", Scoring::simpleRT,
         {.roundRTs = {{}}},
         {.raw = kNaN,
          .detail = "简单反应时：有效 0 试次，中位 nan ms；抢跑剔除 0 次，误选 0 次。",
          .validity = {.usable = true, .validRounds = 1, .totalRounds = 1}}},
        {"N1", Scoring::bimanual,
         {.roundRTs = {{}, {}}},
         {.raw = kNaN,
          .detail = "双手协调：有效 0 试次，中位 nan ms；抢跑剔除 0 次，误选 0 次。",
          .validity = {.usable = true, .validRounds = 2, .totalRounds = 2}}},
        {"H2 empty last round", Scoring::interference,
         {.roundRTs = {{400}, {}}},
         {.raw = kNaN, .detail = "干扰前后 RT 中位差 nan%。",
          .validity = {.usable = true, .validRounds = 2, .totalRounds = 2}}},
    };
    expectCases(cases);
}

// A disturbed round measured against no clean round must not read as "no slowdown at all".
TEST(ResponseTimeScoring, InterferenceWithoutACleanRoundHasNoNumber)
{
    // The first round's median is the divisor, so without it there is no ratio even though the
    // second round has a median of 410. A lone empty round gives NaN too, where no round at all or
    // one filled round gives 0.0. Validity follows the number of round lists: two are usable, one
    // is not.
    const std::vector<ScoringCase> cases = {
        {"empty first round", Scoring::interference,
         {.roundRTs = {{}, {400, 420}}},
         {.raw = kNaN, .detail = "干扰前后 RT 中位差 nan%。",
          .validity = {.usable = true, .validRounds = 2, .totalRounds = 2}}},
        {"one empty round", Scoring::interference,
         {.roundRTs = {{}}},
         {.raw = kNaN, .detail = "干扰前后 RT 中位差 nan%。",
          .validity = {.usable = false, .validRounds = 1, .totalRounds = 2}}},
    };
    // A NaN expectation is not met by 0.0, so a rule that fell back to zero on these rows would
    // fail here.
    expectCases(cases);
}

} // namespace scoringrt_test
