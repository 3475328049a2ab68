#include "soundengine.h"

#include "blockingcalls.h"
#include "heardcues.h"
#include "privatesoundserver.h"
#include "testfiles.h"
#include "testwav.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace streamthread_test {

// The stream: PulseAudio's, PipeWire's own, and the pulse stream to PipeWire's pulse server as a
// sandbox reaches it (its pulse socket alone), which places its cues by the server's requests.
enum class Route { pulseAudio, pipeWire, pipeWirePulse };

class StreamThread : public testing::TestWithParam<Route> {};

// A candidate hears cues in one ear and the other while voice-overs come and go over the bed, each
// voice-over opened as its brief begins and let go while it still sounds: the stream's thread
// makes every block of it without allocating, freeing or waiting on a lock.
TEST_P(StreamThread, NeitherAllocatesFreesNorWaitsOverCuesAndVoiceOvers)
{
    PrivateSoundServer server(GetParam() == Route::pulseAudio ? PrivateSoundServer::Kind::pulseAudio
                                                              : PrivateSoundServer::Kind::pipeWire);
    if (!server.failure().isEmpty())
        GTEST_SKIP() << "no private sound server: " << server.failure().toStdString();
    std::optional<QByteArray> runtime;
    if (GetParam() == Route::pipeWirePulse) {
        runtime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", server.sandboxRuntime().toLocal8Bit());
        qputenv("PULSE_SERVER", server.sandboxPulseServer().toLocal8Bit());
        qunsetenv("PIPEWIRE_REMOTE");
    }
    const auto restore = qScopeGuard([&] {
        if (runtime)
            qputenv("XDG_RUNTIME_DIR", *runtime);
    });
    QTemporaryDir bundle;
    const QString cuePath = testwav::writeFile(bundle.path(), QStringLiteral("cue.wav"), heardcues::cueWav(0.287));
    const QString bedPath = testwav::writeFile(bundle.path(), QStringLiteral("bed.wav"), heardcues::cueWav(3.0, 48000, 0.1));
    const QString voicePath = testwav::writeFile(bundle.path(), QStringLiteral("vo.wav"), heardcues::cueWav(2.0));

    // A PulseAudio null sink nobody records may take no more than the stream's first request.
    ASSERT_TRUE(server.startRecording()) << server.failure().toStdString();
    SoundEngine engine;
    ASSERT_TRUE(within(10000, [&] { return engine.server() != SoundEngine::Server::none; })) << engine.whyNone();
    EXPECT_EQ(engine.server(), GetParam() == Route::pipeWire ? SoundEngine::Server::pipeWire : SoundEngine::Server::pulseAudio);
    std::unique_ptr<SoundClip> cue = engine.open(cuePath);
    std::unique_ptr<SoundClip> bed = engine.open(bedPath);
    ASSERT_TRUE(cue && bed);
    bed->setLoopingForever(true);
    bed->playFromStart();

    int asked = 0;
    int answered = 0;
    int timed = 0;
    std::vector<ScheduledWork> claims;
    const auto playCue = [&](int k) {
        ++asked;
        claims.push_back(cue->playTimedIn(k % 2 ? StereoSide::left : StereoSide::right, [&](std::optional<double> at) {
            ++answered;
            timed += at ? 1 : 0;
        }));
    };
    // The stream runs and has timed a cue before counting starts.
    playCue(0);
    ASSERT_TRUE(within(5000, [&] { return timed == 1; })) << "the first cue was not timed";
    spin(300);

    blockingcalls::reset();
    std::vector<std::unique_ptr<SoundClip>> voices;
    for (int round = 0; round < 12; ++round) {
        voices.push_back(engine.open(voicePath));
        ASSERT_NE(voices.back(), nullptr);
        voices.back()->playFromStart();
        for (int k = 0; k < 2; ++k) {
            playCue(k);
            spin(220);
        }
        // Every other brief, the voice-over before last goes while it still sounds.
        if (round % 2 == 1)
            voices.erase(voices.end() - 2);
    }
    ASSERT_TRUE(within(3000, [&] { return answered == asked; }));
    voices.clear();
    spin(300);
    const blockingcalls::Tally tally = blockingcalls::read();
    server.stopRecording();

    std::printf("%d cues, %d timed; the stream's thread (%d counted): the app's code %ld allocations, %ld frees, "
                "%ld locks; the client library's own %ld allocations, %ld frees, %ld locks\n",
                asked - 1, timed - 1, tally.threads, tally.app.allocations, tally.app.frees, tally.app.locks,
                tally.library.allocations, tally.library.frees, tally.library.locks);
    ASSERT_GE(tally.threads, 1) << "no stream thread was counted";
    EXPECT_GT(timed - 1, (asked - 1) / 2) << "the stream timed too few cues to have run";
    EXPECT_EQ(tally.app.allocations, 0);
    EXPECT_EQ(tally.app.frees, 0);
    EXPECT_EQ(tally.app.locks, 0);
}

INSTANTIATE_TEST_SUITE_P(BothServers, StreamThread, testing::Values(Route::pulseAudio, Route::pipeWire, Route::pipeWirePulse),
                         [](const testing::TestParamInfo<Route>& info) {
                             switch (info.param) {
                             case Route::pulseAudio: return std::string("PulseAudio");
                             case Route::pipeWire: return std::string("PipeWire");
                             default: return std::string("PipeWirePulseFromASandbox");
                             }
                         });

} // namespace streamthread_test
