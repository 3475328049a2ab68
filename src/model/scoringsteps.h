// Steps shared by the scoring rules; internal to the rules' sources.
#pragma once

#include "format.h"
#include "trialdata.h"

#include <optional>
#include <string>
#include <vector>

namespace ScoringSteps {

// The inner lists of roundRTs joined in round order.
inline std::vector<double> allResponses(const TrialData& data)
{
    std::vector<double> all;
    for (const std::vector<double>& round : data.roundRTs)
        all.insert(all.end(), round.begin(), round.end());
    return all;
}

// Counts go into texts in plain decimal, without grouping.
inline std::string count(long long value)
{
    return std::to_string(value);
}

// A raw value in a detail text with the given decimals, or "—" where there is none.
inline std::string fixedOrDash(const std::optional<double>& value, int decimals)
{
    return value ? fixed(*value, decimals) : std::string("—");
}

inline int size(const std::vector<double>& values)
{
    return static_cast<int>(values.size());
}

inline int size(const std::vector<std::vector<double>>& rounds)
{
    return static_cast<int>(rounds.size());
}

} // namespace ScoringSteps
