#include "latecycle.h"

#include <pipewire/stream.h>

#include <atomic>
#include <cstdint>

#include <dlfcn.h>

namespace {

std::atomic<std::int64_t> lateByNs{0};
std::atomic_long timings{0};

} // namespace

namespace latecycle {

void setLateBy(double seconds) { lateByNs.store(std::int64_t(seconds * 1e9)); }

long takeTimings() { return timings.exchange(0); }

} // namespace latecycle

extern "C" int pw_stream_get_time_n(pw_stream* stream, pw_time* time, size_t size)
{
    using GetTime = int (*)(pw_stream*, pw_time*, size_t);
    static const auto real = reinterpret_cast<GetTime>(dlsym(RTLD_NEXT, "pw_stream_get_time_n"));
    const int result = real(stream, time, size);
    timings.fetch_add(1, std::memory_order_relaxed);
    if (result == 0 && time->now > 0)
        time->now -= lateByNs.load(std::memory_order_relaxed);
    return result;
}
