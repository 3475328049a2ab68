// A bound for a loop that moves the fake clock until a screen gets somewhere: a screen that never
// gets there fails the test as soon as the clock has run the given time, instead of looping until
// CTest's time-out.
#pragma once

#include "clock.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

// Time on the clock within which a screen driven as a candidate drives it gets there: a whole
// subject with its rests, and one stage of a trial (a foreperiod, a rest, a show).
inline constexpr double kWholeSubjectSeconds = 900;
inline constexpr double kStageSeconds = 60;

class ClockBound {
public:
    // seconds: time on the clock, from now, within which the screen must have got there; what: the
    // place it was to reach, for the failure.
    ClockBound(const Clock& clock, double seconds, std::string what)
        : m_clock(clock), m_start(clock.now()), m_seconds(seconds), m_what(std::move(what))
    {
    }

    // True while the clock is within the bound. Past it the test fails, once, and this stays false.
    // A loop that turns without moving the clock ends after as many turns as no screen needs.
    bool within()
    {
        if (!m_failed && m_clock.now() - m_start <= m_seconds && ++m_turns <= kMaxTurns)
            return true;
        if (!m_failed)
            ADD_FAILURE() << "not " << m_what << " after " << m_clock.now() - m_start << " s on the clock and "
                          << m_turns << " turns";
        m_failed = true;
        return false;
    }

private:
    static constexpr long kMaxTurns = 1000000;

    const Clock& m_clock;
    double m_start;
    double m_seconds;
    std::string m_what;
    long m_turns = 0;
    bool m_failed = false;
};
