// The per-tick and per-stamp recording paths run 20–50 times a second for a whole subject.
#include "trialdata.h"

#include <benchmark/benchmark.h>

namespace trialdata_bench {

static void BM_Tick(benchmark::State& state)
{
    TrialData data;
    double now = 1.0;
    for (auto _ : state) {
        data.tick(now, 0.02);
        // Moves on by the same 0.02 s that tick is given, so the calls come as from a punctual
        // timer.
        now += 0.02;
        benchmark::DoNotOptimize(data.frameDropObserved);
    }
}
BENCHMARK(BM_Tick);

static void BM_StampEveryTick(benchmark::State& state)
{
    for (auto _ : state) {
        // A new recording per iteration keeps the vectors from growing without end; its allocation
        // and release are timed too.
        TrialData data;
        data.stamps.reserve(1200);
        data.trialRTs.reserve(1200);
        double now = 1.0;
        // 1200 steps of 0.05 s are 60 s of ticks, so one iteration's time covers 1200
        // tick-and-stamp pairs.
        for (int i = 0; i < 1200; ++i) {
            data.tick(now, 0.05);
            data.stamp(now, now, std::nullopt, 1, 0.0);
            now += 0.05;
        }
        benchmark::DoNotOptimize(data.stamps.data());
    }
}
BENCHMARK(BM_StampEveryTick);

} // namespace trialdata_bench
