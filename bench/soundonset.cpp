// M1's cue onsets against the sound server's output: a private server of each kind with a null
// sink, its monitor recorded on the sink's clock, the audio subject run on it again and again;
// every row's onset is compared with the cue's first frame in the monitor. Not a Google Benchmark.
//
//   soundonset [cues] [pulseaudio|pipewire|both] [quantum] [drives|follows] [reconnect] [pulse|sandbox]
//              [change] [44.1k]
//
// quantum: PipeWire's cycle forced to that many frames (0, the default: as its nodes ask); drives
// or follows: PipeWire's null sink drives the graph, as a desktop's device does, or follows a
// second null sink that drives it, so that a recording of its monitor is placed without knowing
// the driver's order; reconnect: the server is stopped a tenth of a second into a cue and started
// again five seconds later, and the cues are measured after its return (the rest of the cut cue
// heard after the return counts among the cues in the wrong ear); pulse: the app is pointed at
// PipeWire's pulse server alone (PULSE_SERVER named), with PipeWire's own socket beside it, as on
// a desktop; sandbox: the same from a sandbox that lets in the pulse socket alone, so that the app
// plays on its PulseAudio stream; change: the quantum goes from 256 to 1024, 2048, 1024 and back,
// and round again, every 0.7 s while the subject plays; 44.1k: the graph runs at 44.1 kHz.
//
// Prints, per server, the onset error (row minus monitor) as mean, SD and largest, the latency
// from the play request (the rows' renderLatencyMs, and the monitor's onset less the request the
// harness saw), the cues heard in the wrong ear, those not heard whole, and those the monitor hears
// before their request (its recorder misplaced a block: not judged).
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
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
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

// One whole run of M1 on the engine; the cues it played, with their rows. meanwhile is called
// between the looks at the screen with the number of cues played so far and the subject's screen.
std::vector<Cue> runM1(SoundCuePlayer& player, Random& random,
                       const std::function<void(std::size_t, const AudioPanController&)>& meanwhile = {})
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
        if (meanwhile)
            meanwhile(cues.size(), audio);
        if (!audio.sounding())
            continue;
        // The stimulus's onset is its request until the output has told when it sounded.
        if (cues.size() == std::size_t(audio.trial()))
            cues.push_back({audio.onsetPresented() ? NAN : audio.onset(), audio.side(), {}});
        if (audio.onsetPresented() && clock.now() - audio.onset() >= kAnswerAfter)
            model->answer(audio.side(), -1);
    }
    const std::vector<TrialStamp>& stamps = audio.data().stamps;
    for (std::size_t i = 0; i < cues.size() && i < stamps.size(); ++i)
        cues[i].row = stamps[i];
    return cues;
}

struct Graph {
    int quantum = 0;
    PrivateSoundServer::Clocking clocking = PrivateSoundServer::Clocking::sinkDrives;
    bool reconnect = false;
    // Found as a desktop app finds its server, by the runtime folder alone.
    bool desktop = false;
    // PipeWire reached through pipewire-pulse, as a PulseAudio client reaches it; from a sandbox
    // with no PipeWire socket.
    bool throughPulse = false;
    bool sandbox = false;
    // The quantum changed while the subject plays.
    bool change = false;
    // The graph's rate, when forced.
    int rate = 0;
};

struct Stats {
    std::vector<double> values;
    double mean() const
    {
        double m = 0;
        for (double v : values)
            m += v;
        return m / double(std::max<std::size_t>(1, values.size()));
    }
    double sd() const
    {
        const double m = mean();
        double s = 0;
        for (double v : values)
            s += (v - m) * (v - m);
        return std::sqrt(s / double(std::max<std::size_t>(1, values.size())));
    }
    double least() const { return values.empty() ? 0 : *std::min_element(values.begin(), values.end()); }
    double most() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
};

int measure(PrivateSoundServer::Kind kind, int wanted, const Graph& graph)
{
    const bool pipeWire = kind == PrivateSoundServer::Kind::pipeWire;
    std::string label = PrivateSoundServer::nameOf(kind);
    if (pipeWire) {
        label += graph.clocking == PrivateSoundServer::Clocking::sinkFollows ? " (sink follows)" : " (sink drives)";
        if (graph.quantum > 0)
            label += " quantum " + std::to_string(graph.quantum);
    }
    if (graph.reconnect)
        label += " after a restart";
    if (graph.desktop)
        label += ", found by its runtime folder";
    if (graph.rate > 0)
        label += " at " + std::to_string(graph.rate) + " Hz";
    if (graph.change)
        label += ", the quantum changed every 0.7 s";
    if (graph.throughPulse)
        label += graph.sandbox ? ", through pipewire-pulse from a sandbox" : ", through pipewire-pulse";
    const char* name = label.c_str();
    PrivateSoundServer server(kind, true, graph.clocking);
    if (!server.failure().isEmpty()) {
        std::printf("%s: no private server: %s\n", name, qPrintable(server.failure()));
        return 1;
    }
    const auto force = [&] {
        return !pipeWire || ((graph.rate <= 0 || server.forceRate(graph.rate)) &&
                             (graph.quantum <= 0 || server.forceQuantum(graph.quantum)));
    };
    if (!force()) {
        std::printf("%s: the quantum could not be forced\n", name);
        return 1;
    }
    if (graph.throughPulse) {
        qunsetenv("PIPEWIRE_REMOTE");
        qputenv("PULSE_SERVER", (graph.sandbox ? server.sandboxPulseServer() : server.pulseServer()).toLocal8Bit());
        if (graph.sandbox)
            qputenv("XDG_RUNTIME_DIR", server.sandboxRuntime().toLocal8Bit());
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    if (graph.desktop) {
        qunsetenv("PIPEWIRE_REMOTE");
        qunsetenv("PULSE_SERVER");
        qputenv("XDG_RUNTIME_DIR", QDir(server.folder()).filePath(pipeWire ? QStringLiteral("run") : QString()).toLocal8Bit());
    }
    QTemporaryDir bundle;
    testwav::writeFile(bundle.path(), QStringLiteral("Sounds/sfx-subject-start.wav"), heardcues::cueWav(kCueLength));
    AssetLocator assets(bundle.path());
    SoundEngine engine;
    if (!m1onengine::connected(engine)) {
        std::printf("%s: the engine found no server: %s\n", name, engine.whyNone().c_str());
        return 1;
    }
    std::printf("%s: the engine plays to %s\n", name, nameOf(engine.server()));
    SoundCuePlayer player(assets, engine);
    // Sides in runs of one to four and changes, over and over.
    ScriptedRandom random;
    const int pattern[] = {1, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0};
    std::vector<Cue> cues;
    // In a run with a restart: the uptime from which the server is back and recorded, and whether
    // the engine had found it again before.
    double recordedFrom = 0;
    bool foundEarly = false;
    if (graph.reconnect) {
        // The server stopped a tenth of a second into the fifth cue and started again five
        // seconds later on the same socket, as a desktop restarts it; the run goes on throughout,
        // and what it plays once the server is back is measured. The engine is kept from finding
        // the server again until its monitor is recorded (the variables that lead it there name a
        // place where nothing is meanwhile), so that the recording holds the new stream from its
        // start: nothing of the cue cut by the outage may sound in it.
        random.ints.assign(std::begin(pattern), std::end(pattern));
        const SystemClock clock;
        QTemporaryDir nowhere;
        struct Hidden {
            const char* name;
            QByteArray value;
        };
        std::vector<Hidden> hidden;
        double goneAt = 0;
        bool failed = false;
        std::vector<Cue> run = runM1(player, random, [&](std::size_t played, const AudioPanController& audio) {
            if (played == 5 && goneAt == 0 && audio.onsetPresented() && clock.now() >= audio.onset() + 0.1) {
                // Values replaced, none added: the engine's thread may read them meanwhile. The
                // servers it is named, or else the runtime folder it looks in.
                const bool named = qEnvironmentVariableIsSet("PULSE_SERVER") || qEnvironmentVariableIsSet("PIPEWIRE_REMOTE");
                for (const char* variable : {"PULSE_SERVER", "PIPEWIRE_REMOTE", "XDG_RUNTIME_DIR"})
                    if (qEnvironmentVariableIsSet(variable) && named != (std::strcmp(variable, "XDG_RUNTIME_DIR") == 0)) {
                        hidden.push_back({variable, qgetenv(variable)});
                        const QByteArray there = nowhere.filePath(QStringLiteral("nothing")).toLocal8Bit();
                        qputenv(variable, std::strcmp(variable, "PULSE_SERVER") == 0 ? "unix:" + there : there);
                    }
                server.stopServer();
                goneAt = clock.now();
            } else if (goneAt > 0 && recordedFrom == 0 && !failed && clock.now() - goneAt >= 5) {
                failed = !server.restartServer() || !force();
                // A PipeWire recorder connects where PIPEWIRE_REMOTE says, whatever it is given:
                // named so, the engine may find the server before the recording begins.
                for (const Hidden& h : hidden)
                    if (std::strcmp(h.name, "PIPEWIRE_REMOTE") == 0)
                        qputenv(h.name, h.value);
                failed = failed || !server.startRecording();
                recordedFrom = clock.now();
                foundEarly = engine.server() != SoundEngine::Server::none;
                for (const Hidden& h : hidden)
                    qputenv(h.name, h.value);
            }
        });
        if (failed || recordedFrom == 0) {
            std::printf("%s: the server did not come back: %s\n", name, qPrintable(server.failure()));
            return 1;
        }
        std::printf("%s: back, the engine plays to %s\n", name, nameOf(engine.server()));
        for (const Cue& c : run)
            if (c.row.onsetUptime > recordedFrom)
                cues.push_back(c);
    } else if (!server.startRecording()) {
        std::printf("%s: the monitor could not be recorded: %s\n", name, qPrintable(server.failure()));
        return 1;
    }
    // The quantum's round while the subject plays, changed at times of its own, not the cues'.
    const int quanta[] = {256, 1024, 2048, 1024};
    std::size_t nextQuantum = 0;
    const SystemClock clock;
    double changeAt = clock.now() + 0.7;
    int changes = 0;
    const auto changing = [&](std::size_t, const AudioPanController&) {
        if (!graph.change || clock.now() < changeAt)
            return;
        changes += server.forceQuantum(quanta[++nextQuantum % std::size(quanta)]) ? 1 : 0;
        changeAt = clock.now() + 0.7;
    };
    if (graph.change)
        server.forceQuantum(quanta[0]);
    while (int(cues.size()) < wanted) {
        random.ints.assign(std::begin(pattern), std::end(pattern));
        std::vector<Cue> run = runM1(player, random, changing);
        cues.insert(cues.end(), run.begin(), run.end());
    }
    if (graph.change)
        std::printf("%s: the quantum changed %d times\n", name, changes);
    spin(500);
    const PrivateSoundServer::Recording recording = server.stopRecording();

    Stats errors, latency, heardAfterRequest;
    int wrongEar = 0, notWhole = 0, untimed = 0, sameSide = 0, unrecorded = 0, beforeRequest = 0;
    // After a restart, nothing sounds in either ear before the first cue asked for since: the rest
    // of the cue cut by the outage, played on, would.
    if (foundEarly)
        std::printf("%s: the engine found the server before its monitor was recorded: what it played first "
                    "is not judged\n", name);
    else if (recordedFrom > 0 && !cues.empty()) {
        const double until = cues.front().row.onsetUptime - 0.002;
        for (int ear = 0; ear < 2; ++ear)
            if (const std::optional<double> at = recording.firstAbove(ear, heardcues::kHeard, 0, recording.at(until))) {
                ++wrongEar;
                std::printf("%s: the %s ear sounded %.1f ms before the first cue after the return\n", name,
                            ear == 0 ? "left" : "right", (until - recording.uptimeAt(*at)) * 1000);
            }
    }
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const Cue& c = cues[i];
        const int cued = c.side < 0 ? 0 : 1;
        sameSide += i > 0 && cues[i - 1].side == c.side;
        // From a little before the request: a cue that sounds before it is a fault to be seen.
        const double from = std::isfinite(c.requested) ? c.requested : c.row.onsetUptime - 0.1;
        const heardcues::Heard h = heardcues::hear(recording, cued, from - 0.1, from + 0.4, kCueLength);
        const heardcues::Heard other = heardcues::hear(recording, 1 - cued, from - 0.1, from + 0.4, kCueLength);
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
        // Heard before it was asked for: the monitor's recorder placed that block wrongly (a
        // cycle of a quantum's change), and the cue tells nothing of the app.
        if (std::isfinite(c.requested) && *h.onset < c.requested - 0.001) {
            ++beforeRequest;
            std::printf("%s: cue %zu (%s) heard %.1f ms before its request by the monitor\n", name, i + 1,
                        c.side < 0 ? "left" : "right", (c.requested - *h.onset) * 1000);
            continue;
        }
        if (std::isfinite(c.requested))
            heardAfterRequest.values.push_back((*h.onset - c.requested) * 1000.0);
        if (c.row.onsetBasis != "frameAligned" || !c.row.renderLatencyMs) {
            ++untimed;
            continue;
        }
        errors.values.push_back((c.row.onsetUptime - *h.onset) * 1000.0);
        latency.values.push_back(*c.row.renderLatencyMs);
        if (std::fabs(errors.values.back()) > 1.0)
            std::printf("%s: cue %zu (%s) %+.3f ms\n", name, i + 1, c.side < 0 ? "left" : "right", errors.values.back());
    }
    // The cycle the graph ran: the largest quantum on whose grid every onset as told lies.
    std::vector<double> onsets;
    for (const Cue& c : cues)
        if (c.row.onsetBasis == "frameAligned" && c.row.renderLatencyMs && *c.row.renderLatencyMs > 0)
            onsets.push_back(c.row.onsetUptime);
    int cycle = 0;
    for (int frames = 4096; frames >= 64 && cycle == 0 && onsets.size() > 1; frames /= 2) {
        const double q = double(frames) / PrivateSoundServer::kRate;
        bool onGrid = true;
        for (double o : onsets) {
            const double cycles = (o - onsets.front()) / q;
            onGrid = onGrid && std::fabs(cycles - std::round(cycles)) * q < 0.0002;
        }
        cycle = onGrid ? frames : 0;
    }
    if (pipeWire)
        std::printf("%s: every onset as told on a grid of %d frames\n", name, cycle);
    std::printf("%s: %zu cues (%d on the same side as the one before), onset at the output minus the monitor's: "
                "mean %+.3f ms, SD %.3f ms, largest %.3f ms; renderLatencyMs mean %.1f (%.1f to %.1f); the monitor's "
                "onset after the request: mean %.1f ms (%.1f to %.1f); wrong ear %d, not heard whole %d, "
                "untimed %d; monitor blocks within %.3f ms, %d frames not recorded, %d starts among them, %d heard "
                "before their request by the monitor (not judged)\n",
                name, cues.size(), sameSide, errors.mean(), errors.sd(), std::max(std::fabs(errors.least()), std::fabs(errors.most())),
                latency.mean(), latency.least(), latency.most(), heardAfterRequest.mean(), heardAfterRequest.least(),
                heardAfterRequest.most(), wrongEar, notWhole, untimed, recording.spreadMs, recording.missedFrames,
                unrecorded, beforeRequest);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int cues = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const std::string which = argc > 2 ? argv[2] : "both";
    Graph graph;
    for (int i = 3; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "drives" || word == "follows")
            graph.clocking = word == "drives" ? PrivateSoundServer::Clocking::sinkDrives
                                              : PrivateSoundServer::Clocking::sinkFollows;
        else if (word == "reconnect")
            graph.reconnect = true;
        else if (word == "desktop")
            graph.desktop = true;
        else if (word == "pulse")
            graph.throughPulse = true;
        else if (word == "sandbox")
            graph.throughPulse = graph.sandbox = true;
        else if (word == "change")
            graph.change = true;
        else if (word == "44.1k")
            graph.rate = 44100;
        else if (std::isdigit(static_cast<unsigned char>(word[0])))
            graph.quantum = std::atoi(argv[i]);
        else
            std::printf("not understood: %s\n", argv[i]);
    }
    int status = 0;
    if (which == "both" || which == "pulseaudio")
        status |= measure(PrivateSoundServer::Kind::pulseAudio, cues, graph);
    if (which == "both" || which == "pipewire")
        status |= measure(PrivateSoundServer::Kind::pipeWire, cues, graph);
    return status;
}
