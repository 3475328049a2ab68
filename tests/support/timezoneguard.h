// Sets the process's time zone (TZ) for one test and restores it afterwards.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class TimeZoneGuard {
public:
    // A POSIX zone such as "UTC0" or "CST-8".
    explicit TimeZoneGuard(const char* zone)
    {
        if (const char* saved = std::getenv("TZ"))
            m_previous = saved;
        set(zone);
    }
    ~TimeZoneGuard()
    {
        if (m_previous)
            setenv("TZ", m_previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TimeZoneGuard(const TimeZoneGuard&) = delete;
    TimeZoneGuard& operator=(const TimeZoneGuard&) = delete;

    void set(const char* zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::optional<std::string> m_previous;
};
