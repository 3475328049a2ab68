#include "presstime.h"

#include <algorithm>
#include <cmath>

namespace PressTime {

std::optional<double> eventUptime(std::uint64_t eventMs, double now)
{
    if (!(now >= 0) || !std::isfinite(now))
        return std::nullopt;
    const auto nowMs = static_cast<std::uint64_t>(std::floor(now * 1000.0));
    // Unsigned 32-bit difference: a stamp from the future wraps to a huge age and is refused.
    const std::uint32_t ageMs = static_cast<std::uint32_t>(nowMs) - static_cast<std::uint32_t>(eventMs);
    if (ageMs > static_cast<std::uint32_t>(kMaxEventAgeSeconds * 1000.0) || ageMs > nowMs)
        return std::nullopt;
    const double at = static_cast<double>(nowMs - ageMs) / 1000.0 + kResolutionSeconds / 2.0;
    return std::min(at, now);
}

double of(double eventMs, const Clock& clock)
{
    const double now = clock.now();
    if (!(eventMs >= 0) || !std::isfinite(eventMs))
        return now;
    return eventUptime(static_cast<std::uint64_t>(eventMs), now).value_or(now);
}

} // namespace PressTime
