/*
 * Runs rows of recorded trial data through the deviation, hit-rate and false-alarm scoring rules
 * and compares the whole computed score, text included. Small helpers build filler round lists and
 * validity verdicts, and one function-local table holds the rows. Two tests walk that table, first
 * in the locale the process already has and then with a comma-decimal locale active, so a rule
 * whose text follows the locale fails the second. The expected texts are literals and don't move
 * with the locale.
 */
#include "localeguard.h"
#include "scoring.h"
#include "scoringcheck.h"

#include <gtest/gtest.h>

namespace scoringaccuracy_test {

// The braces in `{500}` matter: parentheses would give each round 500 zeros instead of the single
// value 500. The count must not be negative, because the cast would turn it into a huge size.
std::vector<std::vector<double>> rounds(int count)
{
    return std::vector<std::vector<double>>(static_cast<size_t>(count), std::vector<double>{500});
}

std::vector<double> times(int count)
{
    return std::vector<double>(static_cast<size_t>(count), 20.0);
}

// Leaves `reasons` at its default. The valid count may exceed the total, as in the E1 row that
// expects 2 valid of 1.
ValidityVerdict verdict(bool usable, int valid, int total)
{
    return {.usable = usable, .validRounds = valid, .totalRounds = total};
}

// The rows fix the arithmetic at its edges. C1 averages 10, 24, 30 and 40 to 26.0, and two of the
// four lie beyond 24, giving 50%. C2 and J1 use the sample standard deviation: the eight C2 values
// have mean 5 and squared deviations summing to 32, so sqrt(32 / 7) = 2.138. J1 pools the taps of
// all rounds. D1 takes false alarms off the hits before dividing, (10 - 3) / 12 = 58.333%, and
// stops at zero when they outnumber the hits.
const std::vector<ScoringCase>& accuracyCases()
{
    // Static, so the returned reference stays valid for both tests. A row without `.raw` expects
    // no value at all, which differs from expecting 0.0. With no answers the hit-rate rows expect
    // a denominator of 1, so the rate is 0.0% and not a division by zero. Short rows fill the two
    // round lists unequally: F1 with three roundRTs and two roundTimes expects 2 valid of 3, so
    // counting the wrong list would show.
    static const std::vector<ScoringCase> cases = {
        {"C1 24 points is on target", Scoring::pursuit,
         {.deviations = {10, 24, 30, 40}},
         {.raw = 26.0, .derived = {{"offPct", 50.0}},
          .detail = "共 4 帧，平均偏差 26.0 px；脱靶占比 50.0%。", .validity = verdict(true, 1, 1)}},
        {"C1 no sample", Scoring::pursuit,
         {},
         {.raw = 0.0, .derived = {{"offPct", 0.0}},
          .detail = "共 0 帧，平均偏差 0.0 px；脱靶占比 0.0%。", .validity = verdict(false, 0, 1)}},

        // A spread needs two values: below that there is no raw value, where the standard
        // deviation alone would give the best grade.
        {"C2 one sample", Scoring::trajectory,
         {.deviations = {12}},
         {.detail = "共 1 帧，轨迹抖动 — px。", .validity = verdict(false, 0, 1)}},
        {"C2 two samples", Scoring::trajectory,
         {.deviations = {12, 12}},
         {.raw = 0.0, .detail = "共 2 帧，轨迹抖动 0.0 px。", .validity = verdict(true, 1, 1)}},
        {"C2 eight samples", Scoring::trajectory,
         {.deviations = {2, 4, 4, 4, 5, 5, 7, 9}},
         {.raw = 2.138, .detail = "共 8 帧，轨迹抖动 2.1 px。", .validity = verdict(true, 1, 1)}},
        {"C2 no sample", Scoring::trajectory,
         {},
         {.detail = "共 0 帧，轨迹抖动 — px。", .validity = verdict(false, 0, 1)}},

        {"J1 deviations across rounds", Scoring::rhythmSync,
         {.roundRTs = {{20, 40}, {30}}},
         {.raw = 10.0, .detail = "共 3 试次，时间偏差 SD 10.0 ms。", .validity = verdict(true, 2, 2)}},
        {"J1 one round", Scoring::rhythmSync,
         {.roundRTs = {{20, 40}}},
         {.raw = 14.142, .detail = "共 2 试次，时间偏差 SD 14.1 ms。", .validity = verdict(false, 1, 2)}},
        {"J1 two rounds without a tap", Scoring::rhythmSync,
         {.roundRTs = {{}, {}}},
         {.detail = "共 0 试次，时间偏差 SD — ms。", .validity = verdict(false, 0, 2)}},
        {"J1 one tap in two rounds", Scoring::rhythmSync,
         {.roundRTs = {{}, {25}}},
         {.detail = "共 1 试次，时间偏差 SD — ms。", .validity = verdict(false, 0, 2)}},
        {"J1 one tap in each round", Scoring::rhythmSync,
         {.roundRTs = {{-25}, {-25}}},
         {.raw = 0.0, .detail = "共 2 试次，时间偏差 SD 0.0 ms。", .validity = verdict(true, 2, 2)}},

        {"D1 false alarms deducted", Scoring::mot,
         {.hits = 10, .falseAlarms = 3, .totalTrials = 12},
         {.raw = 58.333, .derived = {{"hits", 10}, {"falseAlarms", 3}},
          .detail = "四组合计命中 10 / 12，虚报 3，扣除虚报后 58.3%。", .validity = verdict(true, 1, 1)}},
        {"D1 more false alarms than hits", Scoring::mot,
         {.hits = 2, .falseAlarms = 5, .totalTrials = 12},
         {.raw = 0.0, .derived = {{"hits", 2}, {"falseAlarms", 5}},
          .detail = "四组合计命中 2 / 12，虚报 5，扣除虚报后 0.0%。", .validity = verdict(true, 1, 1)}},
        {"D1 eleven trials", Scoring::mot,
         {.hits = 12, .totalTrials = 11},
         {.raw = 100.0, .derived = {{"hits", 12}, {"falseAlarms", 0}},
          .detail = "四组合计命中 12 / 12，虚报 0，扣除虚报后 100.0%。", .validity = verdict(false, 0, 1)}},

        {"E1 false-alarm rate", Scoring::goNoGo,
         {.roundRTs = rounds(1), .falseAlarms = 2, .totalTrials = 16},
         {.raw = 12.5, .detail = "共 16 试次，NO-GO 虚报 2 次，虚报率 12.5%。", .validity = verdict(true, 1, 1)}},
        {"E1 rate on a tie rounds to even", Scoring::goNoGo,
         {.roundRTs = rounds(2), .falseAlarms = 1, .totalTrials = 16},
         {.raw = 6.25, .detail = "共 16 试次，NO-GO 虚报 1 次，虚报率 6.2%。", .validity = verdict(true, 2, 1)}},
        {"E1 nothing presented", Scoring::goNoGo,
         {},
         {.raw = 0.0, .detail = "共 1 试次，NO-GO 虚报 0 次，虚报率 0.0%。", .validity = verdict(false, 0, 1)}},

        // Each hit-rate subject: its own round list filled to its total, then one round short.
        {"D2 two rounds", Scoring::dualTask,
         {.roundRTs = rounds(2), .correct = 12, .wrong = 4},
         {.raw = 75.0, .detail = "双任务：正确 12 / 16，命中率 75.0%。", .validity = verdict(true, 2, 2)}},
        {"D2 one round", Scoring::dualTask,
         {.roundRTs = rounds(1), .roundTimes = times(2), .correct = 6, .wrong = 2},
         {.raw = 75.0, .detail = "双任务：正确 6 / 8，命中率 75.0%。", .validity = verdict(false, 1, 2)}},
        {"E2 two rounds, rate on a tie", Scoring::speedAccuracy,
         {.roundRTs = rounds(2), .correct = 1, .wrong = 15},
         {.raw = 6.25, .detail = "速度-准确率：正确 1 / 16，命中率 6.2%。", .validity = verdict(true, 2, 2)}},
        {"E2 one round, no answer", Scoring::speedAccuracy,
         {.roundRTs = rounds(1), .roundTimes = times(2)},
         {.raw = 0.0, .detail = "速度-准确率：正确 0 / 1，命中率 0.0%。", .validity = verdict(false, 1, 2)}},
        {"F1 three rounds", Scoring::spatialMemory,
         {.roundTimes = times(3), .correct = 2, .wrong = 1},
         {.raw = 66.667, .detail = "空间序列记忆：正确 2 / 3，命中率 66.7%。", .validity = verdict(true, 3, 3)}},
        {"F1 two rounds, no answer", Scoring::spatialMemory,
         {.roundRTs = rounds(3), .roundTimes = times(2)},
         {.raw = 0.0, .detail = "空间序列记忆：正确 0 / 1，命中率 0.0%。", .validity = verdict(false, 2, 3)}},
        {"F2 two rounds", Scoring::boardRecall,
         {.roundTimes = times(2), .correct = 9, .wrong = 1},
         {.raw = 90.0, .detail = "局面复现：正确 9 / 10，命中率 90.0%。", .validity = verdict(true, 2, 2)}},
        {"F2 one round, no answer", Scoring::boardRecall,
         {.roundRTs = rounds(2), .roundTimes = times(1)},
         {.raw = 0.0, .detail = "局面复现：正确 0 / 1，命中率 0.0%。", .validity = verdict(false, 1, 2)}},
        {"G1 two rounds", Scoring::sequenceLearning,
         {.roundRTs = rounds(2), .correct = 20},
         {.raw = 100.0, .detail = "序列学习：正确 20 / 20，命中率 100.0%。", .validity = verdict(true, 2, 2)}},
        {"G1 one round, no answer", Scoring::sequenceLearning,
         {.roundRTs = rounds(1), .roundTimes = times(2)},
         {.raw = 0.0, .detail = "序列学习：正确 0 / 1，命中率 0.0%。", .validity = verdict(false, 1, 2)}},
        {"L1 three rounds", Scoring::mentalRotation,
         {.roundTimes = times(3), .correct = 7, .wrong = 5},
         {.raw = 58.333, .detail = "心理旋转：正确 7 / 12，命中率 58.3%。", .validity = verdict(true, 3, 3)}},
        {"L1 two rounds, no answer", Scoring::mentalRotation,
         {.roundRTs = rounds(3), .roundTimes = times(2)},
         {.raw = 0.0, .detail = "心理旋转：正确 0 / 1，命中率 0.0%。", .validity = verdict(false, 2, 3)}},
    };
    return cases;
}

TEST(AccuracyScoring, RulesGiveRawDerivedDetailAndValidity)
{
    expectCases(accuracyCases());
}

TEST(AccuracyScoring, TextsKeepThePointUnderADecimalCommaLocale)
{
    // The guard needs a name to live until the end of the test; an unnamed temporary would be gone
    // before the rules run.
    NumericLocaleGuard guard("de_DE.UTF-8");
    // Without this stop the rows would run under the previous locale and pass without having met a
    // decimal comma.
    ASSERT_TRUE(guard.active()) << "de_DE.UTF-8 is missing: tools/setup.sh generates it";
    expectCases(accuracyCases());
}

} // namespace scoringaccuracy_test
