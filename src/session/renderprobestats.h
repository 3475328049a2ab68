// The render-latency probe's statistics lines, from latencies and frame intervals in milliseconds.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace RenderProbeStats {

// label + " n=… mean=… p50=… p95=… max=… ms"; none for an empty list. p50 is the upper middle
// value for an even count, p95 the value at ⌊0.95 n⌋.
std::optional<std::string> latencyLine(const std::string& label, const std::vector<double>& latenciesMs);

// label + " frames=… mean=… max=… drop>25ms=…"; none without intervals. A drop is strictly
// longer than 25 ms.
std::optional<std::string> frameLine(const std::string& label, const std::vector<double>& intervalsMs);

// "light #01 submit=123.456 latency=16.70ms" without the tag.
std::string sampleLine(const std::string& sampleLabel, int number, double submittedAt, double latencyMs);

// With 4 cells the arrows ← ↑ → ↓, otherwise the cell's number from 1.
std::string cellLabel(int index, int cellCount);

} // namespace RenderProbeStats
