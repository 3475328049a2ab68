#include "date.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>

Date Date::now()
{
    using namespace std::chrono;
    const double unix = duration<double>(system_clock::now().time_since_epoch()).count();
    return fromUnixSeconds(unix);
}

Date Date::fromUnixSeconds(double unixSeconds)
{
    return Date{unixSeconds - kReferenceDateUnixSeconds};
}

double Date::unixSeconds() const
{
    return sinceReference + kReferenceDateUnixSeconds;
}

bool Date::isClockReading() const
{
    // Also false for a value that is not a number.
    const double unix = unixSeconds();
    return unix >= kEarliestClockUnixSeconds && unix < kEndOfClockUnixSeconds;
}

namespace {

static_assert(sizeof(std::time_t) >= 8, "the clock's dates need a 64-bit time_t");

// The fields of the date, or nothing for a date no clock can give: only a date a clock can give
// reaches the conversion to time_t, which is undefined for a value outside its range.
std::optional<std::tm> brokenDown(const Date& date, bool utc)
{
    if (!date.isClockReading())
        return std::nullopt;
    const std::time_t t = static_cast<std::time_t>(std::floor(date.unixSeconds()));
    std::tm tm{};
    if (!(utc ? gmtime_r(&t, &tm) : localtime_r(&t, &tm)))
        return std::nullopt;
    return tm;
}

// Every field zero, as the texts of a date no clock can give show it.
std::tm zeroFields()
{
    std::tm tm{};
    tm.tm_year = -1900;
    tm.tm_mon = -1;
    return tm;
}

void appendNumber(std::string& out, int value, int width)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    out += buf;
}

} // namespace

std::string Date::localText(const std::string& pattern) const
{
    const std::tm tm = brokenDown(*this, false).value_or(zeroFields());
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        auto starts = [&](const char* token) { return pattern.compare(i, std::char_traits<char>::length(token), token) == 0; };
        if (starts("yyyy")) { appendNumber(out, tm.tm_year + 1900, 4); i += 4; }
        else if (starts("yy")) { appendNumber(out, (tm.tm_year + 1900) % 100, 2); i += 2; }
        else if (starts("MM")) { appendNumber(out, tm.tm_mon + 1, 2); i += 2; }
        else if (starts("dd")) { appendNumber(out, tm.tm_mday, 2); i += 2; }
        else if (starts("HH")) { appendNumber(out, tm.tm_hour, 2); i += 2; }
        else if (starts("mm")) { appendNumber(out, tm.tm_min, 2); i += 2; }
        else if (starts("ss")) { appendNumber(out, tm.tm_sec, 2); i += 2; }
        else { out += pattern[i]; ++i; }
    }
    return out;
}

std::string Date::isoUtcText() const
{
    const std::tm tm = brokenDown(*this, true).value_or(zeroFields());
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}
