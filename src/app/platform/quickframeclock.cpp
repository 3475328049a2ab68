#include "quickframeclock.h"

#include "clock.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

// What the render thread touches. It outlives the clock for as long as a frame signal that is
// already running holds it; the receiver is cleared, under the lock, before the clock is gone.
struct QuickFrameClock::Relay {
    const Clock* clock = nullptr;          // read by both threads; lives as long as the window renders
    std::uint64_t watch = 0;               // the clock's setWindow call that made it
    std::atomic<std::uint64_t> newest{0};  // written on the main thread
    std::uint64_t heldByFrame = 0;         // render thread only, between synchronising and swapping
    xcb_connection_t* confirmOn = nullptr;  // the X connection a frame's image is confirmed on, if any
    std::mutex lock;
    QuickFrameClock* receiver = nullptr;
};

namespace {

// The software renderer paints the frame into the window's backing store, and on X the flush
// that ends the frame only queues the image for the server (a put-image request Qt does not wait
// for): the swap is reported as soon as the request is written, and the server copies the pixels
// when it gets to it, under load milliseconds later. Its frames are therefore confirmed by a round
// trip on Qt's own connection: the server answers its client's requests in order, so the answer
// comes once the image is in. A GL renderer's swap returns once the driver has handed the image
// over, and its frames need nothing more.
xcb_connection_t* imageConfirmedOn(QQuickWindow& window)
{
    if (window.rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

QuickFrameClock::QuickFrameClock(const Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

QuickFrameClock::~QuickFrameClock()
{
    detach();
}

void QuickFrameClock::detach()
{
    if (m_relay) {
        std::lock_guard<std::mutex> guard(m_relay->lock);
        m_relay->receiver = nullptr;
    }
    disconnect(m_synchronizing);
    disconnect(m_swapped);
    disconnect(m_visibility);
    m_relay.reset();
    m_windowPresented = false;
}

void QuickFrameClock::setWindow(QQuickWindow* window)
{
    detach();
    m_window = window;
    if (!window)
        return;

    auto relay = std::make_shared<Relay>();
    relay->clock = &m_clock;
    relay->watch = ++m_watch;
    relay->receiver = this;
    relay->newest = m_queue.newest();
    relay->confirmOn = imageConfirmedOn(*window);
    m_relay = relay;

    // Synchronising copies the scene for the frame to come while the main thread waits, so every
    // request made before this moment has its stimulus in that frame.
    m_synchronizing = connect(
        window, &QQuickWindow::beforeSynchronizing, window,
        [relay] { relay->heldByFrame = relay->newest.load(); }, Qt::DirectConnection);

    m_swapped = connect(
        window, &QQuickWindow::frameSwapped, window,
        [relay] {
            if (xcb_connection_t* x = relay->confirmOn)
                std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
            const double presentedAt = relay->clock->now();
            const std::uint64_t held = relay->heldByFrame;
            std::lock_guard<std::mutex> guard(relay->lock);
            if (QuickFrameClock* receiver = relay->receiver) {
                const std::uint64_t watch = relay->watch;
                QMetaObject::invokeMethod(
                    receiver, [receiver, watch, presentedAt, held] { receiver->presented(watch, presentedAt, held); },
                    Qt::QueuedConnection);
            }
        },
        Qt::DirectConnection);

    // A hidden window's next frame is a first one again.
    m_visibility = connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
            m_windowPresented = false;
    });

    if (m_queue.pendingCount() > 0 || !m_observers.empty())
        requestFrame();
}

ScheduledWork QuickFrameClock::schedule(OnPresent onPresent)
{
    return scheduleFrom(m_clock.now(), std::move(onPresent));
}

ScheduledWork QuickFrameClock::scheduleFrom(double askedAt, OnPresent onPresent)
{
    ScheduledWork work = m_queue.add(askedAt, std::move(onPresent));
    if (m_relay)
        m_relay->newest = m_queue.newest();
    requestFrame();
    return work;
}

ScheduledWork QuickFrameClock::observe(OnFrame onFrame)
{
    ScheduledWork work = m_observers.add(std::move(onFrame));
    requestFrame();
    return work;
}

void QuickFrameClock::presented(std::uint64_t watch, double presentedAt, std::uint64_t heldUpTo)
{
    // Before the reports: a request the first frame held may show its stimulus in the next.
    // A frame of a window watched before, or of this one before it was hidden, says nothing of
    // the frames to come.
    if (m_relay && watch == m_watch && m_window && m_window->isVisible())
        m_windowPresented = true;
    m_observers.present(presentedAt);
    m_queue.present(presentedAt, heldUpTo);
    // Requests that missed this frame, and observers, want the next one.
    if (m_queue.pendingCount() > 0 || !m_observers.empty())
        requestFrame();
}

void QuickFrameClock::requestFrame()
{
    if (m_window)
        m_window->update();
}
