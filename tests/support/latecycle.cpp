/*
 * Keeps the delays in atomics that the setters write and the two replaced library calls read, so a
 * test can arm them from another thread than the stream's. The timing call only alters the start
 * it reports, whereas the dequeue call really sleeps. Both hand over to the library's own
 * function, and reading a counter empties it.
 */
#include "latecycle.h"

#include <pipewire/stream.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <ctime>

#include <dlfcn.h>

namespace {

std::atomic<std::int64_t> lateByNs{0};
std::atomic_long timings{0};
// Armed for the app's next stream: how many of its first cycles, and by how much.
std::atomic_int firstCycles{0};
std::atomic<std::int64_t> firstLateByNs{0};
std::atomic<const pw_stream*> lateStream{nullptr};
std::atomic_int lateLeft{0};
std::atomic<std::int64_t> holdNs{0};
std::atomic_long held{0};

} // namespace

namespace latecycle {

void setLateBy(double seconds) { lateByNs.store(std::int64_t(seconds * 1e9)); }

void lateForFirst(int cycles, double seconds)
{
    firstLateByNs.store(std::int64_t(seconds * 1e9));
    lateStream.store(nullptr);
    // Stored last, because a timing call looks at this count first: once it is seen, the amount is
    // set and the previous stream forgotten.
    firstCycles.store(cycles);
}

long takeTimings() { return timings.exchange(0); }

void holdEachBlock(double seconds) { holdNs.store(std::int64_t(seconds * 1e9)); }

long takeHeld() { return held.exchange(0); }

} // namespace latecycle

extern "C" int pw_stream_get_time_n(pw_stream* stream, pw_time* time, size_t size)
{
    using GetTime = int (*)(pw_stream*, pw_time*, size_t);
    static const auto real = reinterpret_cast<GetTime>(dlsym(RTLD_NEXT, "pw_stream_get_time_n"));
    const int result = real(stream, time, size);
    timings.fetch_add(1, std::memory_order_relaxed);
    if (result != 0 || time->now <= 0)
        return result;
    time->now -= lateByNs.load(std::memory_order_relaxed);
    // The first stream of the app's after arming takes the first cycles.
    if (firstCycles.load() > 0 && lateStream.load() == nullptr && std::strcmp(pw_stream_get_name(stream), "Pinewick") == 0) {
        // The exchange disarms, so no other stream is taken until the next arming. With 3 cycles
        // armed, this very call is shifted and leaves 2.
        lateLeft.store(firstCycles.exchange(0));
        lateStream.store(stream);
    }
    if (stream == lateStream.load() && lateLeft.load() > 0) {
        lateLeft.fetch_sub(1);
        time->now -= firstLateByNs.load(std::memory_order_relaxed);
    }
    return result;
}

extern "C" pw_buffer* pw_stream_dequeue_buffer(pw_stream* stream)
{
    using Dequeue = pw_buffer* (*)(pw_stream*);
    static const auto real = reinterpret_cast<Dequeue>(dlsym(RTLD_NEXT, "pw_stream_dequeue_buffer"));
    const std::int64_t ns = holdNs.load(std::memory_order_relaxed);
    if (ns > 0 && std::strcmp(pw_stream_get_name(stream), "Pinewick") == 0) {
        // tv_nsec must stay below a whole second: 1.5 s becomes 1 s and 500000000 ns.
        const timespec wait{time_t(ns / 1000000000), long(ns % 1000000000)};
        clock_nanosleep(CLOCK_MONOTONIC, 0, &wait, nullptr);
        held.fetch_add(1, std::memory_order_relaxed);
    }
    return real(stream);
}
