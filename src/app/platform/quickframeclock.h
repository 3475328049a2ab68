// The frame-onset clock and the presented-frame signal of one Qt Quick window.
#pragma once

#include "frameonsetclock.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <memory>

class Clock;

// Times come from the render thread: each frame notes, when it is synchronised, the newest request
// it holds, and takes the monotonic time once its buffers are swapped (a software-rendered frame on
// X once the X server has answered a request sent after its image); both reach the main thread by
// a queued call. Every request asks the window for a frame, so an unchanged scene still
// produces one. Lives on the main thread; requests made before a window is set wait for one.
// A window counts as presenting from the report of its first frame after it was set or shown.
class QuickFrameClock final : public QObject, public FrameOnsetClock, public PresentedFrames {
    Q_OBJECT
public:
    // Requests and presented frames are stamped on the clock, which must outlive the window's
    // rendering.
    explicit QuickFrameClock(const Clock& clock, QObject* parent = nullptr);
    ~QuickFrameClock() override;

    // Watches this window from now on; replaces an earlier one.
    void setWindow(QQuickWindow* window);
    QQuickWindow* window() const { return m_window; }

    ScheduledWork schedule(OnPresent onPresent) override;
    ScheduledWork scheduleFrom(double askedAt, OnPresent onPresent) override;
    ScheduledWork observe(OnFrame onFrame) override;
    bool windowPresented() const override { return m_window && m_windowPresented; }

    size_t pendingCount() const { return m_queue.pendingCount(); }

private:
    struct Relay;

    void presented(std::uint64_t watch, double presentedAt, std::uint64_t heldUpTo);
    void requestFrame();
    void detach();

    const Clock& m_clock;
    QPointer<QQuickWindow> m_window;
    std::shared_ptr<Relay> m_relay;
    QMetaObject::Connection m_synchronizing;
    QMetaObject::Connection m_swapped;
    QMetaObject::Connection m_visibility;
    std::uint64_t m_watch = 0;  // counts setWindow calls: which watch a frame report comes from
    bool m_windowPresented = false;
    FrameOnsetQueue m_queue;
    FrameObservers m_observers;
};
