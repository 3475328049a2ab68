// The one monotonic clock every trial time is read from: system uptime in seconds.
#pragma once

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds on a monotonic clock that starts at boot.
    virtual double now() const = 0;
};

// CLOCK_MONOTONIC, the uptime the rest of the system (input events, frame times) is stamped on.
class SystemClock final : public Clock {
public:
    double now() const override;
};
