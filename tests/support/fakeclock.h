// A clock the test moves by hand.
#pragma once

#include "clock.h"

class FakeClock final : public Clock {
public:
    explicit FakeClock(double start = 100.0) : m_now(start) {}
    double now() const override { return m_now; }
    void set(double seconds) { m_now = seconds; }
    void advance(double seconds) { m_now += seconds; }

private:
    double m_now;
};
