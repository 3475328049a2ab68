#include "latereply.h"

#include <pulse/stream.h>

#include <atomic>
#include <cstdint>

#include <dlfcn.h>

namespace {

std::atomic<std::int64_t> armedUs{0};
std::atomic_long delayed{0};
// The stream's main loop thread's own: the cycle being told late, and the copy handed out.
std::int64_t lateIndex = -1;
std::int64_t lateByUs = 0;
thread_local pa_timing_info told;

} // namespace

namespace latereply {

void delayNextCycle(double seconds) { armedUs.store(std::int64_t(seconds * 1e6)); }

long takeDelayed() { return delayed.exchange(0); }

} // namespace latereply

extern "C" const pa_timing_info* pa_stream_get_timing_info(pa_stream* stream)
{
    using GetTiming = const pa_timing_info* (*)(pa_stream*);
    static const auto real = reinterpret_cast<GetTiming>(dlsym(RTLD_NEXT, "pa_stream_get_timing_info"));
    const pa_timing_info* timing = real(stream);
    if (!timing || !timing->playing)
        return timing;
    if (const std::int64_t us = armedUs.exchange(0); us > 0) {
        lateIndex = timing->read_index;
        lateByUs = us;
    }
    if (timing->read_index != lateIndex)
        return timing;
    told = *timing;
    const std::int64_t at = std::int64_t(told.timestamp.tv_sec) * 1'000'000 + told.timestamp.tv_usec + lateByUs;
    told.timestamp.tv_sec = decltype(told.timestamp.tv_sec)(at / 1'000'000);
    told.timestamp.tv_usec = decltype(told.timestamp.tv_usec)(at % 1'000'000);
    delayed.fetch_add(1, std::memory_order_relaxed);
    return &told;
}
