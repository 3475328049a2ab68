// Wall-clock dates as the stored files carry them: seconds since 2001-01-01 00:00:00 UTC.
#pragma once

#include <string>

struct Date {
    // Seconds since 2001-01-01 00:00:00 UTC (the reference date).
    double sinceReference = 0;

    static Date now();
    static Date fromUnixSeconds(double unixSeconds);
    double unixSeconds() const;

    // Fields of a fixed pattern in the device's current time zone: yy yyyy MM dd HH mm ss.
    // Other characters are copied as they are.
    std::string localText(const std::string& pattern) const;
    // ISO 8601 in UTC with seconds, as "2026-12-15T19:30:57Z".
    std::string isoUtcText() const;

    friend bool operator==(const Date&, const Date&) = default;
};

// Seconds between 1970-01-01 and 2001-01-01 (UTC).
inline constexpr double kReferenceDateUnixSeconds = 978307200.0;
