// Frame-aligned stimulus onsets: how long a submitted stimulus took to reach a presented frame.
#pragma once

#include "scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// One measurement per stimulus. A trial screen calls schedule right after it has set the stimulus;
// onPresent then gets, once and on the main thread, the seconds from that call until the frame that
// holds the stimulus was presented (never below 0).
//
// The returned handle is the stimulus's claim on the report: cancel or drop it when the stimulus is
// over (answered, timed out, screen gone), and a frame that comes later reports nothing, so a late
// measurement can never land on the next trial.
class FrameOnsetClock {
public:
    using OnPresent = std::function<void(double seconds)>;

    virtual ~FrameOnsetClock() = default;

    [[nodiscard]] virtual ScheduledWork schedule(OnPresent onPresent) = 0;

    // As schedule, with the seconds counted from askedAt, the caller's own reading of the clock
    // this one stamps with, taken just before as its stimulus's onset: askedAt plus the seconds is
    // then the frame's presentation itself, with no second reading between them for a preempted
    // thread to part. A clock that stamps no request counts from the call.
    [[nodiscard]] virtual ScheduledWork scheduleFrom(double askedAt, OnPresent onPresent)
    {
        (void)askedAt;
        return schedule(std::move(onPresent));
    }

    // The window has presented a frame since the clock was given it (and since it was last
    // shown), so the next frame's time can be read. The first frame's cannot: its swap returns
    // well after its pixels are on screen. A stimulus is therefore never timed from a window's
    // first frame; a request made before it is reported with that frame, which says only that
    // the window now presents.
    virtual bool windowPresented() const = 0;

    // The same measurement in milliseconds.
    [[nodiscard]] ScheduledWork scheduleMs(std::function<void(double ms)> onPresentMs)
    {
        return schedule([onPresentMs = std::move(onPresentMs)](double seconds) { onPresentMs(seconds * 1000.0); });
    }
};

// Every presented frame of the window, for screens that time the display itself. While a handle
// lives the window keeps producing frames, so the intervals show the display's own pace. A clock
// that is also the frame-onset clock tells its observers of a frame before it reports the onsets
// that frame holds.
class PresentedFrames {
public:
    using OnFrame = std::function<void(double presentedAt)>;

    virtual ~PresentedFrames() = default;

    // onFrame runs on the main thread with the monotonic time of each frame's presentation.
    [[nodiscard]] virtual ScheduledWork observe(OnFrame onFrame) = 0;
};

// The waiting requests of a frame-onset clock, on the main thread. Each request has a sequence
// number; a frame synchronised after a request was made holds its stimulus, so the clock notes the
// newest number at synchronisation and, once that frame is presented, reports the requests up to it.
class FrameOnsetQueue {
public:
    [[nodiscard]] ScheduledWork add(double submittedAt, FrameOnsetClock::OnPresent onPresent);

    // Sequence number of the newest request (0 before the first).
    std::uint64_t newest() const { return m_newest; }

    // The frame holding every request up to heldUpTo was presented at presentedAt: each of those
    // still wanted gets presentedAt minus its submission, clamped at 0, and is then forgotten.
    void present(double presentedAt, std::uint64_t heldUpTo);

    // Requests that still wait for their frame (cancelled ones are not counted).
    size_t pendingCount() const;

private:
    struct Request {
        std::uint64_t sequence;
        double submittedAt;
        std::shared_ptr<bool> wanted;
        FrameOnsetClock::OnPresent onPresent;
    };

    std::vector<Request> m_requests;
    std::uint64_t m_newest = 0;
};

// The observers of presented frames, on the main thread.
class FrameObservers {
public:
    [[nodiscard]] ScheduledWork add(PresentedFrames::OnFrame onFrame);
    void present(double presentedAt);
    bool empty() const;

private:
    struct Observer {
        std::shared_ptr<bool> live;
        PresentedFrames::OnFrame onFrame;
    };

    std::vector<Observer> m_observers;
};
