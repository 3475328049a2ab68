// Delayed work on the main thread and randomness, behind ports so tests drive them by hand.
#pragma once

#include <QRandomGenerator>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>

// Owns one piece of scheduled work: destroying or cancelling the handle means it never runs.
class ScheduledWork {
public:
    ScheduledWork() = default;
    explicit ScheduledWork(std::shared_ptr<bool> pending) : m_pending(std::move(pending)) {}
    ScheduledWork(ScheduledWork&&) noexcept = default;
    ScheduledWork& operator=(ScheduledWork&& other) noexcept
    {
        if (this != &other) {
            cancel();
            m_pending = std::move(other.m_pending);
        }
        return *this;
    }
    ScheduledWork(const ScheduledWork&) = delete;
    ScheduledWork& operator=(const ScheduledWork&) = delete;
    ~ScheduledWork() { cancel(); }

    void cancel()
    {
        if (m_pending)
            *m_pending = false;
        m_pending.reset();
    }
    // True until the work has run or was cancelled.
    bool pending() const { return m_pending && *m_pending; }

private:
    std::shared_ptr<bool> m_pending;
};

class Scheduler {
public:
    virtual ~Scheduler() = default;
    // Runs work once, on the main thread, delaySeconds from now, unless the handle is gone first.
    [[nodiscard]] virtual ScheduledWork schedule(double delaySeconds, std::function<void()> work) = 0;
};

class Random {
public:
    virtual ~Random() = default;
    // Uniform integer in [low, high].
    virtual int uniformInt(int low, int high) = 0;
    // Uniform real in [low, high).
    virtual double uniformReal(double low, double high) = 0;
    // Uniform real in [low, high], both ends possible.
    virtual double uniformRealClosed(double low, double high) = 0;
};

// std::mt19937 behind the port; its whole state seeded from the system's random source unless a
// seed is given. One 32-bit seed would allow a process only 2^32 sequences, and two devices
// drawing run ids and candidate numbers could repeat one another's.
class SystemRandom final : public Random {
public:
    SystemRandom()
    {
        std::array<std::uint32_t, std::mt19937::state_size> words;
        QRandomGenerator::system()->fillRange(words.data(), words.size());
        std::seed_seq seed(words.begin(), words.end());
        m_engine.seed(seed);
    }
    explicit SystemRandom(unsigned seed) : m_engine(seed) {}
    int uniformInt(int low, int high) override { return std::uniform_int_distribution<int>(low, high)(m_engine); }
    double uniformReal(double low, double high) override
    {
        return std::uniform_real_distribution<double>(low, high)(m_engine);
    }
    double uniformRealClosed(double low, double high) override
    {
        if (!(low < high))
            return low;
        return std::uniform_real_distribution<double>(low, std::nextafter(high, HUGE_VAL))(m_engine);
    }

private:
    std::mt19937 m_engine;
};
