// Wall-clock dates as the stored files carry them: seconds since 2001-01-01 00:00:00 UTC.
#pragma once

#include <string>

struct Date {
    // Seconds since 2001-01-01 00:00:00 UTC (the reference date).
    double sinceReference = 0;

    static Date now();
    static Date fromUnixSeconds(double unixSeconds);
    double unixSeconds() const;

    // Whether a clock can give this date: from 1970-01-01 00:00:00 UTC up to the end of the year
    // 9999. A date read from a file outside them makes that file or row unreadable.
    bool isClockReading() const;

    // Fields of a fixed pattern in the device's current time zone: yy yyyy MM dd HH mm ss.
    // Other characters are copied as they are. A date no clock can give has every field as zeros
    // of its width, "0000-00-00 00:00:00".
    std::string localText(const std::string& pattern) const;
    // ISO 8601 in UTC with seconds, as "2026-12-15T19:30:57Z"; "0000-00-00T00:00:00Z" for a date
    // no clock can give.
    std::string isoUtcText() const;

    friend bool operator==(const Date&, const Date&) = default;
};

// Seconds between 1970-01-01 and 2001-01-01 (UTC).
inline constexpr double kReferenceDateUnixSeconds = 978307200.0;

// The dates a clock can give, in Unix seconds: the first one, and the first one after them
// (10000-01-01 00:00:00 UTC). Every second between them has a time_t and a QDateTime.
inline constexpr double kEarliestClockUnixSeconds = 0.0;
inline constexpr double kEndOfClockUnixSeconds = 253402300800.0;
