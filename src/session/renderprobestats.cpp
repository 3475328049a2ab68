/*
 * Formats the probe's measurements as text, keeping no state between calls. The two statistics
 * functions return nothing for an empty list, which also protects the divisions and element
 * accesses that follow, so the caller simply adds no line.
 */
#include "renderprobestats.h"

#include "format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace RenderProbeStats {

std::optional<std::string> latencyLine(const std::string& label, const std::vector<double>& latenciesMs)
{
    if (latenciesMs.empty())
        return std::nullopt;
    const size_t n = latenciesMs.size();
    const double mean = std::accumulate(latenciesMs.begin(), latenciesMs.end(), 0.0) / static_cast<double>(n);
    // Sorts a copy, as the caller's list stays in measuring order.
    std::vector<double> sorted = latenciesMs;
    std::sort(sorted.begin(), sorted.end());
    const double p50 = sorted[n / 2];
    // For 30 values, 0.95 × 30 = 28.5 gives index 28, the 29th smallest, while p50 takes index 15.
    // The cap keeps the index inside the list.
    const auto p95Index = std::min(n - 1, static_cast<size_t>(std::floor(0.95 * static_cast<double>(n))));
    const double p95 = sorted[p95Index];
    return label + " n=" + std::to_string(n) + " mean=" + fixed(mean, 1) + " p50=" + fixed(p50, 1) +
           " p95=" + fixed(p95, 1) + " max=" + fixed(sorted.back(), 1) + " ms";
}

std::optional<std::string> frameLine(const std::string& label, const std::vector<double>& intervalsMs)
{
    if (intervalsMs.empty())
        return std::nullopt;
    const size_t count = intervalsMs.size();
    const double mean = std::accumulate(intervalsMs.begin(), intervalsMs.end(), 0.0) / static_cast<double>(count);
    const double max = *std::max_element(intervalsMs.begin(), intervalsMs.end());
    // An interval of exactly 25.0 ms is not counted, one of 25.1 ms is.
    const auto drops = std::count_if(intervalsMs.begin(), intervalsMs.end(), [](double v) { return v > 25.0; });
    return label + " frames=" + std::to_string(count) + " mean=" + fixed(mean, 1) + " max=" + fixed(max, 1) +
           " drop>25ms=" + std::to_string(drops);
}

std::string sampleLine(const std::string& sampleLabel, int number, double submittedAt, double latencyMs)
{
    char ordinal[16];
    // Pads to two digits, so 7 becomes "07"; larger numbers keep all their digits, and 16 bytes
    // hold any 32-bit int.
    std::snprintf(ordinal, sizeof ordinal, "%02d", number);
    return sampleLabel + " #" + ordinal + " submit=" + fixed(submittedAt, 3) + " latency=" + fixed(latencyMs, 2) + "ms";
}

std::string cellLabel(int index, int cellCount)
{
    if (cellCount == 4) {
        static const char* const kArrows[] = {"←", "↑", "→", "↓"};
        // The remainder of a negative number is negative in C++, so 4 is added before the second
        // one: index -1 gives 3, the last arrow.
        return kArrows[((index % 4) + 4) % 4];
    }
    return std::to_string(index + 1);
}

} // namespace RenderProbeStats
