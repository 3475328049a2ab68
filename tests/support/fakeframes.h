// A display the test drives by hand: each presentFrame() is one presented frame at the FakeClock's time.
#pragma once

#include "fakeclock.h"
#include "frameonsetclock.h"

class FakeFrames final : public FrameOnsetClock, public PresentedFrames {
public:
    explicit FakeFrames(FakeClock& clock) : m_clock(clock) {}

    ScheduledWork schedule(OnPresent onPresent) override { return scheduleFrom(m_clock.now(), std::move(onPresent)); }

    ScheduledWork scheduleFrom(double askedAt, OnPresent onPresent) override
    {
        ++m_updateRequests;
        return m_queue.add(askedAt, std::move(onPresent));
    }

    ScheduledWork observe(OnFrame onFrame) override { return m_observers.add(std::move(onFrame)); }

    // The window has presented frames long before the test begins, unless the test opens a new one.
    bool windowPresented() const override { return m_windowPresented; }
    // A window that has presented nothing yet: the next frame is its first.
    void openWindow() { m_windowPresented = false; }

    // One frame, synchronised now and presented at the clock's time: observers first, then the
    // requests made before it.
    void presentFrame() { presentFrame(m_clock.now()); }

    // A frame presented at a time of the test's choosing, e.g. one stamped before a submission.
    void presentFrame(double presentedAt)
    {
        const std::uint64_t held = m_queue.newest();
        m_windowPresented = true;
        m_observers.present(presentedAt);
        m_queue.present(presentedAt, held);
    }

    size_t pendingCount() const { return m_queue.pendingCount(); }
    bool observed() const { return !m_observers.empty(); }
    // How often a request asked for a frame.
    int updateRequests() const { return m_updateRequests; }

private:
    FakeClock& m_clock;
    FrameOnsetQueue m_queue;
    FrameObservers m_observers;
    int m_updateRequests = 0;
    bool m_windowPresented = true;
};
