/*
 * Scores the subjects measured by response or completion time, mostly as a median. Completion
 * times come from roundTimes in seconds, and responses from roundRTs in milliseconds, either
 * pooled by allResponses() or reduced to one median per round where rounds are compared. The
 * helpers turn those medians and responses into trend percentages and return 0 where there is no
 * usable base to divide by. Each function is independent and fills raw value, detail text and
 * validity, some adding derived figures or a note.
 */
#include "scoring.h"
#include "scoringsteps.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace ScoringSteps;

namespace {

// Marks a change that could not be measured; it compares false with any line, so
// ScorecardBuilder::judgement() never counts it as reached.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Keeps one entry per round, in round order, even for a round without responses, so front() and
// back() are the first and last rounds.
std::vector<double> roundMedians(const TrialData& data)
{
    std::vector<double> medians;
    medians.reserve(data.roundRTs.size());
    for (const std::vector<double>& round : data.roundRTs)
        medians.push_back(TaskStat::median(round));
    return medians;
}

// Positive when the last round was faster than the first; 0 without a usable first median.
double firstToLastImprovement(const std::vector<double>& medians)
{
    // Written as a negated comparison so that not-a-number is caught along with zero and negative
    // values.
    if (medians.empty() || !(medians.front() > 0))
        return 0;
    // A drop from 500 to 450 ms gives 10, a rise to 550 gives -10, and a single round gives 0.
    return (medians.front() - medians.back()) / medians.front() * 100.0;
}

double meanOrZero(std::vector<double>::const_iterator begin, std::vector<double>::const_iterator end)
{
    if (begin == end)
        return 0;
    double sum = 0;
    for (auto it = begin; it != end; ++it)
        sum += *it;
    return sum / static_cast<double>(end - begin);
}

// The second half takes the odd value out, so one response leaves the first half empty.
double halfDecay(const std::vector<double>& all)
{
    // Integer division places the split: five responses put two in the first half and three in the
    // second.
    const auto middle = all.begin() + static_cast<std::ptrdiff_t>(all.size() / 2);
    const double first = meanOrZero(all.begin(), middle);
    const double second = meanOrZero(middle, all.end());
    if (!(first > 0))
        return 0;
    // The sign is dropped, so 400 to 440 ms and 400 to 360 ms both give 10; a speed-up counts as
    // change just like a slowdown.
    return std::fabs((second - first) / first * 100.0);
}

std::string replaceLineFeeds(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

} // namespace

namespace Scoring {

ComputedScore schulteTable(const TrialData& data)
{
    const std::vector<double>& times = data.roundTimes;
    const double raw = TaskStat::median(times);
    const double wobble = TaskStat::cv(times);
    // For an empty range min_element returns the end iterator, which must not be dereferenced.
    const double best = times.empty() ? 0 : *std::min_element(times.begin(), times.end());
    const double worst = times.empty() ? 0 : *std::max_element(times.begin(), times.end());

    std::string rounds;
    for (size_t i = 0; i < times.size(); ++i) {
        if (i > 0)
            rounds += " / ";
        rounds += fixed(times[i], 2);
    }

    ComputedScore score;
    score.raw = raw;
    // ScorecardBuilder::build() looks for the key "wobble" to fill a row's variance, so renaming
    // it here would silently empty that field.
    score.derived = {{"wobble", wobble}, {"best", best}, {"worst", worst}, {"wrong", data.wrong}};
    score.detail = "三轮 " + rounds + " s；中位 " + fixed(raw, 2) + " s；错点合计 " + count(data.wrong)
        + "；轮间波动 " + fixed(wobble, 1) + "%。";
    score.validity = ValidityVerdict::fromCompletion(size(times), 3);
    return score;
}

ComputedScore visualSearch(const TrialData& data)
{
    // The detail text below spells out "/8" itself and has to change together with this number.
    constexpr int kSearches = 8;
    constexpr int kNeeded = 6;

    std::vector<double> valid;
    for (double t : data.roundTimes) {
        // The first test already drops zero, negative values and not-a-number; isfinite() is there
        // for infinity.
        if (t > 0 && std::isfinite(t))
            valid.push_back(t);
    }
    const int v = size(valid);

    ComputedScore score;
    // Without a valid search the raw value stays empty and the text shows a dash. Otherwise
    // seconds become milliseconds: a median of 1.25 gives 1250.
    if (v >= 1)
        score.raw = TaskStat::median(valid) * 1000.0;
    score.derived = {{"valid", v}, {"wrong", data.wrong}, {"missed", data.missed},
                     {"anticipations", data.anticipations}};
    score.detail = "有效 " + count(v) + "/8，中位 " + fixedOrDash(score.raw, 0)
        + " ms；错点 " + count(data.wrong) + "，超时 " + count(data.missed) + "，过快 "
        + count(data.anticipations) + "。";
    // Six of eight searches, not the usual share of 0.9.
    score.validity = ValidityVerdict{v >= kNeeded, {}, v, kSearches};
    // With five valid searches the raw value is still set, but the verdict is unusable and carries
    // this reason.
    if (v < kNeeded)
        score.validity.reasons.push_back("too_few_valid_searches");
    return score;
}

ComputedScore choiceRT(const TrialData& data)
{
    // The score is the median of the pooled responses, not a median of round medians; the
    // per-round medians serve only the wobble and the improvement.
    const std::vector<double> all = allResponses(data);
    const std::vector<double> medians = roundMedians(data);
    const double raw = TaskStat::median(all);
    const double wobble = TaskStat::cv(medians);
    const double improve = firstToLastImprovement(medians);
    const double decay = halfDecay(all);

    const std::string trend = "轮间波动 " + fixed(wobble, 1) + "%。\n首末轮改进 " + fixed(improve, 1)
        + "%。\n前后段衰减 " + fixed(decay, 1) + "%。";

    ComputedScore score;
    score.raw = raw;
    score.derived = {{"wobble", wobble}, {"improve", improve}, {"decay", decay}};
    // The recording's wrong count is taken to include the missed trials, so they are subtracted
    // here: 5 wrong with 2 missed prints 3 wrong choices and 2 missed.
    score.detail = "选择反应时：有效 " + count(size(all)) + " 试次，中位 " + fixed(raw, 0) + " ms；抢跑剔除 "
        + count(data.anticipations) + " 次，误选 " + count(data.wrong - data.missed) + " 次，漏答 "
        + count(data.missed) + " 次。\n" + trend;
    // The same trend as in the detail text, put on one line for the note.
    score.note = replaceLineFeeds(trend);
    score.validity = ValidityVerdict::fromCompletion(size(data.roundRTs), 3);
    return score;
}

ComputedScore simpleRT(const TrialData& data)
{
    const std::vector<double> all = allResponses(data);
    const double raw = TaskStat::median(all);

    ComputedScore score;
    score.raw = raw;
    score.detail = "简单反应时：有效 " + count(size(all)) + " 试次，中位 " + fixed(raw, 0) + " ms；抢跑剔除 "
        + count(data.anticipations) + " 次，误选 " + count(data.wrong) + " 次。";
    // A single recorded round completes this subject.
    score.validity = ValidityVerdict::fromCompletion(size(data.roundRTs), 1);
    return score;
}

ComputedScore interference(const TrialData& data)
{
    // Only the first and last rounds are compared; any between them do not matter. The size of the
    // change counts, not its direction: 500 to 550 ms and 500 to 450 ms both score 10.
    const std::vector<double> medians = roundMedians(data);
    double raw = 0;
    if (!medians.empty()) {
        const double first = medians.front();
        // Without a clean first round there is nothing to compare against, so no change can be
        // measured; a 0 here would read as the best result.
        if (!std::isfinite(first))
            raw = kNaN;
        else if (first > 0)
            raw = std::fabs((medians.back() - first) / first * 100.0);
    }

    ComputedScore score;
    score.raw = raw;
    score.detail = "干扰前后 RT 中位差 " + fixed(raw, 1) + "%。";
    // With a single round, first and last are the same and the change is 0; the validity then
    // shows just 1 of 2 rounds.
    score.validity = ValidityVerdict::fromCompletion(size(data.roundRTs), 2);
    return score;
}

ComputedScore audioCue(const TrialData& data)
{
    const std::vector<double> all = allResponses(data);
    const double raw = TaskStat::median(all);
    // Measured against all trials, so an unanswered one lowers it just as a wrong one does;
    // without trials it is 0 instead of a division by zero.
    const double accuracy = data.totalTrials >= 1
        ? static_cast<double>(data.correct) / static_cast<double>(data.totalTrials) * 100.0
        : 0.0;

    ComputedScore score;
    score.raw = raw;
    score.derived = {{"accuracy", accuracy}, {"anticipations", data.anticipations}};
    score.detail = "听觉方位：有效 " + count(size(all)) + " 试次，中位 " + fixed(raw, 0) + " ms；方位正确率 "
        + fixed(accuracy, 0) + "%；抢跑 " + count(data.anticipations) + " 次，误判 / 漏答 "
        + count(data.wrong) + " 次。";
    score.note = "刺激音为本机模型产物。";
    // Counts responses against trials, unlike its neighbours, which count rounds: 18 responses in
    // 20 trials are passed as 18 of 20.
    score.validity = ValidityVerdict::fromCompletion(size(all), data.totalTrials);
    return score;
}

ComputedScore bimanual(const TrialData& data)
{
    const std::vector<double> all = allResponses(data);
    const double raw = TaskStat::median(all);

    ComputedScore score;
    score.raw = raw;
    score.detail = "双手协调：有效 " + count(size(all)) + " 试次，中位 " + fixed(raw, 0) + " ms；抢跑剔除 "
        + count(data.anticipations) + " 次，误选 " + count(data.wrong) + " 次。";
    // Scored like simpleRT() but expecting two rounds instead of one.
    score.validity = ValidityVerdict::fromCompletion(size(data.roundRTs), 2);
    return score;
}

} // namespace Scoring
