/*
 * Scores the subjects measured by hits, false alarms, deviation or timing spread, each from one
 * recording. Each function computes a raw value, a detail text and a validity, and the last is
 * worked out apart from the value: an empty recording may still yield a number, with a completion
 * count of 0 beside it. Five subjects share hitRate() and differ in their text, in where their
 * rounds are counted and in how many are expected.
 */
#include "scoring.h"
#include "scoringsteps.h"

#include <algorithm>

using namespace ScoringSteps;

namespace {

// A pointer more than this far from the target, in points, is off target.
constexpr double kOnTargetPoints = 24;
// Four bouts of three targets.
constexpr int kMotTargets = 12;

// A count over a total raised to at least 1, in percent.
double rate(int part, int total)
{
    // The casts come before the division, so 3 of 4 gives 75 and not 0. An empty total divides by
    // 1 and gives 0 instead of not-a-number.
    return static_cast<double>(part) / static_cast<double>(std::max(total, 1)) * 100.0;
}

// One deviation sample is enough to complete the subject; the number of samples is not weighed.
ValidityVerdict anySample(const TrialData& data)
{
    return ValidityVerdict::fromCompletion(data.deviations.empty() ? 0 : 1, 1);
}

// The divisor is correct plus wrong, not totalTrials: 18 correct and 2 wrong give 90%. With no
// answers the text reads 0 / 1. The rounds and total arguments affect the validity only.
ComputedScore hitRate(const TrialData& data, const char* prefix, int rounds, int total)
{
    const int answered = std::max(data.correct + data.wrong, 1);
    const double raw = rate(data.correct, answered);

    ComputedScore score;
    score.raw = raw;
    score.detail = prefix + count(data.correct) + " / " + count(answered) + "，命中率 " + fixed(raw, 1) + "%。";
    score.validity = ValidityVerdict::fromCompletion(rounds, total);
    return score;
}

} // namespace

namespace Scoring {

ComputedScore pursuit(const TrialData& data)
{
    const std::vector<double>& deviations = data.deviations;
    const int n = size(deviations);
    double sum = 0;
    int off = 0;
    for (double d : deviations) {
        sum += d;
        // A sample at exactly 24 points is still on target.
        if (d > kOnTargetPoints)
            ++off;
    }
    // No samples gives 0, the same number as a perfect trace; anySample() tells the two apart by
    // reporting 0 of 1.
    const double raw = n > 0 ? sum / n : 0.0;
    const double offPct = n > 0 ? static_cast<double>(off) / n * 100.0 : 0.0;

    ComputedScore score;
    score.raw = raw;
    score.derived = {{"offPct", offPct}};
    score.detail = "共 " + count(n) + " 帧，平均偏差 " + fixed(raw, 1) + " px；脱靶占比 " + fixed(offPct, 1) + "%。";
    score.validity = anySample(data);
    return score;
}

ComputedScore trajectory(const TrialData& data)
{
    const int n = size(data.deviations);

    ComputedScore score;
    score.raw = TaskStat::sdNoneBelowTwo(data.deviations);
    score.detail = "共 " + count(n) + " 帧，轨迹抖动 " + fixedOrDash(score.raw, 1) + " px。";
    // The validity follows the raw value, so a recording too short for a standard deviation counts
    // as 0 of 1.
    score.validity = ValidityVerdict::fromCompletion(score.raw ? 1 : 0, 1);
    return score;
}

ComputedScore rhythmSync(const TrialData& data)
{
    // The spread is taken over the responses, so a constant lag costs nothing: 30, 30 and 30 ms
    // give an SD of 0.
    const std::vector<double> all = allResponses(data);

    ComputedScore score;
    score.raw = TaskStat::sdNoneBelowTwo(all);
    score.detail = "共 " + count(size(all)) + " 试次，时间偏差 SD " + fixedOrDash(score.raw, 1) + " ms。";
    // Rounds holding fewer than two taps between them measured no timing at all.
    score.validity = ValidityVerdict::fromCompletion(score.raw ? size(data.roundRTs) : 0, 2);
    return score;
}

ComputedScore mot(const TrialData& data)
{
    // False alarms cancel hits: 10 hits and 2 false alarms leave 8 of 12, or 66.7%. The floor at 0
    // keeps 3 hits and 5 false alarms from going negative.
    const double raw = static_cast<double>(std::max(0, data.hits - data.falseAlarms)) / kMotTargets * 100.0;

    ComputedScore score;
    score.raw = raw;
    score.derived = {{"hits", data.hits}, {"falseAlarms", data.falseAlarms}};
    score.detail = "四组合计命中 " + count(data.hits) + " / 12，虚报 " + count(data.falseAlarms) + "，扣除虚报后 "
        + fixed(raw, 1) + "%。";
    // All or nothing: 11 trials count as 0 of 1, with no partial credit.
    score.validity = ValidityVerdict::fromCompletion(data.totalTrials >= kMotTargets ? 1 : 0, 1);
    return score;
}

ComputedScore goNoGo(const TrialData& data)
{
    // Raised to at least 1 here so that the printed trial count and the rate use the same divisor.
    // It covers all trials, not just the NO-GO ones: 3 false alarms in 60 trials give 5%.
    const int trials = std::max(data.totalTrials, 1);
    const double raw = rate(data.falseAlarms, trials);

    ComputedScore score;
    score.raw = raw;
    score.detail = "共 " + count(trials) + " 试次，NO-GO 虚报 " + count(data.falseAlarms) + " 次，虚报率 "
        + fixed(raw, 1) + "%。";
    score.validity = ValidityVerdict::fromCompletion(size(data.roundRTs), 1);
    return score;
}

ComputedScore dualTask(const TrialData& data)
{
    return hitRate(data, "双任务：正确 ", size(data.roundRTs), 2);
}

ComputedScore speedAccuracy(const TrialData& data)
{
    return hitRate(data, "速度-准确率：正确 ", size(data.roundRTs), 2);
}

// Rounds are counted from roundTimes here, not from roundRTs as in the two functions above, so a
// recording that fills only roundRTs would count as no rounds.
ComputedScore spatialMemory(const TrialData& data)
{
    return hitRate(data, "空间序列记忆：正确 ", size(data.roundTimes), 3);
}

ComputedScore boardRecall(const TrialData& data)
{
    return hitRate(data, "局面复现：正确 ", size(data.roundTimes), 2);
}

ComputedScore sequenceLearning(const TrialData& data)
{
    return hitRate(data, "序列学习：正确 ", size(data.roundRTs), 2);
}

ComputedScore mentalRotation(const TrialData& data)
{
    return hitRate(data, "心理旋转：正确 ", size(data.roundTimes), 3);
}

} // namespace Scoring
