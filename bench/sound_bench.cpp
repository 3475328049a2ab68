// The tracking screens stamp every tick, so a feedback cue is looked up and started 20–50 times a second.
#include "assetlocator.h"
#include "soundcueplayer.h"
#include "soundoutput.h"
#include "testwav.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace sound_bench {

class MuteClip final : public SoundClip {
public:
    void playFromStart() override {}
    void stop() override {}
    void setVolume(float) override {}
    void setLoopingForever(bool) override {}
};

class MuteOutput final : public SoundOutput {
public:
    std::unique_ptr<SoundClip> open(const QString&) override { return std::make_unique<MuteClip>(); }
};

// A bundle of a few hundred files with the cues in a deep folder, reached only by the full search.
void fillBundle(const QString& root)
{
    for (int i = 0; i < 300; ++i)
        testwav::writeFile(root, QStringLiteral("Images/set%1/image-%2.png").arg(i % 10).arg(i), "x");
    for (SoundCue cue : kAllSoundCues)
        testwav::writeWav(root, "Assets/Audio/Cues/" + QString::fromUtf8(rawValue(cue)) + ".wav");
}

static void BM_LookupOfAFoundFile(benchmark::State& state)
{
    QTemporaryDir bundle;
    fillBundle(bundle.path());
    AssetLocator assets(bundle.path());
    for (auto _ : state)
        benchmark::DoNotOptimize(assets.url("sfx-trial-correct", "wav"));
}
BENCHMARK(BM_LookupOfAFoundFile);

static void BM_LookupOfAMissingFile(benchmark::State& state)
{
    QTemporaryDir bundle;
    fillBundle(bundle.path());
    AssetLocator assets(bundle.path());
    for (auto _ : state)
        benchmark::DoNotOptimize(assets.url("vo-Z9", "wav"));
}
BENCHMARK(BM_LookupOfAMissingFile);

static void BM_PlayAKeptCue(benchmark::State& state)
{
    QTemporaryDir bundle;
    fillBundle(bundle.path());
    AssetLocator assets(bundle.path());
    MuteOutput output;
    SoundCuePlayer player(assets, output);
    for (auto _ : state)
        player.play(SoundCue::trialCorrect);
}
BENCHMARK(BM_PlayAKeptCue);

} // namespace sound_bench
