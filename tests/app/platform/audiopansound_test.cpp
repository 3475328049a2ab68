#include "assessmentcontext.h"
#include "assetlocator.h"
#include "audiopanmodel.h"
#include "clock.h"
#include "feedback.h"
#include "manualscheduler.h"
#include "privatesoundserver.h"
#include "qtscheduler.h"
#include "qtsoundoutput.h"
#include "soundcueplayer.h"
#include "subject.h"
#include "testfiles.h"
#include "testwav.h"
#include "trialscreens.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace audiopansound_test {

// The audio-pan screen stamps its onsets "submit": it never asks for a frame.
class NoFrames final : public FrameOnsetClock {
public:
    ScheduledWork schedule(OnPresent) override { return {}; }
    bool windowPresented() const override { return true; }
};

// One cue as the screen played it, and the answer it got.
struct PlayedCue {
    double onset = 0;
    int side = 0;
    double answeredAt = 0;
    bool correct = false;
};

// A level the test tones (about 0.24 at their peak) pass at once and silence never reaches.
constexpr float kHeard = 0.05f;
// The answer comes once the cue is over; the cue is measured in a shorter window at most.
constexpr double kAnswerAfter = 0.45;
constexpr double kCueWindow = 0.15;
// How long after its time on the clock a sound is looked for: cues are 1.6 s apart at least.
constexpr double kSearch = 0.6;

// The first time between from and to at which the channel sounds and the other is silent.
std::optional<double> oneSidedOnset(const PrivateSoundServer::Recording& recording, int channel, double from,
                                    double to)
{
    constexpr double kStep = 0.001;
    constexpr double kSpan = 0.005;
    for (double t = from; t < to; t += kStep)
        if (recording.rms(channel, t, t + kSpan) > 0.05 && recording.rms(1 - channel, t, t + kSpan) < 0.005)
            return t;
    return std::nullopt;
}

PluginPtr m1()
{
    for (const PluginPtr& p : SubjectCatalog::plugins())
        if (p->id() == "M1")
            return p;
    return nullptr;
}

// A candidate with headphones on runs the whole audio subject: every cue is heard in the ear it
// names and not in the other, and every answer is followed by its feedback cue.
TEST(AudioPanSound, EveryCueOfAWholeRunSoundsInItsEar)
{
    PrivateSoundServer server;
    if (const QString why = server.whyNotPlayable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();

    // The bundle's kind of sounds: 44.1 kHz mono, the cue some 0.3 s, the feedback shorter.
    QTemporaryDir bundle;
    const auto tone = [&](const char* name, double seconds) {
        testwav::writeFile(bundle.path(), QStringLiteral("Sounds/%1.wav").arg(QLatin1String(name)),
                           testwav::pcm16(seconds, 44100));
    };
    tone("sfx-subject-start", 0.29);
    tone("sfx-trial-correct", 0.07);
    tone("sfx-trial-wrong", 0.185);
    AssetLocator assets(bundle.path());
    QtSoundOutput output;
    SoundCuePlayer player(assets, output);
    FeedbackDiagnostics diagnostics;
    TrialFeedbackPort port;
    TrialFeedback feedback(player, diagnostics, port);
    feedback.install();

    SystemClock clock;
    QtScheduler scheduler;
    // The shortest waits keep the run short; the sides follow the script.
    ScriptedRandom random;
    random.ints = {1, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1, 0};
    NoFrames frames;
    AssessmentContext context(CandidateRef{"C-261215-4321", Date{788000000.0}}, DeviceProfile{}, &player, clock);
    const PluginPtr plugin = m1();
    ASSERT_NE(plugin, nullptr);
    bool finished = false;
    GenericTrialView view = plugin->makeView(context, [&](const SubjectOutcome&, const std::vector<TaskResult>&) {
        finished = true;
    });
    const TrialPorts ports{
        .clock = clock,
        .scheduler = scheduler,
        .random = random,
        .frames = frames,
        .sound = player,
        .feedback = port,
        .wallClock = [] { return Date{788000000.0}; },
    };
    std::unique_ptr<TrialScreenModel> screen(makeTrialScreen(std::move(view), ports));
    auto* model = qobject_cast<AudioPanModel*>(screen.get());
    ASSERT_NE(model, nullptr);
    AudioPanController& audio = model->controller();

    ASSERT_TRUE(server.startRecording());
    // When the recording began on the clock: the earliest of its guesses while it runs.
    double recordingBegan = clock.now();
    const auto noteRecording = [&] {
        recordingBegan = std::min(recordingBegan, clock.now() - server.recordedSeconds());
    };

    model->start();
    ASSERT_TRUE(audio.hasAudio());
    model->begin();
    std::vector<PlayedCue> cues;
    const double deadline = clock.now() + 60;
    while (!finished && clock.now() < deadline) {
        spin(2);
        noteRecording();
        if (!audio.sounding())
            continue;
        if (cues.size() == std::size_t(audio.trial()))
            cues.push_back({audio.onset(), audio.side()});
        // A prompt answer; every fourth on the wrong side, for the other feedback cue.
        if (clock.now() - cues.back().onset >= kAnswerAfter) {
            cues.back().correct = cues.size() % 4 != 0;
            cues.back().answeredAt = clock.now();
            model->answer(cues.back().correct ? audio.side() : -audio.side(), -1);
        }
    }
    spin(600);
    noteRecording();
    const PrivateSoundServer::Recording recording = server.stopRecording();
    ASSERT_TRUE(finished);
    ASSERT_EQ(cues.size(), 20u);
    EXPECT_EQ(diagnostics.counts().at("sfx-trial-correct"), 15);
    EXPECT_EQ(diagnostics.counts().at("sfx-trial-wrong"), 5);

    for (std::size_t i = 0; i < cues.size(); ++i) {
        const PlayedCue& c = cues[i];
        const int cued = c.side < 0 ? 0 : 1;
        const int other = 1 - cued;
        // Where the cue begins, in its ear alone: from its time on, as late as the stream's latency
        // puts it, and never the feedback, which sounds in both.
        const double due = c.onset - recordingBegan;
        const std::optional<double> begins = oneSidedOnset(recording, cued, due - 0.1, due + kSearch);
        const double from = begins.value_or(due);
        // The answer's feedback sounds in both ears: the ear the cue left silent shows where it
        // begins. The cue is measured alone, up to there (a late stream can bring them close).
        const std::optional<double> feedbackBegins =
            recording.firstAbove(other, kHeard, from, from + (c.answeredAt - c.onset) + kSearch);
        const double until = std::min(from + kCueWindow, feedbackBegins.value_or(from + kCueWindow));
        const double cueRms = recording.rms(cued, from, until);
        const double otherRms = recording.rms(other, from, until);
        std::printf("cue %2zu %-5s  rms left %.4f right %.4f  feedback %s\n", i + 1, c.side < 0 ? "left" : "right",
                    cued == 0 ? cueRms : otherRms, cued == 1 ? cueRms : otherRms, feedbackBegins ? "heard" : "silent");
        SCOPED_TRACE(testing::Message() << "cue " << i + 1 << (c.side < 0 ? " (left)" : " (right)"));
        EXPECT_TRUE(begins) << "no cue in one ear near its time";
        EXPECT_GT(cueRms, 0.05) << "the cue is not heard in its ear";
        EXPECT_LT(otherRms, 0.005) << "the cue is heard in the other ear";
        EXPECT_TRUE(feedbackBegins) << "the answer's feedback cue is not heard";
    }
}

} // namespace audiopansound_test
