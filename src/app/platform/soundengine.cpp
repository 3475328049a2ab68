#include "soundengine.h"

#include "handoffring.h"
#include "pcmaudio.h"
#include "soundmixer.h"
#include "soundstream.h"
#include "streamthread.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <sys/eventfd.h>
#include <unistd.h>

const char* nameOf(SoundEngine::Server server)
{
    switch (server) {
    case SoundEngine::Server::pipeWire: return "PipeWire";
    case SoundEngine::Server::pulseAudio: return "PulseAudio";
    default: return "none";
    }
}

namespace {

// While there is no server the engine's own thread tries again, first after this long and then
// after twice as long each time, up to the most; a sound asked for meanwhile tries at once.
constexpr double kFirstRetry = 0.25;
constexpr double kLongestRetry = 2.0;
// A PipeWire stream that makes no block this long after it opened, or after a sound was asked of
// it, plays nothing: a PipeWire without a session manager never links it to an output. It is taken
// for lost, and PulseAudio is tried first. (A PulseAudio server whose sink lay idle may ask for a
// new stream's second block only a second or two after its first: no sign of a loss there.)
constexpr double kFirstBlockWithin = 1.5;
// How long a timed start that the stream has taken may wait for its report before it is told
// unknown after all: the server went away before it told the block's timing.
constexpr double kReportWithin = 1.0;

std::chrono::steady_clock::time_point steadyAt(double uptime)
{
    // The steady clock is CLOCK_MONOTONIC, as the uptime is.
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(uptime)));
}
// The onsets the stream's thread can hand over before the main thread takes them: some seconds of
// blocks with a start each. Beyond, a start's onset is told unknown when its wait runs out.
constexpr std::size_t kReportsHeld = 256;

} // namespace

// What the engine, its clips and its stream's threads share. The clips hold it too, so a clip
// kept past the engine is harmless: it plays nothing.
struct SoundEngine::Shared {
    enum class Link { absent, connecting, connected };

    // A timed start waiting for its onset, on the main thread.
    struct Pending {
        std::uint64_t token = 0;
        const void* clip = nullptr;
        std::shared_ptr<bool> wanted;
        std::shared_ptr<std::atomic_bool> dropped;
        SoundClip::OnSounded onSounded;
        // The attempt to connect whose stream it waits for.
        std::uint64_t waitsFor = 0;
    };
    // An onset as the stream's thread tells it.
    struct Report {
        std::uint64_t token = 0;
        std::optional<double> uptime;
    };

    SoundMixer mixer;
    SoundStreamHooks hooks{mixer, {}, {}};
    // Posted calls to the main thread run on it; they are dropped with it.
    QObject mainThread;

    // The connection, guarded by linkLock; the worker never holds it while it connects.
    mutable std::mutex linkLock;
    std::condition_variable wake;
    Link link = Link::absent;
    Server server = Server::none;
    std::string whyNone;
    bool connectWanted = false;
    bool lostWanted = false;
    bool quit = false;
    double nextAttempt = 0;
    double retry = kFirstRetry;
    // Attempts to connect begun so far; the stream there is came from the last one.
    std::uint64_t attemptsMade = 0;
    std::unique_ptr<SoundStream> stream;
    std::thread worker;
    // While connected to PipeWire: the uptime from which the stream owes a block (0: it owes
    // none), and the mixer's count of blocks then; whether it has made one since it opened.
    double blockDueFrom = 0;
    std::uint64_t blocksThen = 0;
    bool played = false;
    // The server whose stream played nothing last: the other one is tried first.
    Server playedNothing = Server::none;
    // Standard error has said that there is no sound, and not yet that it is back; the lines
    // the worker has yet to write.
    bool saidSilent = false;
    std::string toSay;

    // Reports from the stream's thread, handed over without a lock or an allocation: a fixed
    // ring, and an eventfd that wakes the main thread once until it has looked at the ring.
    HandOffRing<Report, kReportsHeld> reports;
    std::atomic_bool wakeWritten{false};
    int wakeFd = -1;
    std::unique_ptr<QSocketNotifier> woken;

    // The main thread's own.
    std::vector<Pending> pending;
    std::uint64_t nextToken = 1;

    Shared()
    {
        wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (wakeFd >= 0) {
            woken = std::make_unique<QSocketNotifier>(wakeFd, QSocketNotifier::Read);
            QObject::connect(woken.get(), &QSocketNotifier::activated, &mainThread, [this] { deliver(); });
        }
        hooks.timed = [this](std::span<const SoundMixer::Started> started, std::optional<double> at) {
            post(started, at);
        };
        hooks.lost = [this] {
            const std::lock_guard lock(linkLock);
            lostWanted = true;
            wake.notify_all();
        };
    }

    ~Shared()
    {
        woken.reset();
        if (wakeFd >= 0)
            close(wakeFd);
    }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    void startWorker()
    {
        {
            const std::lock_guard lock(linkLock);
            connectWanted = true;
            link = Link::connecting;
        }
        worker = std::thread([this] { run(); });
    }

    void stopWorker()
    {
        {
            const std::lock_guard lock(linkLock);
            quit = true;
            wake.notify_all();
        }
        if (worker.joinable())
            worker.join();
    }

    // Worker, under linkLock: once when the sound goes, once when it is back. The line is
    // written by say, outside the lock: standard error may be a pipe nobody reads for a while,
    // and a play request on the main thread must not wait for it.
    void saySilent(const std::string& why)
    {
        if (saidSilent)
            return;
        saidSilent = true;
        toSay += "[Sound] no sound: " + why + "\n";
    }

    // Worker, under linkLock: the stream has made its first block.
    void sayPlaying()
    {
        if (played)
            return;
        played = true;
        playedNothing = Server::none;
        retry = kFirstRetry;
        if (saidSilent) {
            saidSilent = false;
            toSay += std::string("[Sound] sound again, through ") + nameOf(server) + "\n";
        }
    }

    // Worker, under linkLock: writes what is to be said, with the lock let go meanwhile.
    void say(std::unique_lock<std::mutex>& lock)
    {
        if (toSay.empty())
            return;
        const std::string lines = std::exchange(toSay, {});
        lock.unlock();
        std::fputs(lines.c_str(), stderr);
        std::fflush(stderr);
        lock.lock();
    }

    // Worker, under linkLock: the stream is of no use; it is ended outside the lock, and the next
    // attempt is made at that uptime. What it was playing is over: the next stream does not play
    // on the rest of a cue or a voice-over from where this one was cut.
    void drop(std::unique_lock<std::mutex>& lock, const std::string& why, double attemptAt)
    {
        std::unique_ptr<SoundStream> gone = std::move(stream);
        link = Link::absent;
        server = Server::none;
        whyNone = why;
        blockDueFrom = 0;
        saySilent(why);
        nextAttempt = attemptAt;
        lock.unlock();
        gone.reset();
        mixer.outputLost();
        lock.lock();
    }

    // The worker thread: connects when asked or when the next attempt is due, ends a stream that
    // was lost or plays nothing, and otherwise sleeps.
    void run()
    {
        std::unique_lock lock(linkLock);
        for (;;) {
            say(lock);
            if (quit)
                break;
            const double now = monotonicSeconds();
            if (lostWanted) {
                lostWanted = false;
                // Looked for again at once, and then on the engine's timer.
                drop(lock, "the server went away", 0);
                continue;
            }
            if (connectWanted || (link == Link::absent && now >= nextAttempt)) {
                attempt(lock);
                continue;
            }
            double until = 0;
            if (link == Link::connected && blockDueFrom > 0 && server != Server::pipeWire) {
                // Only the first block is looked for, to say that the sound is back.
                if (mixer.blocks() != blocksThen)
                    sayPlaying();
                if (played || now >= blockDueFrom + kFirstBlockWithin) {
                    blockDueFrom = 0;
                    continue;
                }
                until = std::min(now + 0.05, blockDueFrom + kFirstBlockWithin);
            } else if (link == Link::connected && blockDueFrom > 0) {
                if (mixer.blocks() != blocksThen) {
                    blockDueFrom = 0;
                    sayPlaying();
                    continue;
                }
                if (now >= blockDueFrom + kFirstBlockWithin) {
                    playedNothing = server;
                    const std::string why =
                        std::string(nameOf(server)) + " plays nothing of the stream (nothing links it to an output)";
                    drop(lock, why, now + retry);
                    retry = std::min(retry * 2, kLongestRetry);
                    continue;
                }
                // Looked at often until the first block, so that its return is said when it comes.
                until = played ? blockDueFrom + kFirstBlockWithin : std::min(now + 0.05, blockDueFrom + kFirstBlockWithin);
            } else if (link == Link::absent) {
                until = nextAttempt;
            }
            if (until > 0)
                wake.wait_until(lock, steadyAt(until));
            else
                wake.wait(lock);
        }
        std::unique_ptr<SoundStream> gone = std::move(stream);
        lock.unlock();
        gone.reset();
    }

    // Worker: one attempt to connect, made outside the lock.
    void attempt(std::unique_lock<std::mutex>& lock)
    {
        connectWanted = false;
        link = Link::connecting;
        const std::uint64_t made = ++attemptsMade;
        const Server avoid = playedNothing;
        // A stream may make its first blocks before it is told open.
        const std::uint64_t blocksBefore = mixer.blocks();
        const double openedFrom = monotonicSeconds();
        lock.unlock();
        std::string why;
        Server found = Server::none;
        std::unique_ptr<SoundStream> opened = connect(found, why, avoid);
        lock.lock();
        if (opened) {
            stream = std::move(opened);
            server = found;
            whyNone.clear();
            link = Link::connected;
            // A sound asked for meanwhile is played by this stream.
            connectWanted = false;
            // It owes its first block from the attempt on.
            played = false;
            blockDueFrom = openedFrom;
            blocksThen = blocksBefore;
            return;
        }
        link = Link::absent;
        whyNone = why;
        saySilent(why);
        nextAttempt = monotonicSeconds() + retry;
        retry = std::min(retry * 2, kLongestRetry);
        // The timed starts that waited for this attempt cannot be heard now. Those asked for
        // since wait for the next one, which they asked for: this call may run after it.
        QMetaObject::invokeMethod(&mainThread, [this, made] { giveUpAll(made); }, Qt::QueuedConnection);
    }

    // avoid: the server whose stream played nothing last, tried after the other one.
    std::unique_ptr<SoundStream> connect(Server& found, std::string& why, Server avoid)
    {
        const bool pipeWireNamed = qEnvironmentVariableIsSet("PIPEWIRE_REMOTE");
        const bool pulseNamed = qEnvironmentVariableIsSet("PULSE_SERVER");
        const bool pipeWireAlone = pipeWireNamed && !pulseNamed;
        const bool askPipeWire = !pulseNamed || pipeWireNamed;
        std::string whyNotPipeWire;
        std::string whyNotPulse;
        const auto pipeWire = [&]() -> std::unique_ptr<SoundStream> {
            // Named alone, it is taken whatever it holds; otherwise only with an audio sink.
            if (auto s = openPipeWireStream(hooks, !pipeWireAlone, whyNotPipeWire)) {
                found = Server::pipeWire;
                return s;
            }
            return nullptr;
        };
        const auto pulse = [&]() -> std::unique_ptr<SoundStream> {
            // PipeWire's pulse server is played to through PipeWire's own stream where its socket
            // leads to the same server: that stream reads each cycle's own timing, and is the one
            // tried again after it played nothing (a session manager slow to link it).
            std::unique_ptr<SoundStream> native;
            std::string whyNotNative;
            auto s = openPulseStream(hooks, whyNotPulse, [&](const PipeWireBehindPulse& behind) {
                native = openPipeWireStream(hooks, false, whyNotNative, &behind);
                return native != nullptr;
            });
            if (native) {
                found = Server::pipeWire;
                return native;
            }
            if (s) {
                found = Server::pulseAudio;
                return s;
            }
            // libpulse's reasons name no server; the PipeWire stream's name theirs.
            whyNotPulse = "PulseAudio: " + whyNotPulse;
            return nullptr;
        };
        const bool pulseFirst = avoid == Server::pipeWire && !pipeWireAlone;
        if (pulseFirst)
            if (auto s = pulse())
                return s;
        if (askPipeWire)
            if (auto s = pipeWire())
                return s;
        if (!pulseFirst && !pipeWireAlone)
            if (auto s = pulse())
                return s;
        if (whyNotPipeWire.empty() || whyNotPulse.empty())
            why = whyNotPipeWire + whyNotPulse;
        else
            why = whyNotPipeWire + "; " + whyNotPulse;
        return nullptr;
    }

    // Main thread, for every sound asked for: without a stream an attempt is made at once, after
    // the one under way if there is one (begun before the sound was asked for, it may have found
    // no server that is there now); with one, the stream owes a block from now. Returns the
    // attempt whose stream the sound waits for.
    std::uint64_t wantSound()
    {
        const std::lock_guard lock(linkLock);
        if (quit)
            return attemptsMade;
        if (link != Link::connected) {
            link = Link::connecting;
            connectWanted = true;
            wake.notify_all();
            return attemptsMade + 1;
        }
        if (server == Server::pipeWire && blockDueFrom == 0) {
            blockDueFrom = monotonicSeconds();
            blocksThen = mixer.blocks();
            wake.notify_all();
        }
        return attemptsMade;
    }

    // The stream's thread: the onsets of a block's timed starts, handed to the main thread. A
    // report the full ring cannot take is lost, and its start told unknown when its wait runs out.
    void post(std::span<const SoundMixer::Started> started, std::optional<double> at)
    {
        // No sound leaves the output before it was asked for. A stream's timing can say so of a
        // start asked for after the graph's cycle had begun and still taken in it (PipeWire gives
        // the cycle's start): it sounds from its request, not from the cycle's start.
        for (const SoundMixer::Started& s : started)
            reports.put(Report{s.token, at ? std::optional(std::max(*at, s.requestedAt)) : std::nullopt});
        if (!wakeWritten.exchange(true)) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = write(wakeFd, &one, sizeof one);
        }
    }

    // Main thread, woken by the stream's thread. The flag goes down before the ring is looked at:
    // a report put after that wakes it again.
    void deliver()
    {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t read = ::read(wakeFd, &count, sizeof count);
        wakeWritten.store(false);
        while (const std::optional<Report> r = reports.take())
            tell(r->token, r->uptime);
    }

    // Main thread: tells a timed start's onset, once, when its claim still wants it. Taken out of
    // the list first: the call may start, stop or drop clips.
    void tell(std::uint64_t token, std::optional<double> uptime)
    {
        const auto it = std::find_if(pending.begin(), pending.end(), [token](const Pending& p) { return p.token == token; });
        if (it == pending.end())
            return;
        Pending p = std::move(*it);
        pending.erase(it);
        if (!uptime)
            p.dropped->store(true);
        if (!*p.wanted)
            return;
        *p.wanted = false;
        p.onSounded(uptime);
    }

    // Main thread: a timed start has waited long enough. Given up before the stream took it, it
    // is never played and told unknown now; taken, it sounds, and its report is waited for.
    void giveUp(std::uint64_t token)
    {
        const auto it = std::find_if(pending.begin(), pending.end(), [token](const Pending& p) { return p.token == token; });
        if (it == pending.end())
            return;
        if (!it->dropped->exchange(true)) {
            tell(token, std::nullopt);
            return;
        }
        QTimer::singleShot(int(kReportWithin * 1000), &mainThread, [this, token] { tell(token, std::nullopt); });
    }

    // Main thread: no server took the attempt `failed`; every timed start the stream has not
    // taken that waited for it or for an earlier stream is given up.
    void giveUpAll(std::uint64_t failed)
    {
        std::vector<std::uint64_t> tokens;
        for (const Pending& p : pending)
            if (p.waitsFor <= failed && !p.dropped->load())
                tokens.push_back(p.token);
        for (std::uint64_t token : tokens)
            giveUp(token);
    }

    // Main thread: the clip's timed starts that wait are over, unheard: a new start or a stop cut
    // them (their owners are told so after the call that cut them, like every report), or the
    // clip went (then nobody is told).
    void endPending(const void* clip, bool tellOwner)
    {
        for (Pending& p : pending) {
            if (p.clip != clip)
                continue;
            p.dropped->store(true);
            if (!tellOwner)
                *p.wanted = false;
            else
                QMetaObject::invokeMethod(&mainThread, [this, token = p.token] { tell(token, std::nullopt); },
                                          Qt::QueuedConnection);
        }
        if (!tellOwner)
            std::erase_if(pending, [clip](const Pending& p) { return p.clip == clip; });
    }
};

namespace {

SoundMixer::Placement placementOf(StereoSide side)
{
    return side == StereoSide::left ? SoundMixer::Placement::left : SoundMixer::Placement::right;
}

class EngineClip final : public SoundClip {
public:
    EngineClip(std::shared_ptr<SoundEngine::Shared> shared, std::shared_ptr<const SoundMixer::Samples> samples)
        : m_shared(std::move(shared)), m_voice(m_shared->mixer.addVoice(std::move(samples)))
    {
    }
    ~EngineClip() override
    {
        m_shared->endPending(this, false);
        m_shared->mixer.removeVoice(m_voice);
    }
    EngineClip(const EngineClip&) = delete;
    EngineClip& operator=(const EngineClip&) = delete;

    void playFromStart() override { start(SoundMixer::Placement::asItIs); }
    void playFromStartIn(StereoSide side) override { start(placementOf(side)); }
    void stop() override
    {
        m_shared->endPending(this, true);
        m_shared->mixer.stop(m_voice);
    }
    void setVolume(float volume) override { m_shared->mixer.setVolume(m_voice, volume); }
    void setLoopingForever(bool looping) override { m_shared->mixer.setLooping(m_voice, looping); }

    ScheduledWork playTimedIn(StereoSide side, OnSounded onSounded) override
    {
        SoundEngine::Shared& s = *m_shared;
        s.endPending(this, true);
        auto wanted = std::make_shared<bool>(true);
        auto dropped = std::make_shared<std::atomic_bool>(false);
        const std::uint64_t token = s.nextToken++;
        const std::uint64_t waitsFor = s.wantSound();
        s.pending.push_back({token, this, wanted, dropped, std::move(onSounded), waitsFor});
        s.mixer.start(m_voice, placementOf(side), monotonicSeconds(), SoundMixer::Timed{token, dropped});
        QTimer::singleShot(int(SoundEngine::kOnsetWithin * 1000), &s.mainThread, [&s, token] { s.giveUp(token); });
        return ScheduledWork(wanted);
    }

private:
    void start(SoundMixer::Placement placement)
    {
        m_shared->endPending(this, true);
        m_shared->wantSound();
        m_shared->mixer.start(m_voice, placement, monotonicSeconds());
    }

    std::shared_ptr<SoundEngine::Shared> m_shared;
    SoundMixer::VoiceId m_voice;
};

} // namespace

SoundEngine::SoundEngine() : m_shared(std::make_shared<Shared>())
{
    m_shared->startWorker();
}

SoundEngine::~SoundEngine()
{
    // The stream and its threads end first: nothing reports to the main thread after this.
    m_shared->stopWorker();
}

std::unique_ptr<SoundClip> SoundEngine::open(const QString& path)
{
    const std::optional<PcmSamples> pcm = readPcm(path);
    if (!pcm)
        return nullptr;
    // Once, at the stream's rate and in its two channels: the mix only adds samples.
    const QByteArray bytes = encodePcm(*pcm, SoundMixer::kRate, SoundMixer::kChannels, PcmEncoding::float32);
    auto samples = std::make_shared<SoundMixer::Samples>(std::size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples->data(), bytes.constData(), samples->size() * sizeof(float));
    return std::make_unique<EngineClip>(m_shared, std::move(samples));
}

SoundEngine::Server SoundEngine::server() const
{
    const std::lock_guard lock(m_shared->linkLock);
    return m_shared->server;
}

std::string SoundEngine::whyNone() const
{
    const std::lock_guard lock(m_shared->linkLock);
    return m_shared->whyNone;
}
