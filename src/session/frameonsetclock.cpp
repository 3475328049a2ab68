/*
 * Keeps stimulus requests and frame observers and calls them when a frame is presented. An entry
 * shares a flag with the handle returned for it: clearing the flag ends the entry at once, while
 * its place in the vector is freed by a later add or present.
 */
#include "frameonsetclock.h"

#include <algorithm>

ScheduledWork FrameOnsetQueue::add(double submittedAt, FrameOnsetClock::OnPresent onPresent)
{
    std::erase_if(m_requests, [](const Request& r) { return !*r.wanted; });
    auto wanted = std::make_shared<bool>(true);
    // Numbers start at 1, so a heldUpTo of 0 reports nothing.
    m_requests.push_back(Request{++m_newest, submittedAt, wanted, std::move(onPresent)});
    return ScheduledWork(wanted);
}

void FrameOnsetQueue::present(double presentedAt, std::uint64_t heldUpTo)
{
    // Take the due requests out first: a report may schedule the next stimulus or cancel another.
    std::vector<Request> due;
    // Stable, so reports run in the order of the requests: with 1, 2 and 3 waiting and heldUpTo 2,
    // first 1 and then 2 are due, and 3 waits on.
    auto firstLater = std::stable_partition(m_requests.begin(), m_requests.end(),
                                            [&](const Request& r) { return r.sequence <= heldUpTo; });
    std::move(m_requests.begin(), firstLater, std::back_inserter(due));
    m_requests.erase(m_requests.begin(), firstLater);

    for (Request& r : due) {
        // Tested here, not while partitioning, because an earlier report in this loop may have
        // cancelled this one.
        if (!*r.wanted)
            continue;
        *r.wanted = false;
        r.onPresent(std::max(0.0, presentedAt - r.submittedAt));
    }
}

size_t FrameOnsetQueue::pendingCount() const
{
    return static_cast<size_t>(std::count_if(m_requests.begin(), m_requests.end(),
                                             [](const Request& r) { return *r.wanted; }));
}

ScheduledWork FrameObservers::add(PresentedFrames::OnFrame onFrame)
{
    std::erase_if(m_observers, [](const Observer& o) { return !*o.live; });
    auto live = std::make_shared<bool>(true);
    m_observers.push_back(Observer{live, std::move(onFrame)});
    return ScheduledWork(live);
}

void FrameObservers::present(double presentedAt)
{
    // A copy: an observer may add or end observers while it runs.
    const std::vector<Observer> current = m_observers;
    // The copies share their flags with the originals, so an observer ended during the loop is
    // skipped; one added during it first runs at the next frame.
    for (const Observer& o : current) {
        if (*o.live)
            o.onFrame(presentedAt);
    }
    std::erase_if(m_observers, [](const Observer& o) { return !*o.live; });
}

bool FrameObservers::empty() const
{
    return std::none_of(m_observers.begin(), m_observers.end(), [](const Observer& o) { return *o.live; });
}
