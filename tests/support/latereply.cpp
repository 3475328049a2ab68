/*
 * Alters what two replaced PulseAudio calls give back, each delay being armed in an atomic and
 * taken by exchange, so that one arming serves once. Reading the timing hands out a shifted copy
 * of the library's figures. Requesting an update puts a callback of its own in place of the
 * caller's, and a timer on the same main loop calls the caller's later. All three ways add to one
 * counter.
 */
#include "latereply.h"

#include <pulse/context.h>
#include <pulse/rtclock.h>
#include <pulse/stream.h>

#include <atomic>
#include <cstdint>
#include <cstring>

#include <dlfcn.h>

namespace {

std::atomic<std::int64_t> armedUs{0};
std::atomic<std::int64_t> stampArmedUs{0};
std::atomic<std::int64_t> holdArmedUs{0};
std::atomic_long delayed{0};
// The stream's main loop thread's own: the cycle being told late, and the copy handed out.
std::int64_t lateIndex = -1;
std::int64_t lateByUs = 0;
thread_local pa_timing_info told;

// Goes through whole microseconds so that the carry comes out right: 10 s and 900000 us, moved by
// 200000, gives 11 s and 100000 us.
timeval later(timeval t, std::int64_t us)
{
    const std::int64_t at = std::int64_t(t.tv_sec) * 1'000'000 + t.tv_usec + us;
    t.tv_sec = decltype(t.tv_sec)(at / 1'000'000);
    t.tv_usec = decltype(t.tv_usec)(at % 1'000'000);
    return t;
}

// An answer held back: the caller's callback, called from a timer of the stream's main loop.
struct Held {
    pa_stream* stream;
    int success;
    pa_stream_success_cb_t callback;
    void* userdata;
    std::int64_t us;
};

void onHeldTime(pa_mainloop_api* api, pa_time_event* e, const struct timeval*, void* userdata)
{
    auto* h = static_cast<Held*>(userdata);
    api->time_free(e);
    // The stream may have failed or been disconnected while the answer was held; its callback is
    // then dropped.
    if (pa_stream_get_state(h->stream) == PA_STREAM_READY)
        h->callback(h->stream, h->success, h->userdata);
    pa_stream_unref(h->stream);
    delete h;
}

void onAnswer(pa_stream* stream, int success, void* userdata)
{
    auto* h = static_cast<Held*>(userdata);
    h->success = success;
    // The timer takes a point on the library's clock, not a span, hence the present time plus the
    // delay.
    pa_context_rttime_new(pa_stream_get_context(stream), pa_rtclock_now() + pa_usec_t(h->us), &onHeldTime, h);
}

} // namespace

namespace latereply {

void delayNextCycle(double seconds) { armedUs.store(std::int64_t(seconds * 1e6)); }

void delayNextStamp(double seconds) { stampArmedUs.store(std::int64_t(seconds * 1e6)); }

void holdNextReply(double seconds) { holdArmedUs.store(std::int64_t(seconds * 1e6)); }

long takeDelayed() { return delayed.exchange(0); }

} // namespace latereply

extern "C" const pa_timing_info* pa_stream_get_timing_info(pa_stream* stream)
{
    using GetTiming = const pa_timing_info* (*)(pa_stream*);
    static const auto real = reinterpret_cast<GetTiming>(dlsym(RTLD_NEXT, "pa_stream_get_timing_info"));
    const pa_timing_info* timing = real(stream);
    // A reading with no figures, or of a stream not playing, leaves the delays armed for a later
    // one.
    if (!timing || !timing->playing)
        return timing;
    if (const std::int64_t us = stampArmedUs.exchange(0); us > 0) {
        told = *timing;
        told.timestamp = later(told.timestamp, us);
        // Grows with the stamp so that their difference, the request's time, stays put: 5.000 s
        // less 1 ms and 5.020 s less 21 ms are both 4.999 s.
        told.transport_usec += pa_usec_t(us);
        delayed.fetch_add(1, std::memory_order_relaxed);
        return &told;
    }
    if (const std::int64_t us = armedUs.exchange(0); us > 0) {
        lateIndex = timing->read_index;
        lateByUs = us;
    }
    // Later readings with the remembered index are shifted too, until the index moves on.
    if (timing->read_index != lateIndex)
        return timing;
    told = *timing;
    told.timestamp = later(told.timestamp, lateByUs);
    delayed.fetch_add(1, std::memory_order_relaxed);
    return &told;
}

extern "C" pa_operation* pa_stream_update_timing_info(pa_stream* stream, pa_stream_success_cb_t callback, void* userdata)
{
    using Update = pa_operation* (*)(pa_stream*, pa_stream_success_cb_t, void*);
    static const auto real = reinterpret_cast<Update>(dlsym(RTLD_NEXT, "pa_stream_update_timing_info"));
    // A test's recorder reads a monitor: only the app's playback stream is held.
    const char* device = pa_stream_get_device_name(stream);
    const std::size_t length = device ? std::strlen(device) : 0;
    const bool monitor = length >= 8 && std::strcmp(device + length - 8, ".monitor") == 0;
    if (monitor || !callback || holdArmedUs.load() <= 0)
        return real(stream, callback, userdata);
    const std::int64_t us = holdArmedUs.exchange(0);
    // Another thread may have taken the delay between the check above and the exchange.
    if (us <= 0)
        return real(stream, callback, userdata);
    // The reference keeps the stream alive until the timer has run.
    auto* h = new Held{pa_stream_ref(stream), 0, callback, userdata, us};
    pa_operation* o = real(stream, &onAnswer, h);
    // With no operation there will be no answer to free this, so it is undone here.
    if (!o) {
        pa_stream_unref(stream);
        delete h;
        return nullptr;
    }
    delayed.fetch_add(1, std::memory_order_relaxed);
    return o;
}
