// When a press happened: the input event's own timestamp where the platform stamps it on the
// monotonic clock, else the clock read as the press arrives.
#pragma once

#include "clock.h"

#include <cstdint>
#include <optional>

namespace PressTime {

// The oldest event the event loop is taken to have held; an older stamp is on another clock.
inline constexpr double kMaxEventAgeSeconds = 1.0;
// Platform timestamps are whole milliseconds, truncated: the press lies within the next one.
inline constexpr double kResolutionSeconds = 0.001;

// The uptime of an event stamped eventMs, judged against now. Platforms stamp in milliseconds
// of the monotonic clock, some in only 32 bits (X servers wrap after 49.7 days), so only the
// stamp's age modulo 2^32 counts. None when the stamp cannot be on this clock: in the future, or
// older than kMaxEventAgeSeconds. The result is the middle of the stamp's millisecond, never
// later than now.
std::optional<double> eventUptime(std::uint64_t eventMs, double now);

// The uptime of a press: from eventMs when plausible, else now. A negative eventMs means the
// press has no timestamp of its own (an accessibility action, a synthesised tap).
double of(double eventMs, const Clock& clock);

} // namespace PressTime
