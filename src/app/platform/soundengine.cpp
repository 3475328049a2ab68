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
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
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

// After a failed connection the next attempt waits this long, doubling up to the most; a play
// request is what makes an attempt, so a server that is back is found by the next sound.
constexpr double kFirstRetry = 0.25;
constexpr double kLongestRetry = 2.0;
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
    std::unique_ptr<SoundStream> stream;
    std::thread worker;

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

    // The worker thread: connects when asked, ends a stream that was lost, and otherwise sleeps.
    void run()
    {
        std::unique_lock lock(linkLock);
        for (;;) {
            wake.wait(lock, [this] { return quit || lostWanted || connectWanted; });
            if (quit)
                break;
            if (lostWanted) {
                lostWanted = false;
                std::unique_ptr<SoundStream> gone = std::move(stream);
                link = Link::absent;
                server = Server::none;
                whyNone = "the server went away";
                // Found again by the next play request.
                nextAttempt = 0;
                lock.unlock();
                gone.reset();
                lock.lock();
                continue;
            }
            connectWanted = false;
            lock.unlock();
            std::string why;
            Server found = Server::none;
            std::unique_ptr<SoundStream> opened = connect(found, why);
            lock.lock();
            if (opened) {
                stream = std::move(opened);
                server = found;
                whyNone.clear();
                link = Link::connected;
                retry = kFirstRetry;
            } else {
                link = Link::absent;
                whyNone = why;
                nextAttempt = monotonicSeconds() + retry;
                retry = std::min(retry * 2, kLongestRetry);
            }
        }
        std::unique_ptr<SoundStream> gone = std::move(stream);
        lock.unlock();
        gone.reset();
    }

    std::unique_ptr<SoundStream> connect(Server& found, std::string& why)
    {
        const bool pipeWireNamed = qEnvironmentVariableIsSet("PIPEWIRE_REMOTE");
        const bool pulseNamed = qEnvironmentVariableIsSet("PULSE_SERVER");
        std::string whyNotPipeWire;
        if (!pulseNamed || pipeWireNamed) {
            // Named alone, it is taken whatever it holds; otherwise only with an audio sink.
            if (auto s = openPipeWireStream(hooks, !(pipeWireNamed && !pulseNamed), whyNotPipeWire)) {
                found = Server::pipeWire;
                return s;
            }
            if (pipeWireNamed && !pulseNamed) {
                why = whyNotPipeWire;
                return nullptr;
            }
        }
        std::string whyNotPulse;
        if (auto s = openPulseStream(hooks, whyNotPulse)) {
            found = Server::pulseAudio;
            return s;
        }
        why = whyNotPipeWire.empty() ? whyNotPulse : whyNotPipeWire + "; " + whyNotPulse;
        return nullptr;
    }

    // Main thread: asks for a connection when there is none and the last attempt is long enough
    // ago. False when there is none and none is being made: a sound now is not heard.
    bool reachable()
    {
        const std::lock_guard lock(linkLock);
        if (link == Link::absent && !quit && monotonicSeconds() >= nextAttempt) {
            link = Link::connecting;
            connectWanted = true;
            wake.notify_all();
        }
        return link != Link::absent;
    }

    // The stream's thread: the onsets of a block's timed starts, handed to the main thread. A
    // report the full ring cannot take is lost, and its start told unknown when its wait runs out.
    void post(std::span<const SoundMixer::Started> started, std::optional<double> at)
    {
        for (const SoundMixer::Started& s : started)
            reports.put(Report{s.token, at});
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
        s.pending.push_back({token, this, wanted, dropped, std::move(onSounded)});
        if (!s.reachable()) {
            // No server, and none looked for yet: nothing could be heard, and nothing waits.
            QMetaObject::invokeMethod(&s.mainThread, [&s, token] { s.tell(token, std::nullopt); },
                                      Qt::QueuedConnection);
            return ScheduledWork(wanted);
        }
        s.mixer.start(m_voice, placementOf(side), monotonicSeconds(), SoundMixer::Timed{token, dropped});
        QTimer::singleShot(int(SoundEngine::kOnsetWithin * 1000), &s.mainThread,
                           [&s, token] { s.tell(token, std::nullopt); });
        return ScheduledWork(wanted);
    }

private:
    void start(SoundMixer::Placement placement)
    {
        m_shared->endPending(this, true);
        m_shared->reachable();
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
