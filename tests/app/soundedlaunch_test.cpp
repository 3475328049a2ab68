// The app itself, started on a sound server of the test's own whose output is recorded: what it
// plays from its very first sound is heard at the output, whole.
#include "pcmaudio.h"
#include "privatesoundserver.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace soundedlaunch_test {

double uptime()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// A sound's energy: the sum of its squared samples over both channels, per second of it.
double energyOf(const PcmSamples& pcm)
{
    double sum = 0;
    for (float v : pcm.samples)
        sum += double(v) * double(v);
    // A mono file reaches both ears.
    return sum * (pcm.channels == 1 ? 2.0 : 1.0) / pcm.sampleRate;
}

double energyIn(const PrivateSoundServer::Recording& r, double from, double to)
{
    constexpr int kRate = PrivateSoundServer::kRate;
    double sum = 0;
    for (qsizetype f = std::max<qsizetype>(0, qsizetype(from * kRate)); f < std::min(r.frames(), qsizetype(to * kRate)); ++f)
        for (int c = 0; c < PrivateSoundServer::kChannels; ++c)
            if (const double v = r.sample(f, c); std::isfinite(v))
                sum += v * v;
    return sum / kRate;
}

// The app as a desktop starts it: its own home, and the sound server found where a desktop's
// is, PulseAudio by its address and PipeWire in the runtime folder alone (its native socket, and
// pipewire-pulse's beside it).
QProcessEnvironment desktopOf(const PrivateSoundServer& server, const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (server.kind() == PrivateSoundServer::Kind::pipeWire) {
        env.remove(QStringLiteral("PIPEWIRE_REMOTE"));
        env.remove(QStringLiteral("PULSE_SERVER"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), server.folder() + QStringLiteral("/run"));
    } else {
        // The server's socket where a desktop's is, in the runtime folder.
        QDir(home).mkpath(QStringLiteral("run/pulse"));
        QFile::setPermissions(home + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::link(server.pulseServer().mid(5), home + QStringLiteral("/run/pulse/native"));
        env.remove(QStringLiteral("PIPEWIRE_REMOTE"));
        env.remove(QStringLiteral("PULSE_SERVER"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    }
    return env;
}

class SoundedLaunch : public testing::TestWithParam<PrivateSoundServer::Kind> {};

// The candidate is taken straight to the audio subject: the subject-start cue the app plays as it
// starts is heard at the output from its first note to its last, once, within a moment of the
// request.
TEST_P(SoundedLaunch, TheSoundPlayedAtLaunchIsHeardWhole)
{
    PrivateSoundServer server(GetParam());
    if (!server.failure().isEmpty())
        GTEST_SKIP() << "no private sound server: " << server.failure().toStdString();
    const std::optional<PcmSamples> cue = readPcm(QStringLiteral(PINEWICK_BUNDLE_DIR "/Sounds/sfx-subject-start.wav"));
    ASSERT_TRUE(cue && cue->frames() > 0) << "the bundle has no subject-start cue";
    const double cueSeconds = double(cue->frames()) / cue->sampleRate;
    const double cueEnergy = energyOf(*cue);

    QTemporaryDir home;
    // A desktop's PulseAudio sink lies idle while nothing plays, and a new stream's server then asks
    // for its second block only most of a second after the first; so its monitor is recorded from
    // once the app's stream is there. PipeWire's graph runs the same either way, and the app's cue
    // comes within a cycle or two of its stream: it is recorded from before the launch.
    const bool recordFirst = server.kind() == PrivateSoundServer::Kind::pipeWire;
    if (recordFirst) {
        ASSERT_TRUE(server.startRecording()) << server.failure().toStdString();
    }
    QProcess app;
    app.setProcessEnvironment(desktopOf(server, home.path()));
    const double launchedAt = uptime();
    app.start(QStringLiteral(PINEWICK_APP_EXECUTABLE), {QStringLiteral("--stage=running"), QStringLiteral("--subject=M1")});
    if (!recordFirst) {
        for (int i = 0; i < 200 && server.playbackStreams().value_or(0) == 0; ++i)
            spin(5);
        ASSERT_TRUE(server.startRecording()) << server.failure().toStdString();
    }
    // The cue is asked for during start-up, before the self-check lines; the window follows.
    QByteArray out;
    for (;;) {
        out += app.readAllStandardOutput();
        if (out.count('\n') >= 3 || !app.waitForReadyRead(20000))
            break;
    }
    // The server may ask for a new stream's second block a second or two after its first, and a
    // start waits for the stream: by then it sounds, or never.
    while (uptime() < launchedAt + 3.0 + cueSeconds)
        spin(20);
    app.kill();
    app.waitForFinished(5000);
    const PrivateSoundServer::Recording recording = server.stopRecording();
    ASSERT_EQ(out.count('\n'), 3) << "the app did not start: " << app.readAllStandardError().toStdString();
    std::printf("%s", app.readAllStandardError().constData());

    const double from = std::max(0.0, recording.at(launchedAt));
    const double to = recording.seconds();
    ASSERT_TRUE(recording.recordedThroughout(from, to)) << "the recording has gaps: it cannot tell what was played";
    // The cue's loudest part is far above silence; it begins where the first frame reaches a
    // tenth of that.
    float peak = 0;
    for (float v : cue->samples)
        peak = std::max(peak, std::fabs(v));
    std::optional<double> first;
    for (int c = 0; c < PrivateSoundServer::kChannels && peak > 0; ++c)
        if (const auto at = recording.firstAbove(c, peak * 0.1f, from, to); at && (!first || *at < *first))
            first = at;
    ASSERT_TRUE(first) << "the cue played at launch was never heard";
    const double heard = energyIn(recording, *first - 0.01, *first + cueSeconds + 0.05);
    const double after = energyIn(recording, *first + cueSeconds + 0.05, to);
    std::printf("heard %.0f ms after the launch, %.0f%% of its energy\n", (recording.uptimeAt(*first) - launchedAt) * 1000,
                heard / cueEnergy * 100);
    EXPECT_NEAR(heard / cueEnergy, 1.0, 0.1) << "the cue was cut or moved";
    EXPECT_LT(after, cueEnergy * 0.01) << "something more sounded after the cue";
}

// The desktop's sound server stops while the app runs and is started again a few seconds later:
// standard error says once that there is no sound and why, however often the app looks for the
// server meanwhile, and once that it is back.
TEST(SoundedLaunchAlone, SaysOnceWhyThereIsNoSoundAndOnceWhenItIsBack)
{
    PrivateSoundServer server(PrivateSoundServer::Kind::pulseAudio);
    if (!server.failure().isEmpty())
        GTEST_SKIP() << "no private sound server: " << server.failure().toStdString();
    QTemporaryDir home;
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(PINEWICK_APP_EXECUTABLE), {QStringLiteral("--stage=running"), QStringLiteral("--subject=M1")});
    ASSERT_TRUE(app.waitForStarted(10000));
    for (int i = 0; i < 400 && server.playbackStreams().value_or(0) == 0; ++i)
        spin(5);
    ASSERT_EQ(server.playbackStreams().value_or(0), 1) << "the app's stream never came";
    server.stopServer();
    // Long enough for several attempts.
    spin(4000);
    ASSERT_TRUE(server.restartServer()) << server.failure().toStdString();
    for (int i = 0; i < 600 && server.playbackStreams().value_or(0) == 0; ++i)
        spin(5);
    spin(500);
    app.kill();
    app.waitForFinished(5000);
    std::vector<std::string> said;
    for (const QString& line : QString::fromUtf8(app.readAllStandardError()).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("[Sound]")))
            said.push_back(line.toStdString());
    EXPECT_EQ(said, (std::vector<std::string>{"[Sound] no sound: the server went away",
                                              "[Sound] sound again, through PulseAudio"}));
}

INSTANTIATE_TEST_SUITE_P(BothServers, SoundedLaunch,
                         testing::Values(PrivateSoundServer::Kind::pulseAudio, PrivateSoundServer::Kind::pipeWire),
                         [](const testing::TestParamInfo<PrivateSoundServer::Kind>& info) {
                             return std::string(PrivateSoundServer::nameOf(info.param));
                         });

} // namespace soundedlaunch_test
