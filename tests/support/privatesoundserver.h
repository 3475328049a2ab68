// A PulseAudio server of the test's own on a temporary folder, with a null sink whose monitor the
// test records: what the process plays there can be measured, channel by channel.
#pragma once

#include "testfiles.h"

#include <QAudioDevice>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <sys/prctl.h>
#include <csignal>
#include <cerrno>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// Everything stays in the temporary folder: the server's runtime, state and socket, and the
// recording. The server lives no longer than the test process: it runs under a shell that the
// kernel signals when the process dies, however it dies, and that then ends the server and removes
// the folder; a folder whose process and shell were killed at once (a time-out kills the whole
// process tree) is removed by the next server of any test. Qt Multimedia reaches the server through PULSE_SERVER, which is set while the server
// lives and given back afterwards. Qt's audio backend looks for a server when it starts and, having
// found none, never again: a test that uses this server must make the first sound of its process
// (ctest runs every test in a process of its own).
class PrivateSoundServer {
public:
    // The rate and layout of the null sink and of its recording.
    static constexpr int kRate = 48000;
    static constexpr int kChannels = 2;

    // A recording: interleaved left and right samples from -1 to 1.
    struct Recording {
        std::vector<float> samples;
        qsizetype frames() const { return qsizetype(samples.size()) / kChannels; }
        // Root mean square of one channel (0 left, 1 right) between two times from the start.
        double rms(int channel, double from, double to) const
        {
            const auto [first, last] = range(from, to);
            if (last <= first)
                return 0;
            double sum = 0;
            for (qsizetype f = first; f < last; ++f) {
                const double v = at(f, channel);
                sum += v * v;
            }
            return std::sqrt(sum / double(last - first));
        }
        // The first time between from and to at which the channel reaches the level.
        std::optional<double> firstAbove(int channel, float level, double from, double to) const
        {
            const auto [first, last] = range(from, to);
            for (qsizetype f = first; f < last; ++f)
                if (std::fabs(at(f, channel)) >= level)
                    return double(f) / kRate;
            return std::nullopt;
        }
        double seconds() const { return double(frames()) / kRate; }

    private:
        float at(qsizetype frame, int channel) const { return samples[std::size_t(frame * kChannels + channel)]; }
        std::pair<qsizetype, qsizetype> range(double from, double to) const
        {
            return {std::clamp<qsizetype>(qsizetype(std::lround(from * kRate)), 0, frames()),
                    std::clamp<qsizetype>(qsizetype(std::lround(to * kRate)), 0, frames())};
        }
    };

    // withSink false: a server without any output, so the process has no audio device.
    explicit PrivateSoundServer(bool withSink = true)
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (daemon.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty()) {
            m_failure = QStringLiteral("pulseaudio, pactl or parec is not installed");
            return;
        }
        if (!m_dir.isValid()) {
            m_failure = QStringLiteral("no temporary folder");
            return;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The server keeps nothing outside the folder and asks no session bus or X server.
        for (const char* name :
             {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
            env.insert(QString::fromLatin1(name), m_dir.path());
        for (const char* name : {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "PULSE_SERVER"})
            env.remove(QString::fromLatin1(name));
        m_env = env;
        m_daemon.setProcessEnvironment(env);
        m_daemon.setProcessChannelMode(QProcess::MergedChannels);
        m_daemon.setStandardOutputFile(m_dir.filePath(QStringLiteral("server.log")));
        const QString socket = m_dir.filePath(QStringLiteral("native"));
        const QStringList args = {
            QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--system=false"),
            QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=false"),
            QStringLiteral("--realtime=false"), QStringLiteral("--high-priority=false"),
            QStringLiteral("--log-target=stderr"),
            QStringLiteral("-L"),
            QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket,
        };
        // The shell passes its own end on to the server (setpriv, where there is one, does the same
        // should the shell be killed), and removes the folder once the server has gone.
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        QStringList wrapped = {QStringLiteral("-c"), QString::fromLatin1(kWrapper), m_dir.path()};
        if (!setpriv.isEmpty())
            wrapped << setpriv << QStringLiteral("--pdeathsig") << QStringLiteral("TERM") << QStringLiteral("--");
        wrapped << daemon << args;
        m_server = QStringLiteral("unix:") + socket;
        // A name of this server's own: Qt may still list the sink of a server gone before it.
        m_sink = QStringLiteral("pinewick_") + QFileInfo(m_dir.path()).fileName().remove(QLatin1Char('-'));
        m_daemon.setChildProcessModifier(endWithThisProcess());
        m_daemon.start(QStringLiteral("/bin/sh"), wrapped);
        if (!m_daemon.waitForStarted(5000)) {
            m_failure = QStringLiteral("the PulseAudio server did not start: ") + m_daemon.errorString();
            return;
        }
        QElapsedTimer waited;
        waited.start();
        while (!pactl({QStringLiteral("info")})) {
            if (m_daemon.state() != QProcess::Running || waited.elapsed() > 10000) {
                m_failure = QStringLiteral("the PulseAudio server did not come up: ") + serverLog();
                return;
            }
            QThread::msleep(50);
        }
        if (withSink && !addSink())
            return;
        m_previousServer = qgetenv("PULSE_SERVER");
        m_hadServer = qEnvironmentVariableIsSet("PULSE_SERVER");
        qputenv("PULSE_SERVER", m_server.toLocal8Bit());
        m_running = true;
    }

    ~PrivateSoundServer()
    {
        stopRecording();
        if (m_running) {
            if (m_hadServer)
                qputenv("PULSE_SERVER", m_previousServer);
            else
                qunsetenv("PULSE_SERVER");
        }
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            if (!m_daemon.waitForFinished(5000)) {
                m_daemon.kill();
                m_daemon.waitForFinished(5000);
            }
        }
    }

    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // The folder the server and the recording live in.
    QString folder() const { return m_dir.path(); }

    // Empty while the server runs; else why it does not.
    const QString& failure() const { return m_failure; }

    // Loads the null sink and makes it the default output.
    bool addSink()
    {
        if (!pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                    QStringLiteral("sink_name=%1").arg(m_sink), QStringLiteral("rate=%1").arg(kRate),
                    QStringLiteral("channels=%1").arg(kChannels)}) ||
            !pactl({QStringLiteral("set-default-sink"), m_sink})) {
            m_failure = QStringLiteral("the null sink could not be loaded: ") + serverLog();
            return false;
        }
        return true;
    }

    // Waits until Qt offers the null sink as the default output, running the event loop meanwhile;
    // false when it does not within the time (Qt's audio backend was started on another server).
    bool qtUsesSink(int withinMs = 5000) const
    {
        QElapsedTimer waited;
        waited.start();
        while (QMediaDevices::defaultAudioOutput().id() != m_sink.toUtf8()) {
            if (waited.elapsed() > withinMs)
                return false;
            spin(20);
        }
        return true;
    }

    // Empty when this process can play to the sink; else why a test that would must skip.
    QString whyNotPlayable() const
    {
        if (!m_failure.isEmpty())
            return QStringLiteral("no private sound server: ") + m_failure;
        if (!qtUsesSink())
            return QStringLiteral("Qt's audio backend started before the private server, earlier in this process: "
                                  "run this test on its own");
        return {};
    }

    // The playback streams the server holds now, from any client; none when it cannot be asked.
    std::optional<int> playbackStreams()
    {
        const std::optional<QByteArray> out =
            pactlOutput({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
        if (!out)
            return std::nullopt;
        return int(out->trimmed().isEmpty() ? 0 : out->trimmed().count('\n') + 1);
    }

    // Starts recording the sink's monitor; false when the recorder does not start.
    bool startRecording()
    {
        m_recorder.setProcessEnvironment(m_env);
        m_recorder.setChildProcessModifier(endWithThisProcess());
        m_recorder.setStandardOutputFile(m_dir.filePath(QStringLiteral("monitor.raw")));
        m_recorder.setStandardErrorFile(m_dir.filePath(QStringLiteral("recorder.log")));
        m_recorder.start(QStandardPaths::findExecutable(QStringLiteral("parec")),
                         {QStringLiteral("--server=") + m_server,
                          QStringLiteral("--device=%1.monitor").arg(m_sink),
                          QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(kRate),
                          QStringLiteral("--channels=%1").arg(kChannels), QStringLiteral("--latency-msec=10"),
                          QStringLiteral("--raw")});
        if (!m_recorder.waitForStarted(5000))
            return false;
        // The recording has begun once the monitor's first samples have arrived.
        const QString file = m_dir.filePath(QStringLiteral("monitor.raw"));
        QElapsedTimer waited;
        waited.start();
        while (QFileInfo(file).size() < kRate * kChannels * 2 / 10) {
            if (m_recorder.state() != QProcess::Running || waited.elapsed() > 5000)
                return false;
            QThread::msleep(10);
        }
        return true;
    }

    // How much the recorder has written so far, in seconds of sound. Every sample reaches the file
    // after the server played it, so the clock time now less this is never before the start of
    // the recording, and comes close to it when the recorder is keeping up.
    double recordedSeconds() const
    {
        return double(QFileInfo(m_dir.filePath(QStringLiteral("monitor.raw"))).size()) / (kRate * kChannels * 2);
    }

    // Ends the recording and returns it.
    Recording stopRecording()
    {
        Recording recording;
        if (m_recorder.state() == QProcess::NotRunning)
            return recording;
        m_recorder.terminate();
        if (!m_recorder.waitForFinished(5000)) {
            m_recorder.kill();
            m_recorder.waitForFinished(5000);
        }
        const QByteArray raw = contentOf(m_dir.filePath(QStringLiteral("monitor.raw")));
        recording.samples.resize(std::size_t(raw.size() / 2));
        for (std::size_t i = 0; i < recording.samples.size(); ++i) {
            std::int16_t v;
            std::memcpy(&v, raw.constData() + 2 * i, 2);
            recording.samples[i] = float(v) / 32768.0f;
        }
        return recording;
    }

    QString serverLog() const
    {
        return QString::fromLocal8Bit(contentOf(m_dir.filePath(QStringLiteral("server.log"))).right(2000));
    }

private:
    std::optional<QByteArray> pactlOutput(const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(QStandardPaths::findExecutable(QStringLiteral("pactl")),
                QStringList{QStringLiteral("--server=") + m_server} + args);
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(1000);
            return std::nullopt;
        }
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return std::nullopt;
        return p.readAllStandardOutput();
    }
    bool pactl(const QStringList& args) { return pactlOutput(args).has_value(); }

    // The folders of this kind that belong to no running process: a killed test's.
    static bool removeFoldersLeftBehind()
    {
        const QDir temp(QDir::tempPath());
        for (const QString& name : temp.entryList({QStringLiteral("pinewick-sound-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
            const pid_t owner = pid_t(name.section(QLatin1Char('-'), 2, 2).toLongLong());
            if (owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH)
                QDir(temp.filePath(name)).removeRecursively();
        }
        return true;
    }
    static QString folderTemplate()
    {
        return QDir::tempPath() + QStringLiteral("/pinewick-sound-%1-XXXXXX").arg(::getpid());
    }
    // In the child, before the program starts: the kernel sends it SIGTERM when this process dies
    // (and at once if it already has).
    static std::function<void()> endWithThisProcess()
    {
        const pid_t parent = ::getpid();
        return [parent] {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit(1);
        };
    }

    // $0 is the folder, the arguments are the server's command.
    static constexpr const char* kWrapper =
        "trap 'kill -TERM \"$server\" 2>/dev/null; wait \"$server\"; rm -rf -- \"$0\"; exit 0' TERM INT HUP\n"
        "\"$@\" & server=$!\n"
        "wait \"$server\"\n";

    bool m_sweptBefore = removeFoldersLeftBehind();
    QTemporaryDir m_dir{folderTemplate()};
    QString m_server;
    QString m_sink;
    QProcessEnvironment m_env;
    QProcess m_daemon;
    QProcess m_recorder;
    QString m_failure;
    QByteArray m_previousServer;
    bool m_hadServer = false;
    bool m_running = false;
};
