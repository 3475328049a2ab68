// A sound server of the test's own on a temporary folder, PulseAudio or PipeWire (with its
// session bus, WirePlumber and pipewire-pulse, as a Debian desktop runs it), with a null sink
// made the default whose monitor the test records on the sink's clock: what the process played
// there can be measured, channel by channel and against the times it says.
#pragma once

#include "monitorrecorder.h"
#include "testfiles.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Everything stays in the temporary folder: the servers' runtime, state, configuration and
// sockets. The servers live no longer than the test process: each runs under a shell that the
// kernel signals when the process dies, however it dies, and that then ends its server (setpriv,
// where there is one, has the kernel end the server should its shell be killed); a keeper shell
// of the same kind removes the folder. A folder whose process and shells were killed at once (a
// time-out kills the whole process tree) is removed by the next server of any test.
//
// While the server lives the process reaches it, and only it, by the variable the app's sound
// engine reads: PULSE_SERVER for PulseAudio, PIPEWIRE_REMOTE (the socket's path) for PipeWire,
// the other one removed; both are given back afterwards. The engine looks for its server when it
// is made, so a test makes its engine after its server.
class PrivateSoundServer {
public:
    enum class Kind { pulseAudio, pipeWire };

    // The rate and layout of the null sink and of its recording.
    static constexpr int kRate = 48000;
    static constexpr int kChannels = 2;

    // A recording: interleaved left and right samples from -1 to 1 at its rate (the graph's on
    // PipeWire), its first frame placed on the uptime clock by the sink's own timing.
    struct Recording {
        std::vector<float> samples;
        int rate = kRate;
        double firstFrameAt = 0;
        double secondsPerFrame = 1.0 / kRate;
        double spreadMs = 0;
        int outliers = 0;
        int missedFrames = 0;
        bool dropped = false;
        qsizetype frames() const { return qsizetype(samples.size()) / kChannels; }
        // Where the graph's quantum changed, each stretch of the recording has its own placement
        // (MonitorRecorder::Segment); none: the one line above.
        std::vector<MonitorRecorder::Segment> segments;
        // Seconds into the recording (frames at the nominal rate) of an uptime, and back. An uptime
        // that two stretches hold (the sink took a cycle's frames early) is the earlier one's; one
        // that none holds (it took them late) is the start of the next.
        double at(double uptime) const
        {
            if (segments.size() < 2)
                return (uptime - firstFrameAt) / secondsPerFrame / rate;
            for (std::size_t k = 0; k < segments.size(); ++k) {
                const MonitorRecorder::Segment& s = segments[k];
                const double frame = double(s.fromFrame) + (uptime - s.firstFrameAt) / s.secondsPerFrame;
                if (frame < double(s.fromFrame))
                    return double(s.fromFrame) / rate;
                if (k + 1 == segments.size() || frame < double(segments[k + 1].fromFrame))
                    return frame / rate;
            }
            return 0;
        }
        double uptimeAt(double seconds) const
        {
            if (segments.size() < 2)
                return firstFrameAt + seconds * rate * secondsPerFrame;
            const double frame = seconds * rate;
            std::size_t k = 0;
            while (k + 1 < segments.size() && double(segments[k + 1].fromFrame) <= frame)
                ++k;
            return segments[k].firstFrameAt + (frame - double(segments[k].fromFrame)) * segments[k].secondsPerFrame;
        }
        // Root mean square of one channel (0 left, 1 right) between two times from the start, over
        // the frames recorded there; 0 when none was.
        double rms(int channel, double from, double to) const
        {
            const auto [first, last] = range(from, to);
            double sum = 0;
            qsizetype n = 0;
            for (qsizetype f = first; f < last; ++f) {
                const double v = sample(f, channel);
                if (std::isfinite(v)) {
                    sum += v * v;
                    ++n;
                }
            }
            return n > 0 ? std::sqrt(sum / double(n)) : 0.0;
        }
        // Some frame between two times was recorded (the recorder may miss a cycle of the sink).
        bool recorded(double from, double to) const
        {
            const auto [first, last] = range(from, to);
            for (qsizetype f = first; f < last; ++f)
                if (std::isfinite(sample(f, 0)))
                    return true;
            return false;
        }
        // Whether every frame between two times from the start was recorded: a cycle the recorder
        // was not run in leaves a gap that is no silence.
        bool recordedThroughout(double from, double to) const
        {
            const auto [first, last] = range(from, to);
            for (qsizetype f = first; f < last; ++f)
                if (!std::isfinite(sample(f, 0)))
                    return false;
            return true;
        }
        // The first time between from and to at which the channel reaches the level.
        std::optional<double> firstAbove(int channel, float level, double from, double to) const
        {
            const auto [first, last] = range(from, to);
            for (qsizetype f = first; f < last; ++f)
                if (std::fabs(sample(f, channel)) >= level)
                    return double(f) / rate;
            return std::nullopt;
        }
        double seconds() const { return double(frames()) / rate; }
        float sample(qsizetype frame, int channel) const { return samples[std::size_t(frame * kChannels + channel)]; }

    private:
        std::pair<qsizetype, qsizetype> range(double from, double to) const
        {
            return {std::clamp<qsizetype>(qsizetype(std::lround(from * rate)), 0, frames()),
                    std::clamp<qsizetype>(qsizetype(std::lround(to * rate)), 0, frames())};
        }
    };

    // How PipeWire's null sink keeps time: as a desktop's device does, driving the graph's cycles
    // itself, or following a second null sink of its group that drives them, so that what plays
    // into the sink and a recording of its monitor run in a fixed order within each cycle. A
    // PulseAudio sink always keeps its own time.
    enum class Clocking { sinkDrives, sinkFollows };

    // withSink false: a server without any output; a PipeWire one then runs without pipewire-pulse
    // (which makes a sink of its own when there is none), as PipeWire runs for video only beside
    // the PulseAudio that plays a desktop's sound. withSessionManager false: a PipeWire without
    // WirePlumber, which links no stream to the sink.
    explicit PrivateSoundServer(Kind kind = Kind::pulseAudio, bool withSink = true,
                                Clocking clocking = Clocking::sinkDrives, bool withSessionManager = true)
        : m_kind(kind), m_withSink(withSink), m_clocking(clocking), m_withSessionManager(withSessionManager)
    {
        const QStringList needed = kind == Kind::pulseAudio
                                       ? QStringList{QStringLiteral("pulseaudio"), QStringLiteral("pactl")}
                                       : QStringList{QStringLiteral("dbus-daemon"), QStringLiteral("pipewire"),
                                                     QStringLiteral("wireplumber"), QStringLiteral("pipewire-pulse"),
                                                     QStringLiteral("pactl")};
        for (const QString& program : needed)
            if (QStandardPaths::findExecutable(program).isEmpty()) {
                m_failure = program + QStringLiteral(" is not installed");
                return;
            }
        if (!m_dir.isValid()) {
            m_failure = QStringLiteral("no temporary folder");
            return;
        }
        // The sink's name is the server's own, so that nothing of a server gone before matches it.
        m_sink = QStringLiteral("pinewick_") + QFileInfo(m_dir.path()).fileName().remove(QLatin1Char('-'));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "PULSE_SERVER",
                                 "PIPEWIRE_REMOTE", "PIPEWIRE_RUNTIME_DIR", "PULSE_RUNTIME_PATH"})
            env.remove(QString::fromLatin1(name));
        if (kind == Kind::pulseAudio) {
            // The server keeps nothing outside the folder and asks no session bus or X server.
            for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
                env.insert(QString::fromLatin1(name), m_dir.path());
            m_socket = m_dir.filePath(QStringLiteral("native"));
            m_server = QStringLiteral("unix:") + m_socket;
        } else {
            const QString run = m_dir.filePath(QStringLiteral("run"));
            for (const char* sub : {"run", "home", "config/wireplumber/main.lua.d", "config/wireplumber/bluetooth.lua.d", "state"})
                QDir(m_dir.path()).mkpath(QString::fromLatin1(sub));
            QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            // No device of the machine: only the null sink plays.
            writeFile(QStringLiteral("config/wireplumber/main.lua.d/51-no-devices.lua"),
                      "alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\nlibcamera_monitor.enabled = false\n");
            writeFile(QStringLiteral("config/wireplumber/bluetooth.lua.d/51-no-devices.lua"), "bluez_monitor.enabled = false\n");
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
            env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
            env.insert(QStringLiteral("XDG_STATE_HOME"), m_dir.filePath(QStringLiteral("state")));
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + run + QStringLiteral("/bus"));
            m_socket = run + QStringLiteral("/pipewire-0");
            m_server = QStringLiteral("unix:") + run + QStringLiteral("/pulse/native");
        }
        m_env = env;
        if (!startKeeper() || !startServer() || (withSink && !addSink()))
            return;
        if (kind == Kind::pulseAudio) {
            m_variable = "PULSE_SERVER";
            m_other = "PIPEWIRE_REMOTE";
            m_value = m_server.toLocal8Bit();
        } else {
            m_variable = "PIPEWIRE_REMOTE";
            m_other = "PULSE_SERVER";
            m_value = m_socket.toLocal8Bit();
        }
        for (const char* name : {m_variable, m_other}) {
            m_saved.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        }
        qputenv(m_variable, m_value);
        qunsetenv(m_other);
        m_running = true;
    }

    ~PrivateSoundServer()
    {
        stopRecording();
        for (const Saved& s : m_saved) {
            if (s.set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
        stopServer();
        for (auto& p : m_daemons)
            end(*p);
        if (m_keeper)
            end(*m_keeper);
    }

    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    Kind kind() const { return m_kind; }
    static const char* nameOf(Kind kind) { return kind == Kind::pulseAudio ? "PulseAudio" : "PipeWire"; }
    // The folder the servers live in.
    QString folder() const { return m_dir.path(); }
    // The sink's name.
    const QString& sink() const { return m_sink; }
    // The pulse-protocol address (PipeWire's through pipewire-pulse), and PipeWire's own socket.
    const QString& pulseServer() const { return m_server; }
    const QString& pipeWireSocket() const { return m_socket; }

    // Empty while the server runs; else why it does not.
    const QString& failure() const { return m_failure; }

    // Loads the null sink (after the one that drives it, when it follows) and makes it the
    // default output.
    bool addSink()
    {
        const bool follows = m_kind == Kind::pipeWire && m_clocking == Clocking::sinkFollows;
        const auto load = [this, follows](const QString& name, const char* driverPriority) {
            QStringList args = {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                QStringLiteral("sink_name=%1").arg(name), QStringLiteral("rate=%1").arg(kRate),
                                QStringLiteral("channels=%1").arg(kChannels)};
            if (m_kind == Kind::pipeWire)
                args << QStringLiteral("format=s16le");
            // Nodes of one group share the driver of the highest priority.
            if (follows)
                args << QStringLiteral("sink_properties='node.group=%1 priority.driver=%2'")
                            .arg(m_sink, QLatin1String(driverPriority));
            return pactl(args);
        };
        // Without a session manager nothing keeps a default: the sink is there, and nothing links to it.
        if ((follows && !load(m_sink + QStringLiteral("_clock"), "3000")) || !load(m_sink, "1000") ||
            (m_withSessionManager && !pactl({QStringLiteral("set-default-sink"), m_sink}))) {
            m_failure = QStringLiteral("the null sink could not be loaded: ") + serverLog();
            return false;
        }
        return true;
    }

    // PipeWire: every cycle of the graph this many frames from now on (0: as its nodes ask).
    bool forceQuantum(int frames) { return setting("clock.force-quantum", frames); }
    // PipeWire: the graph runs at this rate from now on (0: its own, 48 kHz), as a desktop's
    // graph runs at 44.1 kHz for a device or a stream of that rate.
    bool forceRate(int rate) { return setting("clock.force-rate", rate); }

    // PipeWire made without a session manager: it starts now, as one that comes up late, and the
    // sink is made the default output.
    bool startSessionManager()
    {
        if (m_kind != Kind::pipeWire || m_withSessionManager)
            return false;
        if (!launch(QStringLiteral("wireplumber"), QStringLiteral("wireplumber"), {}, QStringLiteral("server")))
            return false;
        m_withSessionManager = true;
        // WirePlumber takes a moment before it keeps a default.
        QElapsedTimer waited;
        waited.start();
        while (!pactl({QStringLiteral("set-default-sink"), m_sink})) {
            if (waited.elapsed() > 10000) {
                m_failure = QStringLiteral("the sink could not be made the default: ") + serverLog();
                return false;
            }
            QThread::msleep(50);
        }
        return true;
    }

    // PipeWire: its pulse server as a sandbox reaches it, by a pulse socket of a runtime folder of
    // its own that holds no PipeWire socket (a link to pipewire-pulse's). That folder, and the
    // address for PULSE_SERVER.
    QString sandboxRuntime() const { return m_dir.filePath(QStringLiteral("sandbox")); }
    QString sandboxPulseServer()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("sandbox/pulse"));
        const QString link = sandboxRuntime() + QStringLiteral("/pulse/native");
        if (!QFileInfo(link).isSymLink())
            QFile::link(m_dir.filePath(QStringLiteral("run/pulse/native")), link);
        return QStringLiteral("unix:") + link;
    }

    // The sound server's own processes end (the session bus stays); the socket goes with them.
    void stopServer()
    {
        for (auto it = m_daemons.rbegin(); it != m_daemons.rend(); ++it)
            if ((*it)->objectName() == QLatin1String("server"))
                end(**it);
        std::erase_if(m_daemons, [](const std::unique_ptr<QProcess>& p) { return p->state() == QProcess::NotRunning; });
    }
    // The sound server again on the same socket, with its sink, as a desktop restarts it.
    bool restartServer() { return startServer() && addSink(); }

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
        m_recorder = std::make_unique<MonitorRecorder>(
            m_kind == Kind::pulseAudio ? MonitorRecorder::Kind::pulseAudio : MonitorRecorder::Kind::pipeWire,
            (m_kind == Kind::pulseAudio ? m_server : m_socket).toStdString(), m_sink.toStdString());
        std::string why;
        if (!m_recorder->start(why)) {
            m_failure = QString::fromStdString(why);
            m_recorder.reset();
            return false;
        }
        return true;
    }

    // Ends the recording and returns it.
    Recording stopRecording()
    {
        Recording recording;
        if (!m_recorder)
            return recording;
        MonitorRecorder::Result r = m_recorder->stop();
        m_recorder.reset();
        recording.samples = std::move(r.samples);
        recording.rate = r.rate;
        recording.segments = r.segments;
        recording.firstFrameAt = r.firstFrameAt;
        recording.secondsPerFrame = r.secondsPerFrame;
        recording.spreadMs = r.spreadMs;
        recording.outliers = r.outliers;
        recording.missedFrames = r.missedFrames;
        recording.dropped = r.dropped;
        return recording;
    }

    QString serverLog() const
    {
        QString log;
        for (const QString& name : QDir(m_dir.path()).entryList({QStringLiteral("*.log")}, QDir::Files))
            log += name + QStringLiteral(": ") +
                   QString::fromLocal8Bit(contentOf(m_dir.filePath(name)).right(1500)) + QLatin1Char('\n');
        return log;
    }

private:
    struct Saved {
        const char* name;
        bool set;
        QByteArray value;
    };

    bool setting(const char* key, int value)
    {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(QStandardPaths::findExecutable(QStringLiteral("pw-metadata")),
                {QStringLiteral("-n"), QStringLiteral("settings"), QStringLiteral("0"), QString::fromLatin1(key),
                 QStringLiteral("%1").arg(value)});
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    void writeFile(const QString& relative, const char* text)
    {
        QFile f(m_dir.filePath(relative));
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
    }

    // A shell that removes the folder when it is told to end or the test process dies.
    bool startKeeper()
    {
        m_keeper = std::make_unique<QProcess>();
        m_keeper->setChildProcessModifier(endWithThisProcess());
        QStringList args = {QStringLiteral("-c"), QString::fromLatin1(kKeeper), m_dir.path()};
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        args << (setpriv.isEmpty() ? QStringLiteral("sleep") : setpriv);
        m_keeper->start(QStringLiteral("/bin/sh"), args);
        if (!m_keeper->waitForStarted(5000)) {
            m_failure = QStringLiteral("no shell");
            return false;
        }
        return true;
    }

    // Starts one program under its shell, logging to name.log; role "server" is the sound server.
    QProcess* launch(const QString& name, const QString& program, const QStringList& args, const QString& role)
    {
        auto p = std::make_unique<QProcess>();
        p->setObjectName(role);
        p->setProcessEnvironment(m_env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->setStandardOutputFile(m_dir.filePath(name + QStringLiteral(".log")), QIODevice::Append);
        // The shell passes its own end on to the program (setpriv, where there is one, does the
        // same should the shell be killed).
        QStringList wrapped = {QStringLiteral("-c"), QString::fromLatin1(kWrapper), m_dir.path()};
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (!setpriv.isEmpty())
            wrapped << setpriv << QStringLiteral("--pdeathsig") << QStringLiteral("TERM") << QStringLiteral("--");
        wrapped << QStandardPaths::findExecutable(program) << args;
        p->setChildProcessModifier(endWithThisProcess());
        p->start(QStringLiteral("/bin/sh"), wrapped);
        if (!p->waitForStarted(5000)) {
            m_failure = name + QStringLiteral(" did not start: ") + p->errorString();
            return nullptr;
        }
        m_daemons.push_back(std::move(p));
        return m_daemons.back().get();
    }

    // Waits until the condition holds while the process runs; false, with the failure, otherwise.
    template <class Condition>
    bool comesUp(const QString& name, QProcess* p, Condition condition)
    {
        QElapsedTimer waited;
        waited.start();
        while (!condition()) {
            if (!p || p->state() != QProcess::Running || waited.elapsed() > 10000) {
                m_failure = name + QStringLiteral(" did not come up: ") + serverLog();
                return false;
            }
            QThread::msleep(20);
        }
        return true;
    }

    bool startServer()
    {
        if (m_kind == Kind::pulseAudio) {
            const QStringList args = {
                QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--system=false"),
                QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=false"),
                // As a desktop's server runs (rtkit gives it that there): its threads at real-time
                // priority where the system allows, so that a busy machine starves it no more than
                // it would a desktop's.
                QStringLiteral("--realtime=true"), QStringLiteral("--high-priority=true"),
                QStringLiteral("--log-target=stderr"),
                QStringLiteral("-L"),
                QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + m_socket,
            };
            QProcess* p = launch(QStringLiteral("pulseaudio"), QStringLiteral("pulseaudio"), args, QStringLiteral("server"));
            return comesUp(QStringLiteral("pulseaudio"), p, [this] { return pactl({QStringLiteral("info")}); });
        }
        const QString run = m_dir.filePath(QStringLiteral("run"));
        // WirePlumber exits without a session bus; the bus outlives a restart of the server.
        if (!m_busUp) {
            QProcess* bus = launch(QStringLiteral("dbus"), QStringLiteral("dbus-daemon"),
                                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                    QStringLiteral("--address=unix:path=") + run + QStringLiteral("/bus")},
                                   QStringLiteral("bus"));
            if (!comesUp(QStringLiteral("dbus-daemon"), bus, [run] { return QFileInfo::exists(run + QStringLiteral("/bus")); }))
                return false;
            m_busUp = true;
        }
        QProcess* pw = launch(QStringLiteral("pipewire"), QStringLiteral("pipewire"), {}, QStringLiteral("server"));
        if (!comesUp(QStringLiteral("pipewire"), pw, [this] { return QFileInfo::exists(m_socket); }))
            return false;
        if (m_withSessionManager &&
            !launch(QStringLiteral("wireplumber"), QStringLiteral("wireplumber"), {}, QStringLiteral("server")))
            return false;
        if (!m_withSink)
            return true;
        QProcess* pulse = launch(QStringLiteral("pipewire-pulse"), QStringLiteral("pipewire-pulse"), {}, QStringLiteral("server"));
        return comesUp(QStringLiteral("pipewire-pulse"), pulse, [this] { return pactl({QStringLiteral("info")}); });
    }

    std::optional<QByteArray> pactlOutput(const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(QStandardPaths::findExecutable(QStringLiteral("pactl")),
                QStringList{QStringLiteral("--server=") + m_server} + args);
        // A server still starting on a busy machine (PipeWire's sink waits for WirePlumber) can
        // take seconds to answer.
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished(1000);
            return std::nullopt;
        }
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return std::nullopt;
        return p.readAllStandardOutput();
    }
    bool pactl(const QStringList& args) { return pactlOutput(args).has_value(); }

    static void end(QProcess& p)
    {
        if (p.state() == QProcess::NotRunning)
            return;
        p.terminate();
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(5000);
        }
    }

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

    // $0 is the folder, the arguments are the program's command.
    static constexpr const char* kWrapper =
        "trap 'kill -TERM \"$server\" 2>/dev/null; wait \"$server\"; exit 0' TERM INT HUP\n"
        "\"$@\" & server=$!\n"
        "wait \"$server\"\n";
    // $0 is the folder, $1 setpriv (or sleep alone): waits, and removes the folder at its end.
    static constexpr const char* kKeeper =
        "trap 'kill -TERM \"$waiter\" 2>/dev/null; rm -rf -- \"$0\"; exit 0' TERM INT HUP\n"
        "if [ \"$1\" = sleep ]; then sleep 100000 & else \"$1\" --pdeathsig TERM -- sleep 100000 & fi\n"
        "waiter=$!\n"
        "wait \"$waiter\"\n"
        "rm -rf -- \"$0\"\n";

    Kind m_kind;
    bool m_withSink;
    Clocking m_clocking;
    bool m_withSessionManager;
    bool m_sweptBefore = removeFoldersLeftBehind();
    QTemporaryDir m_dir{folderTemplate()};
    QString m_server;
    QString m_socket;
    QString m_sink;
    QProcessEnvironment m_env;
    std::unique_ptr<QProcess> m_keeper;
    std::vector<std::unique_ptr<QProcess>> m_daemons;
    std::unique_ptr<MonitorRecorder> m_recorder;
    QString m_failure;
    bool m_busUp = false;
    const char* m_variable = nullptr;
    const char* m_other = nullptr;
    QByteArray m_value;
    std::vector<Saved> m_saved;
    bool m_running = false;
};
