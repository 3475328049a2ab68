#include "soundengine.h"

#include "assetlocator.h"
#include "eventbus.h"
#include "feedback.h"
#include "graphprofile.h"
#include "heardcues.h"
#include "latecycle.h"
#include "latereply.h"
#include "localnarrator.h"
#include "privatesoundserver.h"
#include "pwcontexts.h"
#include "servername.h"
#include "soundcueplayer.h"
#include "testfiles.h"
#include "testwav.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace soundengine_test {

double uptime()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

SoundEngine::Server serverOf(PrivateSoundServer::Kind kind)
{
    return kind == PrivateSoundServer::Kind::pulseAudio ? SoundEngine::Server::pulseAudio : SoundEngine::Server::pipeWire;
}

// The sink-input numbers of the server's playback streams, as pactl lists them.
std::vector<QByteArray> streamsOn(const PrivateSoundServer& server)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pactl")),
            {QStringLiteral("--server=") + server.pulseServer(), QStringLiteral("list"), QStringLiteral("short"),
             QStringLiteral("sink-inputs")});
    p.waitForFinished(5000);
    std::vector<QByteArray> ids;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            ids.push_back(line.split('\t').value(0));
    return ids;
}

// Sets an environment variable, or removes it, for the life of the guard.
class EnvGuard {
public:
    EnvGuard(const char* name, const QByteArray& value) : m_name(name), m_set(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvGuard()
    {
        if (m_set)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    const char* m_name;
    bool m_set;
    QByteArray m_old;
};

// The cue's length, as the bundle's localisation cue.
constexpr double kCueLength = 0.287;
// How far a cue's onset as the output told it may lie from its first frame in the monitor. The
// server's own timing places a frame to a small fraction of a millisecond when the machine is
// quiet; a loaded one delays the timing updates the estimate is drawn from, by a millisecond or
// two. A stamp taken when the play was asked for, as before, lies 20 ms and more early.
constexpr double kOnsetWithinMs = 5.0;

// On PipeWire, the graph's own account of its cycles while a test plays; false, as a failure,
// when there is a PipeWire server and no account of it. Elsewhere none.
bool profileOf(const PrivateSoundServer& server, std::unique_ptr<GraphProfile>& profile)
{
    std::string why;
    if (heardcues::profileOf(server, profile, why))
        return true;
    ADD_FAILURE() << "no account of the graph's cycles: " << why;
    return false;
}

// A machine without a sound server: every sound is silent, a timed start is told unknown without
// waiting for anything, and no server is started for the app.
TEST(SoundEngine, WithoutAServerEverySoundIsSilentAndNothingWaits)
{
    QTemporaryDir runtime;
    // Both servers named, neither there: both are asked, neither answers.
    const EnvGuard runtimeDir("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    const EnvGuard pulse("PULSE_SERVER", ("unix:" + runtime.filePath(QStringLiteral("native"))).toLocal8Bit());
    const EnvGuard pipeWire("PIPEWIRE_REMOTE", runtime.filePath(QStringLiteral("pipewire-0")).toLocal8Bit());
    QTemporaryDir bundle;
    const QString path = bundle.filePath(QStringLiteral("cue.wav"));
    testwav::writeFile(bundle.path(), QStringLiteral("cue.wav"), heardcues::cueWav(0.2));
    {
        SoundEngine engine;
        std::unique_ptr<SoundClip> clip = engine.open(path);
        ASSERT_NE(clip, nullptr);
        ASSERT_TRUE(within(10000, [&] { return !engine.whyNone().empty(); })) << "the first attempt never ended";
        EXPECT_EQ(engine.server(), SoundEngine::Server::none);

        for (int i = 0; i < 200; ++i)
            clip->playFromStart();
        clip->setLoopingForever(true);
        clip->setVolume(0.3f);
        clip->stop();
        // Timed starts: each is told unknown, once, on the main thread, after the call.
        std::vector<std::optional<double>> told;
        std::vector<ScheduledWork> claims;
        bool duringCall = true;
        for (int i = 0; i < 20; ++i)
            claims.push_back(clip->playTimedIn(i % 2 ? StereoSide::left : StereoSide::right,
                                               [&](std::optional<double> at) {
                                                   EXPECT_FALSE(duringCall);
                                                   told.push_back(at);
                                               }));
        duringCall = false;
        // A later start cuts the one before, which is then told unknown at once; the last waits for
        // the stream at most kOnsetWithin, as when the server is being looked for.
        ASSERT_TRUE(within(int(SoundEngine::kOnsetWithin * 1000) + 5000, [&] { return told.size() == 20; }));
        for (const std::optional<double>& at : told)
            EXPECT_FALSE(at);
        // A claim dropped before its report is told nothing.
        int late = 0;
        {
            ScheduledWork dropped = clip->playTimedIn(StereoSide::left, [&](std::optional<double>) { ++late; });
        }
        spin(50);
        EXPECT_EQ(late, 0);
        clip.reset();
    }
    // No server came up for the app: neither socket exists.
    EXPECT_FALSE(QFileInfo::exists(runtime.filePath(QStringLiteral("native"))));
    EXPECT_FALSE(QFileInfo::exists(runtime.filePath(QStringLiteral("pulse/native"))));
    EXPECT_FALSE(QFileInfo::exists(runtime.filePath(QStringLiteral("pipewire-0"))));
}

// Why there is no sound, as standard error says it after "[Sound] no sound: ", in words that tell
// a user what is wrong: no PulseAudio server where the app looks for it, or one with nothing to
// play to.
TEST(SoundEngine, TheReasonForNoSoundSaysWhatIsWrong)
{
    struct Case {
        const char* name;
        bool server;
        const char* why;
    };
    const Case kCases[] = {
        {"no server at the socket", false, "PulseAudio: no server is running"},
        {"a server without a sink", true, "PulseAudio: the server has no audio sink"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir runtime;
        const EnvGuard runtimeDir("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        std::unique_ptr<PrivateSoundServer> pulse;
        std::optional<EnvGuard> named;
        if (c.server) {
            pulse = std::make_unique<PrivateSoundServer>(PrivateSoundServer::Kind::pulseAudio, false);
            if (!pulse->failure().isEmpty())
                GTEST_SKIP() << "no private sound server: " << pulse->failure().toStdString();
        } else {
            named.emplace("PULSE_SERVER", ("unix:" + runtime.filePath(QStringLiteral("native"))).toLocal8Bit());
            qunsetenv("PIPEWIRE_REMOTE");
        }
        SoundEngine engine;
        ASSERT_TRUE(within(10000, [&] { return !engine.whyNone().empty(); })) << "the first attempt never ended";
        EXPECT_EQ(engine.server(), SoundEngine::Server::none);
        EXPECT_EQ(engine.whyNone(), c.why);
    }
}

// Standard error a pipe that is full and that nobody reads for a while (a launcher that reads the
// app's output only now and then): the engine's line that there is no sound waits for room, and
// a play request on the main thread does not wait with it.
TEST(SoundEngine, APlayRequestDoesNotWaitForAFullStandardError)
{
    QTemporaryDir runtime;
    const EnvGuard runtimeDir("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    const EnvGuard pulse("PULSE_SERVER", ("unix:" + runtime.filePath(QStringLiteral("native"))).toLocal8Bit());
    const EnvGuard pipeWire("PIPEWIRE_REMOTE", runtime.filePath(QStringLiteral("pipewire-0")).toLocal8Bit());
    QTemporaryDir bundle;
    testwav::writeFile(bundle.path(), QStringLiteral("cue.wav"), heardcues::cueWav(0.2));

    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    const char fill[4096] = {};
    while (write(fds[1], fill, sizeof fill) > 0) {
    }
    while (write(fds[1], fill, 1) > 0) {
    }
    // Full, and blocking again, as a pipe a child inherits is.
    ASSERT_EQ(fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) & ~O_NONBLOCK), 0);
    // The pipe is read once the play requests have returned, or after five seconds at the most:
    // then they have waited for it.
    std::mutex lock;
    std::condition_variable released;
    bool returned = false;
    bool waited = false;
    std::atomic_bool stopReading{false};
    std::thread reader([&] {
        {
            std::unique_lock l(lock);
            waited = !released.wait_for(l, std::chrono::seconds(5), [&] { return returned; });
        }
        char sink[4096];
        while (!stopReading) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 20) > 0 && read(fds[0], sink, sizeof sink) <= 0)
                break;
        }
    });
    std::fflush(stderr);
    const int standardError = dup(2);
    dup2(fds[1], 2);
    {
        SoundEngine engine;
        std::unique_ptr<SoundClip> clip = engine.open(bundle.filePath(QStringLiteral("cue.wav")));
        // The first attempt finds no server at once, and its line waits for room in the pipe.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (clip) {
            clip->playFromStart();
            ScheduledWork claim = clip->playTimedIn(StereoSide::left, [](std::optional<double>) {});
        }
        {
            const std::lock_guard l(lock);
            returned = true;
        }
        released.notify_all();
        dup2(standardError, 2);
        close(standardError);
        ASSERT_NE(clip, nullptr);
        EXPECT_FALSE(waited) << "a play request waited for standard error";
        // The engine ends once its line is written, into the pipe now read.
    }
    stopReading = true;
    reader.join();
    close(fds[0]);
    close(fds[1]);
}

// A socket where a server would be that takes every connection and closes it at once: a server
// that has gone, as the client finds it, and a count of the attempts to reach it.
class ClosingSocket {
public:
    explicit ClosingSocket(const QString& path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray local = QFile::encodeName(path);
        std::strncpy(address.sun_path, local.constData(), sizeof address.sun_path - 1);
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_fd, 16) != 0)
            return;
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd p{m_fd, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0)
                    continue;
                const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) {
                    ++m_accepted;
                    ::close(client);
                }
            }
        });
    }
    ~ClosingSocket()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ClosingSocket(const ClosingSocket&) = delete;
    ClosingSocket& operator=(const ClosingSocket&) = delete;

    bool listening() const { return m_thread.joinable(); }
    int accepted() const { return m_accepted; }

private:
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::thread m_thread;
};

// The server has gone and nothing is played: the engine looks for it again on its own, so that
// the first sound after its return plays, but less and less often, never more than a few times a
// second however long it stays away.
TEST(SoundEngine, WithoutAServerItLooksForItAgainOnItsOwnAndLessAndLessOften)
{
    QTemporaryDir runtime;
    const QString socket = runtime.filePath(QStringLiteral("native"));
    ClosingSocket gone(socket);
    ASSERT_TRUE(gone.listening());
    const EnvGuard runtimeDir("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    const EnvGuard pulse("PULSE_SERVER", ("unix:" + socket).toLocal8Bit());
    qunsetenv("PIPEWIRE_REMOTE");
    SoundEngine engine;
    ASSERT_TRUE(within(5000, [&] { return gone.accepted() > 0; })) << "the engine never tried the server";
    const double from = uptime();
    // Four seconds with no sound asked for: first tries after a quarter of a second, and then twice
    // as long each time, up to two seconds: five tries where one every quarter second would make
    // sixteen.
    spin(4000);
    const int attempts = gone.accepted();
    std::printf("%d attempts in %.1f s\n", attempts, uptime() - from);
    EXPECT_GE(attempts, 3) << "no attempt of its own after the first";
    EXPECT_LE(attempts, 7) << "it does not back off";
    EXPECT_EQ(engine.server(), SoundEngine::Server::none);
    EXPECT_FALSE(engine.whyNone().empty());
}

// No PipeWire server where the client library would connect: no socket at all, or one left behind
// that nobody listens on. The engine looks again and again for hours on end, and makes nothing of
// PipeWire's while there is nothing to connect to (a context, made and ended at once, can leave
// its data thread waiting for ever, and with it the app's exit).
TEST(SoundEngine, WithoutAPipeWireServerNothingOfPipeWiresIsMade)
{
    for (const bool leftBehind : {false, true}) {
        SCOPED_TRACE(leftBehind ? "a socket nobody listens on" : "no socket");
        QTemporaryDir runtime;
        if (leftBehind) {
            const QByteArray path = runtime.filePath(QStringLiteral("pipewire-0")).toLocal8Bit();
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()) + 1);
            ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            close(fd);
        }
        const EnvGuard runtimeDir("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        qunsetenv("PULSE_SERVER");
        qunsetenv("PIPEWIRE_REMOTE");
        pwcontexts::takeMade();
        QTemporaryDir bundle;
        testwav::writeFile(bundle.path(), QStringLiteral("cue.wav"), heardcues::cueWav(0.2));
        SoundEngine engine;
        std::unique_ptr<SoundClip> clip = engine.open(bundle.filePath(QStringLiteral("cue.wav")));
        ASSERT_NE(clip, nullptr);
        for (int k = 0; k < 4; ++k) {
            clip->playFromStart();
            spin(300);
        }
        EXPECT_EQ(engine.server(), SoundEngine::Server::none);
        EXPECT_NE(engine.whyNone().find("no PipeWire server"), std::string::npos) << engine.whyNone();
        EXPECT_EQ(pwcontexts::takeMade(), 0);
    }
}

// A PipeWire without a session manager, which links no stream to its sink, named alone: the
// app's stream is there and makes no block. The engine takes it for lost once a sound was
// asked of it and nothing came, and looks again; the sound is told unknown, and nothing hangs.
TEST(SoundEngine, APipeWireStreamNobodyLinksIsNoSound)
{
    PrivateSoundServer pipeWire(PrivateSoundServer::Kind::pipeWire, true,
                                PrivateSoundServer::Clocking::sinkDrives, false);
    if (!pipeWire.failure().isEmpty())
        GTEST_SKIP() << "no private sound server: " << pipeWire.failure().toStdString();
    QTemporaryDir bundle;
    testwav::writeFile(bundle.path(), QStringLiteral("cue.wav"), heardcues::cueWav(0.2));
    SoundEngine engine;
    std::unique_ptr<SoundClip> clip = engine.open(bundle.filePath(QStringLiteral("cue.wav")));
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(within(10000, [&] { return engine.server() != SoundEngine::Server::none; })) << engine.whyNone();
    EXPECT_EQ(engine.server(), SoundEngine::Server::pipeWire);
    std::optional<std::optional<double>> told;
    ScheduledWork claim = clip->playTimedIn(StereoSide::left, [&](std::optional<double> at) { told = at; });
    ASSERT_TRUE(within(int(SoundEngine::kOnsetWithin * 1000) + 3000, [&] { return told.has_value(); }));
    EXPECT_FALSE(*told);
    ASSERT_TRUE(within(5000, [&] { return engine.server() == SoundEngine::Server::none; }))
        << "the stream that plays nothing is still taken for the output";
    EXPECT_NE(engine.whyNone().find("plays nothing"), std::string::npos) << engine.whyNone();
}

// A desktop where PipeWire runs beside PulseAudio, both named: the engine plays through PipeWire
// when it has an audio sink, and through PulseAudio when PipeWire runs for video only.
TEST(SoundEngine, PipeWireWithoutAnAudioSinkLeavesTheSoundToPulseAudio)
{
    struct Case {
        const char* name;
        bool pipeWireSink;
        SoundEngine::Server expected;
    };
    const Case kCases[] = {
        {"PipeWire with a sink", true, SoundEngine::Server::pipeWire},
        {"PipeWire without a sink", false, SoundEngine::Server::pulseAudio},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        PrivateSoundServer pipeWire(PrivateSoundServer::Kind::pipeWire, c.pipeWireSink);
        PrivateSoundServer pulse(PrivateSoundServer::Kind::pulseAudio);
        if (!pipeWire.failure().isEmpty() || !pulse.failure().isEmpty())
            GTEST_SKIP() << "no private sound servers: " << pipeWire.failure().toStdString()
                         << pulse.failure().toStdString();
        const EnvGuard named("PIPEWIRE_REMOTE", pipeWire.pipeWireSocket().toLocal8Bit());
        SoundEngine engine;
        ASSERT_TRUE(within(10000, [&] { return engine.server() != SoundEngine::Server::none; })) << engine.whyNone();
        EXPECT_EQ(engine.server(), c.expected);
    }
}

TEST(SoundEngine, OpensNothingThatIsNotASoundFile)
{
    QTemporaryDir bundle;
    SoundEngine engine;
    EXPECT_EQ(engine.open(testwav::writeFile(bundle.path(), "vo-A1.wav", "not a wav file")), nullptr);
    EXPECT_EQ(engine.open(bundle.filePath("missing.wav")), nullptr);
}

class SoundEngineOnServer : public testing::TestWithParam<PrivateSoundServer::Kind> {
protected:
    void SetUp() override
    {
        server = std::make_unique<PrivateSoundServer>(GetParam());
        if (!server->failure().isEmpty())
            GTEST_SKIP() << "no private sound server: " << server->failure().toStdString();
        testwav::writeFile(bundle.path(), QStringLiteral("sfx-subject-start.wav"), heardcues::cueWav(kCueLength));
        engine = std::make_unique<SoundEngine>();
        ASSERT_TRUE(within(10000, [&] { return engine->server() != SoundEngine::Server::none; }))
            << "the engine found no server: " << engine->whyNone();
        EXPECT_EQ(engine->server(), serverOf(GetParam()));
    }
    void TearDown() override
    {
        engine.reset();
        server.reset();
    }

    // A timed start of the clip, with what the output tells of it.
    struct Timed {
        double requested = 0;
        int channel = 0;
        std::optional<double> told;
        bool answered = false;
        ScheduledWork claim;
    };
    Timed& playTimed(SoundClip& clip, int channel)
    {
        starts.push_back(std::make_unique<Timed>());
        Timed& t = *starts.back();
        t.channel = channel;
        t.requested = uptime();
        t.claim = clip.playTimedIn(channel == 0 ? StereoSide::left : StereoSide::right, [&t](std::optional<double> at) {
            t.told = at;
            t.answered = true;
        });
        return t;
    }

    QTemporaryDir bundle;
    std::unique_ptr<PrivateSoundServer> server;
    std::unique_ptr<SoundEngine> engine;
    std::vector<std::unique_ptr<Timed>> starts;
};

// A candidate hears cues in one ear after another, the same ear again and again and then the
// other: every cue sounds whole, in its ear alone, its onset as the output tells it is its first
// frame at the sink, and it all plays on the one stream the engine opened.
TEST_P(SoundEngineOnServer, EveryCueIsHeardWholeInItsEarAndTimedAtTheOutput)
{
    std::unique_ptr<SoundClip> cue = engine->open(bundle.filePath(QStringLiteral("sfx-subject-start.wav")));
    ASSERT_NE(cue, nullptr);
    std::unique_ptr<GraphProfile> profile;
    ASSERT_TRUE(profileOf(*server, profile));
    ASSERT_TRUE(server->startRecording()) << server->failure().toStdString();
    ASSERT_TRUE(within(5000, [&] { return streamsOn(*server).size() == 1; })) << "the engine's stream is not on the server";
    const std::vector<QByteArray> before = streamsOn(*server);
    // Same-side runs of one, two and three, and changes of ear.
    const int sides[] = {0, 0, 0, 1, 1, 0, 1, 1, 1, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 1};
    for (int side : sides) {
        playTimed(*cue, side);
        spin(400);
    }
    ASSERT_TRUE(within(2000, [&] { return starts.back()->answered; }));
    spin(300);
    const std::vector<QByteArray> after = streamsOn(*server);
    const PrivateSoundServer::Recording recording = server->stopRecording();
    EXPECT_FALSE(recording.dropped);
    EXPECT_EQ(after, before) << "a stream was closed or opened";
    std::printf("the monitor on the sink's clock: %+.1f ppm off the nominal rate, blocks within %.3f ms (%d left out), "
                "%d frames missed\n",
                (recording.secondsPerFrame * recording.rate - 1) * 1e6, recording.spreadMs, recording.outliers,
                recording.missedFrames);

    int k = 0;
    int unjudged = 0;
    for (const auto& t : starts) {
        SCOPED_TRACE(testing::Message() << "cue " << ++k << (t->channel == 0 ? " (left)" : " (right)"));
        ASSERT_TRUE(t->answered);
        const heardcues::Heard h = heardcues::hear(recording, t->channel, t->requested, t->requested + 0.39, kCueLength);
        ASSERT_TRUE(h.onset) << "not heard in its ear";
        if (!t->told && heardcues::graphRanLate(profile.get(), t->requested, *h.onset)) {
            std::printf("cue %2d onset not told: the graph recorded a cycle about it run late\n", k);
            ++unjudged;
            continue;
        }
        ASSERT_TRUE(t->told) << "the output did not tell the onset";
        if (!h.startRecorded) {
            std::printf("cue %2d %-5s its start fell in a gap of the recording: not judged\n", k,
                        t->channel == 0 ? "left" : "right");
            ++unjudged;
            continue;
        }
        const double errorMs = (*t->told - *h.onset) * 1000.0;
        std::printf("cue %2d %-5s onset told %+7.3f ms from the monitor's, %.0f ms after the request, sounded %.1f ms"
                    " (%.1f ms not recorded)\n",
                    k, t->channel == 0 ? "left" : "right", errorMs, (*h.onset - t->requested) * 1000,
                    h.soundedSeconds * 1000, h.unrecordedSeconds * 1000);
        EXPECT_LE(std::fabs(errorMs), kOnsetWithinMs);
        EXPECT_TRUE(heardcues::whole(h, kCueLength)) << "sounded " << h.soundedSeconds * 1000 << " ms";
        EXPECT_TRUE(heardcues::otherEarSilent(h)) << "the other ear's level " << h.otherEarRms;
    }
    if (!heardcues::mostJudged(unjudged, k))
        GTEST_SKIP() << heardcues::tooBusy(unjudged, k);
}

// The desktop's sound server stops in the middle of a subject and is started again on the same
// socket a little later: the sounds meanwhile are silent and untimed, and the next sound after
// it is back plays and is timed, with no restart of the app.
TEST_P(SoundEngineOnServer, TheNextSoundPlaysAgainWhenTheServerComesBack)
{
    std::unique_ptr<SoundClip> cue = engine->open(bundle.filePath(QStringLiteral("sfx-subject-start.wav")));
    ASSERT_NE(cue, nullptr);
    // A PulseAudio null sink nobody records may take no more than the stream's first request.
    ASSERT_TRUE(server->startRecording()) << server->failure().toStdString();
    Timed& first = playTimed(*cue, 0);
    ASSERT_TRUE(within(3000, [&] { return first.answered; }));
    EXPECT_TRUE(first.told);
    server->stopRecording();

    server->stopServer();
    ASSERT_TRUE(within(5000, [&] { return engine->server() == SoundEngine::Server::none; }))
        << "the engine did not notice the server had gone";
    Timed& during = playTimed(*cue, 1);
    ASSERT_TRUE(within(int(SoundEngine::kOnsetWithin * 1000) + 3000, [&] { return during.answered; }));
    EXPECT_FALSE(during.told);
    // An untimed start's attempt, made at once, finds no server while the main thread is busy (as
    // it is while a page loads, and here until the next sound is asked for): its answer is still
    // waiting when the server is back and the next sound is asked for, and must not take that
    // sound with it.
    cue->playFromStart();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    ASSERT_TRUE(server->restartServer()) << server->failure().toStdString();
    ASSERT_TRUE(server->startRecording()) << server->failure().toStdString();
    Timed& back = playTimed(*cue, 1);
    ASSERT_TRUE(within(int(SoundEngine::kOnsetWithin * 1000) + 3000, [&] { return back.answered; }));
    spin(400);
    const PrivateSoundServer::Recording recording = server->stopRecording();
    EXPECT_EQ(engine->server(), serverOf(GetParam()));
    ASSERT_TRUE(back.told) << "the first sound after the server came back was not played";
    const heardcues::Heard h = heardcues::hear(recording, 1, back.requested, back.requested + 0.5, kCueLength);
    ASSERT_TRUE(h.onset) << "not heard";
    if (!h.startRecorded)
        GTEST_SKIP() << "the cue's start fell in a gap of the recording: its onset cannot be told";
    EXPECT_LE(std::fabs(*back.told - *h.onset) * 1000.0, kOnsetWithinMs);
    EXPECT_TRUE(heardcues::whole(h, kCueLength));
}

// The server goes away while a voice-over sounds in one ear and the looping bed in the other, and
// comes back: the rest of the voice-over is not played after the return (the bed plays on, as the
// app still wants it), and the next cue in the voice-over's ear plays whole and is timed.
TEST_P(SoundEngineOnServer, WhatSoundedWhenTheServerWentIsNotPlayedOnWhenItComesBack)
{
    testwav::writeFile(bundle.path(), QStringLiteral("vo-A1.wav"), heardcues::cueWav(4.0));
    testwav::writeFile(bundle.path(), QStringLiteral("bgm-focus.wav"), heardcues::cueWav(0.5));
    std::unique_ptr<SoundClip> voiceOver = engine->open(bundle.filePath(QStringLiteral("vo-A1.wav")));
    std::unique_ptr<SoundClip> bed = engine->open(bundle.filePath(QStringLiteral("bgm-focus.wav")));
    std::unique_ptr<SoundClip> cue = engine->open(bundle.filePath(QStringLiteral("sfx-subject-start.wav")));
    ASSERT_TRUE(voiceOver && bed && cue);
    ASSERT_TRUE(server->startRecording()) << server->failure().toStdString();
    bed->setLoopingForever(true);
    bed->playFromStartIn(StereoSide::right);
    voiceOver->playFromStartIn(StereoSide::left);
    spin(600);
    const PrivateSoundServer::Recording before = server->stopRecording();
    const double end = before.seconds();
    ASSERT_GT(before.rms(0, end - 0.2, end), 0.1) << "the voice-over did not sound";
    ASSERT_GT(before.rms(1, end - 0.2, end), 0.1) << "the bed did not sound";

    server->stopServer();
    ASSERT_TRUE(within(5000, [&] { return engine->server() == SoundEngine::Server::none; }))
        << "the engine did not notice the server had gone";
    ASSERT_TRUE(server->restartServer()) << server->failure().toStdString();
    ASSERT_TRUE(server->startRecording()) << server->failure().toStdString();
    // The engine looks for the server on its own, every two seconds at the most.
    ASSERT_TRUE(within(5000, [&] { return engine->server() == serverOf(GetParam()); })) << engine->whyNone();
    spin(800);
    Timed& next = playTimed(*cue, 0);
    ASSERT_TRUE(within(int(SoundEngine::kOnsetWithin * 1000) + 3000, [&] { return next.answered; }));
    spin(500);
    const PrivateSoundServer::Recording after = server->stopRecording();
    // Nothing in the voice-over's ear from the return to the next cue: the rest of the voice-over
    // would sound for more than three seconds.
    EXPECT_LT(after.rms(0, 0, after.at(next.requested)), 0.005) << "the voice-over played on after the return";
    EXPECT_GT(after.rms(1, after.at(next.requested) - 0.4, after.at(next.requested)), 0.1)
        << "the bed did not come back";
    ASSERT_TRUE(next.told) << "the next cue was not timed";
    const heardcues::Heard h = heardcues::hear(after, 0, next.requested, next.requested + 0.5, kCueLength);
    ASSERT_TRUE(h.onset) << "the next cue was not heard";
    if (!h.startRecorded)
        GTEST_SKIP() << "the cue's start fell in a gap of the recording: its onset cannot be told";
    EXPECT_LE(std::fabs(*next.told - *h.onset) * 1000.0, kOnsetWithinMs);
    EXPECT_TRUE(heardcues::whole(h, kCueLength)) << "sounded " << h.soundedSeconds * 1000 << " ms";
}

// Sounds let go from inside the code that handles a sound (a bus handler stopping the bed, the
// narrator switching its voice-over, a cue's onset report dropping its own clip) while the server
// plays them: nothing crashes or hangs, and what was let go falls silent.
TEST_P(SoundEngineOnServer, SoundsLetGoFromInsideSoundHandlersFallSilent)
{
    for (const char* name : {"bgm-focus", "vo-A1", "vo-B2"})
        testwav::writeFile(bundle.path(), QStringLiteral("%1.wav").arg(QLatin1String(name)), heardcues::cueWav(3.0));
    AssetLocator assets(bundle.path());
    SoundCuePlayer player(assets, *engine);
    DomainEventBus bus;
    TrialFeedbackPort port;
    FeedbackSideEffect feedback(player, bus, port);
    feedback.install();
    LocalNarrator narrator(player);
    ASSERT_TRUE(server->startRecording()) << server->failure().toStdString();

    bus.publish(event::AssessmentStarted{});
    ASSERT_TRUE(player.hasBed());
    // A handler of the bus that narrates: the voice-over before is let go inside it.
    const std::string token = bus.subscribe([&](const DomainEvent& e) {
        if (std::holds_alternative<event::SubjectCompleted>(e))
            narrator.narrate(QStringLiteral("B2"), QStringLiteral("brief"));
    });
    narrator.narrate(QStringLiteral("A1"), QStringLiteral("brief"));
    spin(200);
    bus.publish(event::SubjectCompleted{});
    spin(200);
    // A cue whose onset report lets go of its own clip, and of the bed and the voice-over.
    std::unique_ptr<SoundClip> cue = engine->open(bundle.filePath(QStringLiteral("sfx-subject-start.wav")));
    bool told = false;
    ScheduledWork claim = cue->playTimedIn(StereoSide::left, [&](std::optional<double>) {
        told = true;
        cue.reset();
        narrator.stop();
        bus.publish(event::AssessmentCompleted{});
    });
    ASSERT_TRUE(within(3000, [&] { return told; }));
    EXPECT_FALSE(player.hasBed());
    EXPECT_FALSE(player.hasVoice());
    const double silentFrom = uptime() + 0.1;
    spin(500);
    bus.unsubscribe(token);
    const PrivateSoundServer::Recording recording = server->stopRecording();
    EXPECT_LT(recording.rms(0, recording.at(silentFrom), recording.at(silentFrom + 0.35)), 0.005);
    EXPECT_LT(recording.rms(1, recording.at(silentFrom), recording.at(silentFrom + 0.35)), 0.005);
    EXPECT_GT(recording.rms(1, recording.at(silentFrom - 0.6), recording.at(silentFrom - 0.3)), 0.1)
        << "the voice-over and the bed never sounded";
}

// Ten cues, one ear after the other, on an engine already playing to the server: each one's onset
// as the output tells it lies within the bound of its first frame in the sink's monitor.
// Each cue's onset as told is at most earlyMs before its first frame in the recording and at
// most lateMs after it; beforeEach runs just before each cue is asked for.
// At most unknownAllowed of them may be told with no onset (the output could not know yet).
// toldAtTheirRequest: counts the cues told within a millisecond of their request.
void expectCuesTimedAtTheOutput(PrivateSoundServer& server, SoundEngine& engine, double earlyMs, double lateMs,
                                const std::function<void()>& beforeEach = {}, int unknownAllowed = 0,
                                int* toldAtTheirRequest = nullptr)
{
    QTemporaryDir bundle;
    testwav::writeFile(bundle.path(), QStringLiteral("sfx-subject-start.wav"), heardcues::cueWav(kCueLength));
    std::unique_ptr<SoundClip> cue = engine.open(bundle.filePath(QStringLiteral("sfx-subject-start.wav")));
    ASSERT_NE(cue, nullptr);
    std::unique_ptr<GraphProfile> profile;
    ASSERT_TRUE(profileOf(server, profile));
    ASSERT_TRUE(server.startRecording()) << server.failure().toStdString();
    struct Start {
        double requested = 0;
        std::optional<double> told;
        bool answered = false;
        ScheduledWork claim;
    };
    std::vector<std::unique_ptr<Start>> starts;
    for (int i = 0; i < 10; ++i) {
        starts.push_back(std::make_unique<Start>());
        Start& s = *starts.back();
        if (beforeEach)
            beforeEach();
        s.requested = uptime();
        s.claim = cue->playTimedIn(i % 2 ? StereoSide::right : StereoSide::left, [&s](std::optional<double> at) {
            s.told = at;
            s.answered = true;
        });
        spin(400);
    }
    ASSERT_TRUE(within(2000, [&] { return starts.back()->answered; }));
    spin(300);
    const PrivateSoundServer::Recording recording = server.stopRecording();
    int judged = 0;
    int unknown = 0;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const Start& s = *starts[i];
        SCOPED_TRACE(testing::Message() << "cue " << i + 1);
        ASSERT_TRUE(s.answered);
        const heardcues::Heard h = heardcues::hear(recording, int(i % 2), s.requested, s.requested + 0.39, kCueLength);
        ASSERT_TRUE(h.onset) << "not heard in its ear";
        if (!s.told) {
            if (heardcues::graphRanLate(profile.get(), s.requested, *h.onset)) {
                std::printf("cue %zu onset not told: the graph recorded a cycle about it run late\n", i + 1);
                continue;
            }
            std::printf("cue %zu onset not told, %.1f ms after the request\n", i + 1, (*h.onset - s.requested) * 1000);
            ASSERT_LE(++unknown, unknownAllowed) << "the output did not tell the onset";
            continue;
        }
        if (!h.startRecorded)
            continue;
        ++judged;
        const double errorMs = (*s.told - *h.onset) * 1000.0;
        std::printf("cue %zu onset told %+7.3f ms from the monitor's, %.1f ms after the request\n", i + 1, errorMs,
                    (*h.onset - s.requested) * 1000);
        EXPECT_GE(errorMs, -earlyMs);
        EXPECT_LE(errorMs, lateMs);
        if (toldAtTheirRequest && *s.told - s.requested < 0.001)
            ++*toldAtTheirRequest;
    }
    const int unjudged = int(starts.size()) - unknown - judged;
    if (!heardcues::mostJudged(unjudged, int(starts.size()) - unknown))
        GTEST_SKIP() << heardcues::tooBusy(unjudged, int(starts.size()) - unknown);
}

// PipeWire at a desktop's usual cycle of 1024 frames, its null sink keeping the graph's time as a
// device does, or following a second sink that does: either way a cue's onset as the output tells
// it is its first frame at the sink. With the sink following, its monitor is recorded in the very
// cycle the sink took the frame, so the recording is placed without knowing in which order the
// graph's driver and its followers run.
class SoundEngineOnPipeWire : public testing::TestWithParam<PrivateSoundServer::Clocking> {};

// The engine on a private PipeWire at 1024 frames a cycle; beforeCues once it plays there.
void expectCuesTimedOnPipeWire(PrivateSoundServer::Clocking clocking, double earlyMs, double lateMs,
                               const std::function<void()>& beforeCues = {}, int* toldAtTheirRequest = nullptr)
{
    PrivateSoundServer server(PrivateSoundServer::Kind::pipeWire, true, clocking);
    if (!server.failure().isEmpty())
        GTEST_SKIP() << "no private sound server: " << server.failure().toStdString();
    ASSERT_TRUE(server.forceQuantum(1024));
    SoundEngine engine;
    ASSERT_TRUE(within(10000, [&] { return engine.server() == SoundEngine::Server::pipeWire; })) << engine.whyNone();
    if (beforeCues)
        beforeCues();
    expectCuesTimedAtTheOutput(server, engine, earlyMs, lateMs, {}, 0, toldAtTheirRequest);
}

TEST_P(SoundEngineOnPipeWire, EveryCueIsTimedAtTheOutputWhicheverNodeDrivesTheSink)
{
    expectCuesTimedOnPipeWire(GetParam(), kOnsetWithinMs, kOnsetWithinMs);
}

// A machine so busy that the stream's thread makes its block only after the cycle that asked
// for it has ended: the block goes out in a later cycle than the one its timing is of, so a cue
// that starts in it is told with no onset, not one a cycle or more early. Made to look late here
// by telling the stream its cycle began longer ago than a block lasts; told as it is, the same
// cue's onset is known. Then held up for real past the end of every cycle (30 ms of a 21 ms one at
// the server's own quantum of 1024): no onset either, and the graph's own account, which the tests
// take to excuse such cues on a busy machine, shows cycles run late then.
TEST_P(SoundEngineOnPipeWire, ACueInABlockMadePastItsCycleHasNoOnset)
{
    PrivateSoundServer server(PrivateSoundServer::Kind::pipeWire, true, GetParam());
    if (!server.failure().isEmpty())
        GTEST_SKIP() << "no private sound server: " << server.failure().toStdString();
    ASSERT_TRUE(server.forceQuantum(1024));
    QTemporaryDir bundle;
    testwav::writeFile(bundle.path(), QStringLiteral("sfx-subject-start.wav"), heardcues::cueWav(kCueLength));
    SoundEngine engine;
    ASSERT_TRUE(within(10000, [&] { return engine.server() == SoundEngine::Server::pipeWire; })) << engine.whyNone();
    std::unique_ptr<SoundClip> cue = engine.open(bundle.filePath(QStringLiteral("sfx-subject-start.wav")));
    ASSERT_NE(cue, nullptr);
    std::unique_ptr<GraphProfile> profile;
    ASSERT_TRUE(profileOf(server, profile));
    struct Case {
        const char* name;
        // Each longer than the graph's cycle of 1024 frames (21 ms).
        double lateBy;
        double heldFor;
        bool onsetKnown;
    };
    const Case kCases[] = {
        {"on time", 0.0, 0.0, true},
        {"made past its cycle", 0.5, 0.0, false},
        {"on time again", 0.0, 0.0, true},
        {"held up past its cycle for real", 0.0, 0.030, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        latecycle::setLateBy(c.lateBy);
        latecycle::holdEachBlock(c.heldFor);
        latecycle::takeTimings();
        latecycle::takeHeld();
        const double requested = uptime();
        std::optional<std::optional<double>> told;
        ScheduledWork claim = cue->playTimedIn(StereoSide::left, [&](std::optional<double> at) { told = at; });
        const bool answered = within(int(SoundEngine::kOnsetWithin * 1000) + 3000, [&] { return told.has_value(); });
        // Held up for a tenth of a second more, so that the graph's account holds several cycles.
        if (c.heldFor > 0)
            spin(100);
        const double until = uptime();
        latecycle::setLateBy(0);
        latecycle::holdEachBlock(0);
        ASSERT_TRUE(answered);
        EXPECT_GT(latecycle::takeTimings(), 0) << "the stream did not ask for its timing through the test's own call";
        EXPECT_EQ(told->has_value(), c.onsetKnown);
        cue->stop();
        // The graph tells its cycles in batches, once they are done.
        spin(c.heldFor > 0 ? 300 : 100);
        if (c.heldFor > 0) {
            EXPECT_GT(latecycle::takeHeld(), 0) << "the stream's blocks were not held up";
            EXPECT_TRUE(profile->lateBetween(heardcues::kAppNode, requested, until))
                << "the graph's account shows no cycle run late";
        }
    }
}

// A PulseAudio server takes a timing reply's figures in its audio thread and stamps the reply only
// when its main thread sends it; on an idle machine that thread can wake milliseconds late. Each
// cue's first reply here is stamped 20 ms after its figures, as a thread woken that late stamps
// it: the cue is still placed at its first frame in the monitor, not 20 ms late.
TEST(SoundEngineOnPulseAudio, ACueWhoseReplyIsStampedLateIsStillTimedAtTheOutput)
{
    PrivateSoundServer server(PrivateSoundServer::Kind::pulseAudio);
    if (!server.failure().isEmpty())
        GTEST_SKIP() << "no private sound server: " << server.failure().toStdString();
    SoundEngine engine;
    ASSERT_TRUE(within(10000, [&] { return engine.server() == SoundEngine::Server::pulseAudio; })) << engine.whyNone();
    latereply::takeDelayed();
    expectCuesTimedAtTheOutput(server, engine, kOnsetWithinMs, kOnsetWithinMs, [] { latereply::delayNextStamp(0.020); });
    if (HasFatalFailure())
        return;
    EXPECT_GE(latereply::takeDelayed(), 10) << "the replies were not stamped late";
}

// The server answers a cue's request for timing only after the engine has waited kOnsetWithin for
// it: the stream took the start, which sounds, and its onset is told by the report when it comes,
// not as unknown when the wait ran out.
TEST(SoundEngineOnPulseAudio, AStartTheStreamTookIsToldByItsReportThatCameAfterTheWait)
{
    PrivateSoundServer server(PrivateSoundServer::Kind::pulseAudio);
    if (!server.failure().isEmpty())
        GTEST_SKIP() << "no private sound server: " << server.failure().toStdString();
    QTemporaryDir bundle;
    testwav::writeFile(bundle.path(), QStringLiteral("sfx-subject-start.wav"), heardcues::cueWav(kCueLength));
    SoundEngine engine;
    ASSERT_TRUE(within(10000, [&] { return engine.server() == SoundEngine::Server::pulseAudio; })) << engine.whyNone();
    std::unique_ptr<SoundClip> cue = engine.open(bundle.filePath(QStringLiteral("sfx-subject-start.wav")));
    ASSERT_NE(cue, nullptr);
    ASSERT_TRUE(server.startRecording()) << server.failure().toStdString();
    latereply::takeDelayed();
    latereply::holdNextReply(SoundEngine::kOnsetWithin + 0.3);
    const double requested = uptime();
    std::optional<std::optional<double>> told;
    double answeredAt = 0;
    ScheduledWork claim = cue->playTimedIn(StereoSide::right, [&](std::optional<double> at) {
        told = at;
        answeredAt = uptime();
    });
    ASSERT_TRUE(within(int(SoundEngine::kOnsetWithin * 1000) + 3000, [&] { return told.has_value(); }));
    spin(200);
    const PrivateSoundServer::Recording recording = server.stopRecording();
    EXPECT_EQ(latereply::takeDelayed(), 1) << "the reply was not held";
    EXPECT_GE(answeredAt - requested, SoundEngine::kOnsetWithin) << "the report came before the wait ran out";
    ASSERT_TRUE(*told) << "told unknown, though the stream took the start";
    const heardcues::Heard h = heardcues::hear(recording, 1, requested, requested + 0.39, kCueLength);
    ASSERT_TRUE(h.onset) << "not heard";
    if (!h.startRecorded)
        GTEST_SKIP() << "the cue's start fell in a gap of the recording: its onset cannot be told";
    EXPECT_LE(std::fabs(**told - *h.onset) * 1000.0, kOnsetWithinMs);
    EXPECT_TRUE(heardcues::whole(h, kCueLength));
}

// On a busy machine the first cycles of a new stream's thread run late, and their blocks go out in
// a later cycle than the one their timing is of: made so here for the first cycles of the engine's
// stream. A cue asked for as the engine comes up waits for the stream's warm-up, and is timed at
// its first frame in the monitor, whole.
TEST_P(SoundEngineOnPipeWire, ACueAskedAsTheStreamComesUpIsTimedThoughItsFirstCyclesRunLate)
{
    PrivateSoundServer server(PrivateSoundServer::Kind::pipeWire, true, GetParam());
    if (!server.failure().isEmpty())
        GTEST_SKIP() << "no private sound server: " << server.failure().toStdString();
    ASSERT_TRUE(server.forceQuantum(1024));
    QTemporaryDir bundle;
    testwav::writeFile(bundle.path(), QStringLiteral("sfx-subject-start.wav"), heardcues::cueWav(kCueLength));
    ASSERT_TRUE(server.startRecording()) << server.failure().toStdString();
    // Four cycles of 1024 frames: 85 ms, less than the warm-up.
    latecycle::lateForFirst(4, 0.5);
    latecycle::takeTimings();
    SoundEngine engine;
    std::unique_ptr<SoundClip> cue = engine.open(bundle.filePath(QStringLiteral("sfx-subject-start.wav")));
    ASSERT_NE(cue, nullptr);
    const double requested = uptime();
    std::optional<std::optional<double>> told;
    ScheduledWork claim = cue->playTimedIn(StereoSide::left, [&](std::optional<double> at) { told = at; });
    ASSERT_TRUE(within(int(SoundEngine::kOnsetWithin * 1000) + 3000, [&] { return told.has_value(); }));
    spin(400);
    const PrivateSoundServer::Recording recording = server.stopRecording();
    EXPECT_GT(latecycle::takeTimings(), 4) << "the stream did not ask for its timing through the test's own call";
    EXPECT_EQ(engine.server(), SoundEngine::Server::pipeWire);
    ASSERT_TRUE(*told) << "the cue went into one of the stream's first cycles";
    const heardcues::Heard h = heardcues::hear(recording, 0, requested, requested + 1.0, kCueLength);
    ASSERT_TRUE(h.onset) << "not heard";
    if (!h.startRecorded)
        GTEST_SKIP() << "the cue's start fell in a gap of the recording: its onset cannot be told";
    EXPECT_LE(std::fabs(**told - *h.onset) * 1000.0, kOnsetWithinMs);
    EXPECT_TRUE(heardcues::whole(h, kCueLength)) << "sounded " << h.soundedSeconds * 1000 << " ms";
}

// On a busy machine the thread that makes the stream's block can be held up well into the graph's
// cycle, and a cue asked for after the cycle began is still taken in it: made so here, each block
// held up 12 ms of a 21 ms cycle. Such a cue does not sound from the cycle's start, before it was
// asked for: every cue is timed at its first frame in the monitor.
TEST_P(SoundEngineOnPipeWire, ACueAskedAfterItsCycleBeganIsTimedAtTheOutput)
{
    latecycle::takeHeld();
    int askedInTheirCycle = 0;
    expectCuesTimedOnPipeWire(GetParam(), 0.5, 2.5, [] { latecycle::holdEachBlock(0.012); }, &askedInTheirCycle);
    latecycle::holdEachBlock(0);
    if (IsSkipped() || HasFatalFailure())
        return;
    EXPECT_GT(latecycle::takeHeld(), 0) << "the stream's blocks were not held up";
    // A cue asked for in the held part of a cycle is told at its request; one asked for before
    // lies at the next cycle's start, mostly milliseconds later.
    EXPECT_GE(askedInTheirCycle, 1) << "no cue was asked for after its cycle began";
}

// How the app reaches PipeWire as a PulseAudio client does, by PULSE_SERVER alone naming
// pipewire-pulse's socket: on a desktop, where PipeWire's own socket lies beside it, and from a
// sandbox that lets in the pulse socket alone (a runtime folder of its own with no PipeWire socket).
enum class PulseRoute { besidePipeWire, sandbox };

const char* nameOf(PulseRoute route)
{
    return route == PulseRoute::besidePipeWire ? "BesidePipeWire" : "Sandbox";
}

// The engine made for the route, on the server; the server it plays to.
class PulseRouteEngine {
public:
    PulseRouteEngine(PrivateSoundServer& server, PulseRoute route)
        : m_pulse("PULSE_SERVER", (route == PulseRoute::sandbox ? server.sandboxPulseServer() : server.pulseServer()).toLocal8Bit()),
          m_runtime("XDG_RUNTIME_DIR", (route == PulseRoute::sandbox ? server.sandboxRuntime() : QString()).toLocal8Bit())
    {
        qunsetenv("PIPEWIRE_REMOTE");
        if (route == PulseRoute::besidePipeWire)
            qunsetenv("XDG_RUNTIME_DIR");
        engine = std::make_unique<SoundEngine>();
    }
    // Where PipeWire's socket can be reached the app plays through PipeWire's own stream; where
    // it cannot, through the pulse server.
    static SoundEngine::Server expected(PulseRoute route)
    {
        return route == PulseRoute::besidePipeWire ? SoundEngine::Server::pipeWire : SoundEngine::Server::pulseAudio;
    }
    std::unique_ptr<SoundEngine> engine;

private:
    EnvGuard m_pulse;
    EnvGuard m_runtime;
};

// PULSE_SERVER naming PipeWire's pulse server at its least cycle for such a client and at a
// desktop's usual one: a cue's onset as told is its first frame at the sink, never before it and
// late by no more than the server takes to answer after its cycle begins (under a millisecond
// here; a cycle is 5.3 ms at the least). The sink follows a separate driver, so the recording is
// placed in the cycle the sink took the frame.
class SoundEngineThroughPipeWirePulse : public testing::TestWithParam<std::tuple<int, PulseRoute>> {
protected:
    // Ten cues through pipewire-pulse at this test's quantum, each timed within the bounds;
    // beforeEach runs just before each cue is asked for.
    void expectCuesTimed(const std::function<void()>& beforeEach = {})
    {
        PrivateSoundServer server(PrivateSoundServer::Kind::pipeWire, true, PrivateSoundServer::Clocking::sinkFollows);
        if (!server.failure().isEmpty())
            GTEST_SKIP() << "no private sound server: " << server.failure().toStdString();
        ASSERT_TRUE(server.forceQuantum(std::get<0>(GetParam())));
        const PulseRoute route = std::get<1>(GetParam());
        PulseRouteEngine app(server, route);
        ASSERT_TRUE(within(10000, [&] { return app.engine->server() != SoundEngine::Server::none; }))
            << app.engine->whyNone();
        EXPECT_EQ(app.engine->server(), PulseRouteEngine::expected(route));
        // From a sandbox the pulse server's own requests place the frames: one cue in ten may be
        // told with no onset while they cannot yet (a server whose main thread a busy machine
        // holds up asks late by a different amount every cycle).
        expectCuesTimedAtTheOutput(server, *app.engine, kEarlyMs, kLateMs, beforeEach,
                                   route == PulseRoute::sandbox ? 1 : 0);
    }

    static constexpr double kEarlyMs = 0.5;
    static constexpr double kLateMs = 2.5;
};

TEST_P(SoundEngineThroughPipeWirePulse, EveryCueIsTimedAtTheOutput)
{
    expectCuesTimed();
}

// A busy moment holds the server up as it answers a cue's timing: that cycle's replies are made a
// cycle and a half late, and look like the start of a new run of playing. The cue is placed by the
// replies of the cycles after it, not by the late one alone.
TEST_P(SoundEngineThroughPipeWirePulse, ACueWhoseTimingIsAnsweredLateIsStillTimedAtTheOutput)
{
    if (std::get<1>(GetParam()) == PulseRoute::besidePipeWire)
        GTEST_SKIP() << "PipeWire's own stream asks the pulse server for no timing";
    latereply::takeDelayed();
    const double cycle = double(std::get<0>(GetParam())) / PrivateSoundServer::kRate;
    expectCuesTimed([cycle] { latereply::delayNextCycle(1.5 * cycle); });
    if (IsSkipped() || HasFatalFailure())
        return;
    EXPECT_GE(latereply::takeDelayed(), 10) << "the replies were not made late";
}

INSTANTIATE_TEST_SUITE_P(TwoCycles, SoundEngineThroughPipeWirePulse,
                         testing::Combine(testing::Values(256, 1024),
                                          testing::Values(PulseRoute::besidePipeWire, PulseRoute::sandbox)),
                         [](const testing::TestParamInfo<std::tuple<int, PulseRoute>>& info) {
                             return "Quantum" + std::to_string(std::get<0>(info.param)) + nameOf(std::get<1>(info.param));
                         });

// A desktop's graph changes under a running stream: the quantum rises and falls as other clients
// come and go, and the graph may run at 44.1 kHz, so that a 48 kHz stream moves by 1114 or 1115
// frames a cycle. Through PipeWire's pulse server, by either route, every cue is still timed at
// the output, its onset told for nine in ten at the least. The sink drives the graph, as a
// desktop's device does.
class SoundEngineThroughPipeWirePulseAsTheGraphChanges : public testing::TestWithParam<PulseRoute> {
protected:
    void SetUp() override
    {
        server = std::make_unique<PrivateSoundServer>(PrivateSoundServer::Kind::pipeWire);
        if (!server->failure().isEmpty())
            GTEST_SKIP() << "no private sound server: " << server->failure().toStdString();
    }
    void connect()
    {
        app = std::make_unique<PulseRouteEngine>(*server, GetParam());
        ASSERT_TRUE(within(10000, [&] { return app->engine->server() != SoundEngine::Server::none; }))
            << app->engine->whyNone();
        EXPECT_EQ(app->engine->server(), PulseRouteEngine::expected(GetParam()));
    }
    void TearDown() override
    {
        app.reset();
        server.reset();
    }

    std::unique_ptr<PrivateSoundServer> server;
    std::unique_ptr<PulseRouteEngine> app;
};

// The quantum is raised and lowered between the cues, a fifth of a second before each: 256,
// 1024 and 2048 frames, both ways.
TEST_P(SoundEngineThroughPipeWirePulseAsTheGraphChanges, TheQuantumRaisedAndLoweredMidRun)
{
    ASSERT_TRUE(server->forceQuantum(256));
    connect();
    if (HasFatalFailure())
        return;
    const int quanta[] = {256, 1024, 2048, 1024, 256, 2048, 256, 1024, 256, 2048};
    std::size_t next = 0;
    expectCuesTimedAtTheOutput(
        *server, *app->engine, 0.5, 2.5,
        [&] {
            ASSERT_TRUE(server->forceQuantum(quanta[next++ % std::size(quanta)]));
            spin(200);
        },
        1);
}

TEST_P(SoundEngineThroughPipeWirePulseAsTheGraphChanges, AGraphAt44100Hz)
{
    ASSERT_TRUE(server->forceRate(44100));
    ASSERT_TRUE(server->forceQuantum(1024));
    connect();
    if (HasFatalFailure())
        return;
    expectCuesTimedAtTheOutput(*server, *app->engine, 0.5, 2.5, {}, 1);
}

// A client that asks for a cycle shorter than the pulse server's least request (a low-latency
// one's 128 frames): the pulse server then asks for data only every other cycle, and a request is
// no longer a cycle's. Through PipeWire's own stream every cue is timed; through the pulse
// server's, a cue is told with no onset rather than with a wrong one.
TEST_P(SoundEngineThroughPipeWirePulseAsTheGraphChanges, ACycleShorterThanThePulseServersLeastRequest)
{
    ASSERT_TRUE(server->forceQuantum(128));
    connect();
    if (HasFatalFailure())
        return;
    expectCuesTimedAtTheOutput(*server, *app->engine, 0.5, 2.5, {}, GetParam() == PulseRoute::sandbox ? 10 : 0);
}

// A version of PipeWire whose pulse server was never measured here, which may stamp its replies
// otherwise: through its own stream every cue is timed as ever; through the pulse server's, every
// cue is heard and told with no onset, none with one the rule of another version gave it.
TEST_P(SoundEngineThroughPipeWirePulseAsTheGraphChanges, AVersionNotMeasuredPlacesNothingThroughThePulseServer)
{
    servername::tell("PulseAudio (on PipeWire 1.0.5)");
    const auto ownName = qScopeGuard([] { servername::tell({}); });
    ASSERT_TRUE(server->forceQuantum(1024));
    connect();
    if (HasFatalFailure())
        return;
    if (GetParam() == PulseRoute::besidePipeWire) {
        expectCuesTimedAtTheOutput(*server, *app->engine, 0.5, 2.5);
        return;
    }
    QTemporaryDir bundle;
    testwav::writeFile(bundle.path(), QStringLiteral("cue.wav"), heardcues::cueWav(kCueLength));
    std::unique_ptr<SoundClip> cue = app->engine->open(bundle.filePath(QStringLiteral("cue.wav")));
    ASSERT_NE(cue, nullptr);
    ASSERT_TRUE(server->startRecording()) << server->failure().toStdString();
    std::vector<double> requested;
    int told = 0;
    int answered = 0;
    std::vector<ScheduledWork> claims;
    for (int i = 0; i < 5; ++i) {
        requested.push_back(uptime());
        claims.push_back(cue->playTimedIn(StereoSide::left, [&](std::optional<double> at) {
            ++answered;
            told += at ? 1 : 0;
        }));
        spin(400);
    }
    ASSERT_TRUE(within(2000, [&] { return answered == 5; }));
    const PrivateSoundServer::Recording recording = server->stopRecording();
    for (double at : requested)
        EXPECT_TRUE(heardcues::hear(recording, 0, at, at + 0.39, kCueLength).onset) << "a cue was not heard";
    EXPECT_EQ(told, 0) << "a cue was placed by a rule not measured on that version";
}

INSTANTIATE_TEST_SUITE_P(BothRoutes, SoundEngineThroughPipeWirePulseAsTheGraphChanges,
                         testing::Values(PulseRoute::besidePipeWire, PulseRoute::sandbox),
                         [](const testing::TestParamInfo<PulseRoute>& info) { return std::string(nameOf(info.param)); });

// A desktop whose session manager comes up after the app: PipeWire's own stream, linked to
// nothing, is taken for lost after a while, and tried again, through PipeWire's pulse server
// (which runs on the same PipeWire) as well, until it plays; the app is then on that stream, as a
// new start would be, and its cues are timed at the output as the quantum changes.
TEST(SoundEngine, ANativeStreamSlowToLinkIsTriedAgainUntilItPlays)
{
    for (const double lateBy : {1.5, 4.0}) {
        SCOPED_TRACE(testing::Message() << "the session manager " << lateBy << " s after the app");
        PrivateSoundServer server(PrivateSoundServer::Kind::pipeWire, true, PrivateSoundServer::Clocking::sinkDrives, false);
        if (!server.failure().isEmpty())
            GTEST_SKIP() << "no private sound server: " << server.failure().toStdString();
        ASSERT_TRUE(server.forceQuantum(256));
        // Found as a desktop app finds its server, by the runtime folder alone.
        const EnvGuard runtime("XDG_RUNTIME_DIR", QDir(server.folder()).filePath(QStringLiteral("run")).toLocal8Bit());
        qunsetenv("PIPEWIRE_REMOTE");
        qunsetenv("PULSE_SERVER");
        QTemporaryDir bundle;
        testwav::writeFile(bundle.path(), QStringLiteral("cue.wav"), heardcues::cueWav(0.1));
        SoundEngine engine;
        std::unique_ptr<SoundClip> cue = engine.open(bundle.filePath(QStringLiteral("cue.wav")));
        ASSERT_NE(cue, nullptr);
        spin(int(lateBy * 1000));
        ASSERT_TRUE(server.startSessionManager()) << server.failure().toStdString();
        // Once something plays, a timed cue is told with its onset.
        bool playing = false;
        QElapsedTimer waited;
        waited.start();
        while (!playing && waited.elapsed() < 15000) {
            std::optional<std::optional<double>> told;
            ScheduledWork claim = cue->playTimedIn(StereoSide::left, [&](std::optional<double> at) { told = at; });
            ASSERT_TRUE(within(int(SoundEngine::kOnsetWithin * 1000) + 3000, [&] { return told.has_value(); }));
            playing = told->has_value();
            spin(300);
        }
        ASSERT_TRUE(playing) << "no sound after the session manager came up: " << engine.whyNone();
        EXPECT_EQ(engine.server(), SoundEngine::Server::pipeWire) << "left on the pulse server's stream";
        const int quanta[] = {1024, 256, 2048, 1024, 256};
        std::size_t next = 0;
        expectCuesTimedAtTheOutput(
            server, engine, 0.5, 2.5,
            [&] {
                ASSERT_TRUE(server.forceQuantum(quanta[next++ % std::size(quanta)]));
                spin(200);
            },
            1);
        EXPECT_EQ(engine.server(), SoundEngine::Server::pipeWire);
    }
}

INSTANTIATE_TEST_SUITE_P(BothClockings, SoundEngineOnPipeWire,
                         testing::Values(PrivateSoundServer::Clocking::sinkDrives, PrivateSoundServer::Clocking::sinkFollows),
                         [](const testing::TestParamInfo<PrivateSoundServer::Clocking>& info) {
                             return std::string(info.param == PrivateSoundServer::Clocking::sinkDrives ? "SinkDrives"
                                                                                                      : "SinkFollows");
                         });

INSTANTIATE_TEST_SUITE_P(BothServers, SoundEngineOnServer,
                         testing::Values(PrivateSoundServer::Kind::pulseAudio, PrivateSoundServer::Kind::pipeWire),
                         [](const testing::TestParamInfo<PrivateSoundServer::Kind>& info) {
                             return std::string(PrivateSoundServer::nameOf(info.param));
                         });

} // namespace soundengine_test
