/*
 * Records the timing of trials and computes the statistics that scoring draws on. tick() and
 * setRenderLatency() leave state in the TrialData which the next stamp() writes out and clears, so
 * both have to come before the stamp they describe. The statistics keep no state and leave their
 * input unchanged.
 */
#include "trialdata.h"

#include "eventbus.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::string_view trialKindName(const TrialKind& k)
{
    static constexpr std::string_view kNames[] = {
        "grid", "reaction", "tracking", "dotSelect", "audioPan", "sequence", "board", "pattern",
        "rotation", "rhythm", "bimanual", "dualTask", "interference", "sat", "derived",
    };
    // Names are picked by the variant's index, so their order must follow TrialKind's; this line
    // checks the count alone.
    static_assert(std::size(kNames) == std::variant_size_v<TrialKind>);
    return kNames[k.index()];
}

void TrialData::tick(double now, double interval)
{
    // With an interval of 0.016 s the limit is 0.04 s. The flag survives later on-time ticks until
    // stamp() clears it.
    if (lastTickUptime > 0 && now - lastTickUptime > 2.5 * interval)
        frameDropObserved = true;
    lastTickUptime = now;
}

void TrialData::setRenderLatency(double ms)
{
    pendingRenderLatencyMs = ms;
}

void TrialData::stamp(double onset, double response, std::optional<bool> isCorrect, int round,
                      std::optional<double> rtMs)
{
    TrialStamp s;
    s.onsetUptime = onset;
    s.responseUptime = response;
    s.correct = isCorrect;
    s.round = round;
    s.frameDrop = frameDropObserved;
    static const std::string kFrameAligned = "frameAligned";
    static const std::string kSubmit = "submit";
    s.onsetBasis = pendingRenderLatencyMs ? kFrameAligned : kSubmit;
    s.renderLatencyMs = pendingRenderLatencyMs;
    s.rtMs = rtMs;
    stamps.push_back(std::move(s));
    trialRTs.push_back(rtMs);
    // lastTickUptime stays, so a gap that spans this call is seen by the next tick and marks the
    // following stamp.
    pendingRenderLatencyMs.reset();
    frameDropObserved = false;
    if (feedback)
        feedback->notify(isCorrect);
}

namespace TaskStat {

// Sorts a copy; the values must hold no NaN, which would break the ordering std::sort needs. {4,
// 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double median(const std::vector<double>& values)
{
    if (values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    if (n % 2 == 1)
        return sorted[n / 2];
    return (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
}

std::optional<double> sdNoneBelowTwo(const std::vector<double>& values)
{
    const size_t n = values.size();
    if (n < 2)
        return std::nullopt;
    double sum = 0;
    for (double v : values)
        sum += v;
    const double mean = sum / static_cast<double>(n);
    double squares = 0;
    for (double v : values)
        squares += (v - mean) * (v - mean);
    // For {2, 4, 6} the mean is 4 and the squares sum to 8, so the result is √(8 / 2) = 2, and
    // cv() gives 50.
    return std::sqrt(squares / static_cast<double>(n - 1));
}

double sd(const std::vector<double>& values)
{
    return sdNoneBelowTwo(values).value_or(0.0);
}

double cv(const std::vector<double>& values)
{
    if (values.empty())
        return 0;
    double sum = 0;
    for (double v : values)
        sum += v;
    const double mean = sum / static_cast<double>(values.size());
    if (mean == 0)
        return 0;
    return sd(values) / mean * 100.0;
}

} // namespace TaskStat
