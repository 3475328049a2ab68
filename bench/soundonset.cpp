// M1's cue onsets against the sound server's output: a private server of each kind with a null
// sink, its monitor recorded on the sink's clock, the audio subject run on it again and again;
// every row's onset is compared with the cue's first frame in the monitor. Not a Google Benchmark.
//
//   soundonset [cues] [pulseaudio|pipewire|both]
//
// Prints, per server, the onset error (row minus monitor) as mean, SD and largest, the cues heard
// in the wrong ear, and those not heard whole.
#include "assessmentcontext.h"
#include "assetlocator.h"
#include "audiopanmodel.h"
#include "clock.h"
#include "heardcues.h"
#include "m1onengine.h"
#include "manualscheduler.h"
#include "privatesoundserver.h"
#include "qtscheduler.h"
#include "soundcueplayer.h"
#include "soundengine.h"
#include "subject.h"
#include "testwav.h"
#include "trialscreens.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {


// The cue, as the bundle's: some 0.3 s.
constexpr double kCueLength = 0.287;
// An answer once the cue is over, so that a run keeps its pace.
constexpr double kAnswerAfter = 0.32;

struct Cue {
    double requested = 0;
    int side = 0;
    TrialStamp row;
};

// One whole run of M1 on the engine; the cues it played, with their rows.
std::vector<Cue> runM1(SoundCuePlayer& player, Random& random)
{
    TrialFeedbackPort port;
    m1onengine::M1Run run(player, random, port);
    AudioPanModel* model = run.model();
    AudioPanController& audio = run.controller();
    const Clock& clock = run.clock();
    model->start();
    model->begin();
    std::vector<Cue> cues;
    const double deadline = clock.now() + 120;
    while (!run.finished() && clock.now() < deadline) {
        spin(2);
        if (!audio.sounding())
            continue;
        if (cues.size() == std::size_t(audio.trial()))
            cues.push_back({clock.now(), audio.side(), {}});
        if (audio.onsetPresented() && clock.now() - audio.onset() >= kAnswerAfter)
            model->answer(audio.side(), -1);
    }
    const std::vector<TrialStamp>& stamps = audio.data().stamps;
    for (std::size_t i = 0; i < cues.size() && i < stamps.size(); ++i)
        cues[i].row = stamps[i];
    return cues;
}

int measure(PrivateSoundServer::Kind kind, int wanted)
{
    const char* name = PrivateSoundServer::nameOf(kind);
    PrivateSoundServer server(kind);
    if (!server.failure().isEmpty()) {
        std::printf("%s: no private server: %s\n", name, qPrintable(server.failure()));
        return 1;
    }
    QTemporaryDir bundle;
    testwav::writeFile(bundle.path(), QStringLiteral("Sounds/sfx-subject-start.wav"), heardcues::cueWav(kCueLength));
    AssetLocator assets(bundle.path());
    SoundEngine engine;
    if (!m1onengine::connected(engine)) {
        std::printf("%s: the engine found no server: %s\n", name, engine.whyNone().c_str());
        return 1;
    }
    SoundCuePlayer player(assets, engine);
    // Sides in runs of one to four and changes, over and over.
    ScriptedRandom random;
    const int pattern[] = {1, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0};
    if (!server.startRecording()) {
        std::printf("%s: the monitor could not be recorded: %s\n", name, qPrintable(server.failure()));
        return 1;
    }
    std::vector<Cue> cues;
    while (int(cues.size()) < wanted) {
        random.ints.assign(std::begin(pattern), std::end(pattern));
        std::vector<Cue> run = runM1(player, random);
        cues.insert(cues.end(), run.begin(), run.end());
    }
    spin(500);
    const PrivateSoundServer::Recording recording = server.stopRecording();

    std::vector<double> errors;
    int wrongEar = 0, notWhole = 0, untimed = 0, sameSide = 0, unrecorded = 0;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const Cue& c = cues[i];
        const int cued = c.side < 0 ? 0 : 1;
        sameSide += i > 0 && cues[i - 1].side == c.side;
        const heardcues::Heard h = heardcues::hear(recording, cued, c.requested - 0.01, c.requested + 0.4, kCueLength);
        const heardcues::Heard other = heardcues::hear(recording, 1 - cued, c.requested - 0.01, c.requested + 0.4, kCueLength);
        // A start in a gap of the recording tells nothing of the app.
        if (h.onset && !h.startRecorded) {
            ++unrecorded;
            continue;
        }
        if (!h.onset || !heardcues::otherEarSilent(h) || other.onset) {
            ++wrongEar;
            continue;
        }
        if (!heardcues::whole(h, kCueLength)) {
            ++notWhole;
            std::printf("%s: cue %zu (%s) sounded %.1f ms of %.1f (%.1f ms not recorded)\n", name, i + 1,
                        c.side < 0 ? "left" : "right", h.soundedSeconds * 1000, kCueLength * 1000,
                        h.unrecordedSeconds * 1000);
        }
        if (c.row.onsetBasis != "frameAligned") {
            ++untimed;
            continue;
        }
        errors.push_back((c.row.onsetUptime - *h.onset) * 1000.0);
        if (std::fabs(errors.back()) > 1.0)
            std::printf("%s: cue %zu (%s) %+.3f ms\n", name, i + 1, c.side < 0 ? "left" : "right", errors.back());
    }
    double mean = 0, sd = 0, largest = 0;
    for (double e : errors)
        mean += e;
    mean /= std::max<std::size_t>(1, errors.size());
    for (double e : errors) {
        sd += (e - mean) * (e - mean);
        largest = std::max(largest, std::fabs(e));
    }
    sd = std::sqrt(sd / double(std::max<std::size_t>(1, errors.size())));
    std::printf("%s: %zu cues (%d on the same side as the one before), onset at the output minus the monitor's: "
                "mean %+.3f ms, SD %.3f ms, largest %.3f ms; wrong ear %d, not heard whole %d, untimed %d; "
                "monitor blocks within %.3f ms, %d frames not recorded, %d starts among them (not judged)\n",
                name, cues.size(), sameSide, mean, sd, largest, wrongEar, notWhole, untimed, recording.spreadMs,
                recording.missedFrames, unrecorded);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int cues = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const std::string which = argc > 2 ? argv[2] : "both";
    int status = 0;
    if (which == "both" || which == "pulseaudio")
        status |= measure(PrivateSoundServer::Kind::pulseAudio, cues);
    if (which == "both" || which == "pipewire")
        status |= measure(PrivateSoundServer::Kind::pipeWire, cues);
    return status;
}
