// The tracking screen stamps on every tick, 20 times a second: the cost of one tick, the
// controller's part alone and with the view model's refresh.
#include "assessmentcontext.h"
#include "assetlocator.h"
#include "fakeclock.h"
#include "fakeframes.h"
#include "fakesoundoutput.h"
#include "manualscheduler.h"
#include "soundcueplayer.h"
#include "subject.h"
#include "trackingcontroller.h"
#include "trackingmodel.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace trials_bench {

// Fake ports; the feedback handler only counts, as the real one only posts the cue.
struct Bench {
    FakeClock clock{100.0};
    ManualScheduler scheduler{clock};
    ScriptedRandom random;
    FakeFrames frames{clock};
    TrialFeedbackPort feedback;
    QTemporaryDir bundle;
    AssetLocator assets{bundle.path()};
    FakeSoundOutput output;
    SoundCuePlayer player{assets, output};
    AssessmentContext context{CandidateRef{"C-261215-4321", Date{788000000.0}}, DeviceProfile{}, &player, clock};
    long cues = 0;

    Bench()
    {
        feedback.setHandler([this](std::optional<bool>) { ++cues; });
    }
    TrialPorts ports()
    {
        return TrialPorts{clock, scheduler, random, frames, player, feedback, [this] { return Date{clock.now()}; }};
    }
    GenericTrialView view(double seconds)
    {
        for (const PluginPtr& p : SubjectCatalog::plugins())
            if (p->id() == "C1") {
                GenericTrialView v = p->makeView(context, [](const SubjectOutcome&, const std::vector<TaskResult>&) {});
                v.spec.kind = kind::Tracking{seconds};
                return v;
            }
        return {};
    }
};

// An hour-long run, so that no iteration reaches the end; the pointer wanders off the target.
void BM_TrackingControllerTick(benchmark::State& state)
{
    Bench b;
    auto make = [&] {
        auto c = std::make_unique<TrackingController>(b.ports(), b.view(3600), 0.05, TrackingParams{3600});
        c->start();
        c->setField(600, 300);
        return c;
    };
    auto tracking = make();
    long ticks = 0;
    for (auto _ : state) {
        b.clock.advance(0.05);
        tracking->movePointer(static_cast<double>(ticks % 600), 150);
        tracking->tick();
        if (++ticks % 70000 == 0) {
            state.PauseTiming();
            tracking = make();
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(b.cues);
}
BENCHMARK(BM_TrackingControllerTick);

// The same tick through the screen model, which re-reads the target, the pointer and the texts.
void BM_TrackingScreenTick(benchmark::State& state)
{
    Bench b;
    auto make = [&] {
        auto m = std::make_unique<TrackingModel>(b.ports(), b.view(3600), 0.05, TrackingParams{3600});
        m->controller().start();
        m->setField(600, 300);
        return m;
    };
    auto screen = make();
    long ticks = 0;
    for (auto _ : state) {
        b.clock.advance(0.05);
        screen->movePointer(static_cast<double>(ticks % 600), 150);
        screen->tick();
        if (++ticks % 70000 == 0) {
            state.PauseTiming();
            screen = make();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_TrackingScreenTick);

// A whole C1 run of 8 s, 160 ticks, from the screen's start to its finish.
void BM_TrackingWholeRun(benchmark::State& state)
{
    Bench b;
    for (auto _ : state) {
        TrackingController tracking(b.ports(), b.view(8), 0.05, TrackingParams{8});
        tracking.start();
        tracking.setField(600, 300);
        for (int k = 0; k < 170 && !tracking.finished(); ++k) {
            b.clock.advance(0.05);
            tracking.tick();
        }
        benchmark::DoNotOptimize(tracking.data().stamps.size());
    }
    state.counters["ticks"] = 161;
}
BENCHMARK(BM_TrackingWholeRun);

} // namespace trials_bench
