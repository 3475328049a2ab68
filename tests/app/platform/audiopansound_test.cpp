#include "assessmentcontext.h"
#include "assetlocator.h"
#include "audiopanmodel.h"
#include "clock.h"
#include "feedback.h"
#include "heardcues.h"
#include "m1onengine.h"
#include "manualscheduler.h"
#include "privatesoundserver.h"
#include "qtscheduler.h"
#include "soundcueplayer.h"
#include "soundengine.h"
#include "subject.h"
#include "testfiles.h"
#include "testwav.h"
#include "trialscreens.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <memory>
#include <optional>
#include <vector>

namespace audiopansound_test {

// One cue as the screen played it, and the answer it got.
struct PlayedCue {
    double requested = 0;
    // The play request as the screen took it (its onset until the output tells), when it was
    // seen before the report.
    double asked = NAN;
    int side = 0;
    double answeredAt = 0;
    bool correct = false;
};

// The cue's length, as the bundle's.
constexpr double kCueLength = 0.287;
// The answer comes once the cue is over.
constexpr double kAnswerAfter = 0.45;
// How far a row's onset may lie from the cue's first frame in the monitor: the server's timing
// places a frame to a fraction of a millisecond on a quiet machine and to a millisecond or two on
// a loaded one; the onset taken when the play was asked for lay 20 ms and more early.
constexpr double kOnsetWithinMs = 5.0;

class AudioPanSound : public testing::TestWithParam<PrivateSoundServer::Kind> {};

// A candidate with headphones on runs the whole audio subject: every cue is heard whole in the ear
// it names and not in the other, same-side repeats included; every row's onset is the cue's first
// frame at the output, with the latency from the request; every answer is followed by its
// feedback cue.
TEST_P(AudioPanSound, EveryCueOfAWholeRunSoundsInItsEarAndIsTimedAtTheOutput)
{
    PrivateSoundServer server(GetParam());
    if (!server.failure().isEmpty())
        GTEST_SKIP() << "no private sound server: " << server.failure().toStdString();

    // The bundle's kind of sounds: 44.1 kHz mono, the cue some 0.3 s, the feedback shorter.
    QTemporaryDir bundle;
    testwav::writeFile(bundle.path(), QStringLiteral("Sounds/sfx-subject-start.wav"), heardcues::cueWav(kCueLength));
    testwav::writeFile(bundle.path(), QStringLiteral("Sounds/sfx-trial-correct.wav"), testwav::pcm16(0.07, 44100));
    testwav::writeFile(bundle.path(), QStringLiteral("Sounds/sfx-trial-wrong.wav"), testwav::pcm16(0.185, 44100));
    AssetLocator assets(bundle.path());
    SoundEngine output;
    ASSERT_TRUE(m1onengine::connected(output)) << output.whyNone();
    SoundCuePlayer player(assets, output);
    FeedbackDiagnostics diagnostics;
    TrialFeedbackPort port;
    TrialFeedback feedback(player, diagnostics, port);
    feedback.install();

    // The shortest waits keep the run short; the sides follow the script: runs of one to four on
    // one side, and changes.
    ScriptedRandom random;
    random.ints = {1, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0};
    m1onengine::M1Run run(player, random, port);
    AudioPanModel* model = run.model();
    ASSERT_NE(model, nullptr);
    AudioPanController& audio = run.controller();
    const Clock& clock = run.clock();

    std::unique_ptr<GraphProfile> profile;
    std::string why;
    ASSERT_TRUE(heardcues::profileOf(server, profile, why)) << why;
    ASSERT_TRUE(server.startRecording()) << server.failure().toStdString();
    model->start();
    ASSERT_TRUE(audio.hasAudio());
    model->begin();
    std::vector<PlayedCue> cues;
    const double deadline = clock.now() + 60;
    while (!run.finished() && clock.now() < deadline) {
        spin(2);
        if (!audio.sounding())
            continue;
        if (cues.size() == std::size_t(audio.trial()))
            cues.push_back({clock.now(), audio.onsetPresented() ? NAN : audio.onset(), audio.side()});
        // A prompt answer once the onset is known; every fourth on the wrong side, for the other
        // feedback cue.
        if (audio.onsetPresented() && clock.now() - audio.onset() >= kAnswerAfter) {
            cues.back().correct = cues.size() % 4 != 0;
            cues.back().answeredAt = clock.now();
            model->answer(cues.back().correct ? audio.side() : -audio.side(), -1);
        }
    }
    spin(600);
    const PrivateSoundServer::Recording recording = server.stopRecording();
    ASSERT_TRUE(run.finished());
    ASSERT_EQ(cues.size(), 20u);
    EXPECT_EQ(diagnostics.counts().at("sfx-trial-correct"), 15);
    EXPECT_EQ(diagnostics.counts().at("sfx-trial-wrong"), 5);
    const std::vector<TrialStamp>& stamps = audio.data().stamps;
    ASSERT_EQ(stamps.size(), 20u);

    int unjudged = 0;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const PlayedCue& c = cues[i];
        const TrialStamp& row = stamps[i];
        const int cued = c.side < 0 ? 0 : 1;
        SCOPED_TRACE(testing::Message() << "cue " << i + 1 << (c.side < 0 ? " (left)" : " (right)"));
        // The cue in its ear, from the play request on; the feedback sounds in both ears, after it.
        const heardcues::Heard h = heardcues::hear(recording, cued, c.requested - 0.01, c.requested + 0.4, kCueLength);
        const double errorMs = h.onset ? (row.onsetUptime - *h.onset) * 1000.0 : NAN;
        std::printf("cue %2zu %-5s  row onset %+7.3f ms from the monitor's, latency %s ms, sounded %.1f ms, "
                    "other ear %.4f\n",
                    i + 1, c.side < 0 ? "left" : "right", errorMs,
                    row.renderLatencyMs ? std::to_string(*row.renderLatencyMs).c_str() : "none", h.soundedSeconds * 1000,
                    h.otherEarRms);
        ASSERT_TRUE(h.onset) << "the cue is not heard in its ear";
        if (row.onsetBasis != "frameAligned" && heardcues::graphRanLate(profile.get(), c.requested, *h.onset)) {
            std::printf("cue %2zu onset not told: the graph recorded a cycle about it run late\n", i + 1);
            ++unjudged;
            continue;
        }
        EXPECT_EQ(row.onsetBasis, "frameAligned");
        ASSERT_TRUE(row.renderLatencyMs);
        EXPECT_NEAR(row.onsetUptime - *row.renderLatencyMs / 1000.0, c.requested, 0.05)
            << "the latency does not count from the play request";
        // The answer's feedback: in the ear the cue left silent, after the answer.
        const double answered = recording.at(c.answeredAt);
        EXPECT_TRUE(recording.firstAbove(1 - cued, 0.05f, answered, answered + 0.5))
            << "the answer's feedback cue is not heard";
        if (!h.startRecorded) {
            std::printf("cue %2zu its start fell in a gap of the recording: not judged\n", i + 1);
            ++unjudged;
            continue;
        }
        EXPECT_LE(std::fabs(errorMs), kOnsetWithinMs);
        // The latency is the play request to the first sample out, on either server.
        if (std::isfinite(c.asked)) {
            EXPECT_NEAR(*row.renderLatencyMs, (*h.onset - c.asked) * 1000.0, kOnsetWithinMs);
        }
        EXPECT_TRUE(heardcues::whole(h, kCueLength)) << "sounded " << h.soundedSeconds * 1000 << " ms";
        EXPECT_TRUE(heardcues::otherEarSilent(h)) << "the cue is heard in the other ear";
    }
    if (!heardcues::mostJudged(unjudged, int(cues.size())))
        GTEST_SKIP() << heardcues::tooBusy(unjudged, int(cues.size()));
}

INSTANTIATE_TEST_SUITE_P(BothServers, AudioPanSound,
                         testing::Values(PrivateSoundServer::Kind::pulseAudio, PrivateSoundServer::Kind::pipeWire),
                         [](const testing::TestParamInfo<PrivateSoundServer::Kind>& info) {
                             return std::string(PrivateSoundServer::nameOf(info.param));
                         });

} // namespace audiopansound_test
