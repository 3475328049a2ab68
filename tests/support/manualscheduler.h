// A scheduler the test runs by hand against a FakeClock: advance time, due work runs in order.
#pragma once

#include "fakeclock.h"
#include "scheduler.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(FakeClock& clock) : m_clock(clock) {}

    ScheduledWork schedule(double delaySeconds, std::function<void()> work) override
    {
        auto flag = std::make_shared<bool>(true);
        m_items.push_back(Item{m_clock.now() + std::max(0.0, delaySeconds), m_sequence++, flag, std::move(work)});
        return ScheduledWork(flag);
    }

    // Moves the clock forward, running every piece of work that falls due, in time order.
    void advance(double seconds)
    {
        const double target = m_clock.now() + seconds;
        while (true) {
            auto next = nextDue(target);
            if (next == m_items.end())
                break;
            Item item = std::move(*next);
            m_items.erase(next);
            if (item.due > m_clock.now())
                m_clock.set(item.due);
            if (*item.pending) {
                *item.pending = false;
                item.work();
            }
        }
        m_clock.set(target);
    }

    // Work still waiting (cancelled work is not counted).
    size_t pendingCount() const
    {
        return static_cast<size_t>(std::count_if(m_items.begin(), m_items.end(),
                                                 [](const Item& i) { return *i.pending; }));
    }

private:
    struct Item {
        double due;
        long sequence;
        std::shared_ptr<bool> pending;
        std::function<void()> work;
    };

    std::vector<Item>::iterator nextDue(double target)
    {
        auto best = m_items.end();
        for (auto it = m_items.begin(); it != m_items.end(); ++it) {
            if (it->due > target)
                continue;
            if (best == m_items.end() || it->due < best->due ||
                (it->due == best->due && it->sequence < best->sequence))
                best = it;
        }
        return best;
    }

    FakeClock& m_clock;
    std::vector<Item> m_items;
    long m_sequence = 0;
};

// Random numbers the test scripts: a queue of values, then a fallback.
class ScriptedRandom final : public Random {
public:
    std::vector<int> ints;
    std::vector<double> reals;
    // Once the ints run dry: false gives low every time, true walks through the range (so a screen
    // that draws until it has distinct cells gets them).
    bool cycleWhenDry = false;

    int uniformInt(int low, int high) override
    {
        if (ints.empty())
            return cycleWhenDry && high > low ? low + static_cast<int>(m_dry++ % (static_cast<long>(high) - low + 1)) : low;
        int v = ints.front();
        ints.erase(ints.begin());
        return std::clamp(v, low, high);
    }
    double uniformReal(double low, double high) override
    {
        if (reals.empty())
            return low;
        double v = reals.front();
        reals.erase(reals.begin());
        return std::clamp(v, low, high);
    }
    // The same queue as uniformReal.
    double uniformRealClosed(double low, double high) override { return uniformReal(low, high); }

private:
    long m_dry = 0;
};
