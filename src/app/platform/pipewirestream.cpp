// The playback stream on PipeWire, through its own API: a thread loop and one pw_stream whose
// blocks are made in the graph's cycle.
#include "soundstream.h"
#include "streamthread.h"

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>
#include <spa/utils/result.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kFrameBytes = SoundMixer::kChannels * int(sizeof(float));
// The cycle the stream asks the graph for: 43 ms. A block is made in the cycle that plays it, and a
// cycle whose block comes late plays silence and cuts the sound. On a busy machine the wake-up of
// this process's thread comes up to some 20 ms after its cycle began, real-time or not: a cycle
// of 21 ms lost blocks there, one of 43 ms leaves twice the room. The graph runs the shortest cycle
// any of its streams asks for; a start is heard within about a cycle whatever it is, and its
// onset is told for the block it is in, so the cycle's length is no error of the onset.
constexpr const char* kLatency = "2048/48000";
// How long the connection may take to answer.
constexpr double kOpenWithinSeconds = 3.0;

// Where the client library connects: PIPEWIRE_REMOTE, or "pipewire-0", in the runtime folder it
// looks in unless it is a path. Empty, with the reason, when no runtime folder is set.
std::string defaultSocket(std::string& why)
{
    const char* remote = std::getenv("PIPEWIRE_REMOTE");
    const std::string name = remote && *remote ? remote : "pipewire-0";
    if (name.front() == '/')
        return name;
    for (const char* variable : {"PIPEWIRE_RUNTIME_DIR", "XDG_RUNTIME_DIR", "USERPROFILE"})
        if (const char* value = std::getenv(variable); value && *value)
            return std::string(value) + "/" + name;
    why = "no PipeWire server: no runtime folder is set";
    return {};
}

// Whether a server may be listening on the socket: only one that is plainly not there, or that
// nobody listens on, is no server.
//
// Asked before anything of PipeWire is made: a context starts a data thread at once, and PipeWire
// 0.3's stop of a data loop started a moment before can miss it, and then waits for that thread
// for ever. With no server, each attempt would make one and end it at once.
bool mayBeListening(const std::string& path, std::string& why)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return true;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    const bool refused = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
                         (errno == ENOENT || errno == ECONNREFUSED || errno == ENOTDIR);
    const int error = errno;
    close(fd);
    if (refused)
        why = std::string("no PipeWire server: ") + std::strerror(error);
    return !refused;
}

// The sockets a pulse server's PipeWire may be reached by, in turn: where the client library
// connects, and beside the pulse socket, which PipeWire's pulse server keeps in "pulse/native"
// of the runtime folder that holds PipeWire's own.
std::vector<std::string> socketsOf(const PipeWireBehindPulse& behind)
{
    std::vector<std::string> sockets;
    std::string why;
    if (std::string path = defaultSocket(why); !path.empty())
        sockets.push_back(std::move(path));
    const std::string pulse = "/pulse/native";
    const std::string& p = behind.pulseSocket;
    if (p.size() > pulse.size() && p.compare(p.size() - pulse.size(), pulse.size(), pulse) == 0) {
        std::string beside = p.substr(0, p.size() - pulse.size()) + "/pipewire-0";
        if (std::find(sockets.begin(), sockets.end(), beside) == sockets.end())
            sockets.push_back(std::move(beside));
    }
    return sockets;
}

class PipeWireStream final : public SoundStream {
public:
    explicit PipeWireStream(SoundStreamHooks& hooks) : m_hooks(hooks)
    {
        m_started.reserve(SoundMixer::kMostTimedPerBlock);
    }

    ~PipeWireStream() override
    {
        if (!m_loop)
            return;
        m_ending = true;
        pw_thread_loop_lock(m_loop);
        if (m_stream) {
            // Off the graph first, which waits for the data thread: taking the listener off a
            // stream still in the graph clears the data its next cycle's call is made with.
            pw_stream_disconnect(m_stream);
            spa_hook_remove(&m_streamListener);
            pw_stream_destroy(m_stream);
        }
        if (m_registry) {
            spa_hook_remove(&m_registryListener);
            pw_proxy_destroy(reinterpret_cast<pw_proxy*>(m_registry));
        }
        if (m_core) {
            spa_hook_remove(&m_coreListener);
            pw_core_disconnect(m_core);
        }
        pw_thread_loop_unlock(m_loop);
        pw_thread_loop_stop(m_loop);
        if (m_context)
            pw_context_destroy(m_context);
        pw_thread_loop_destroy(m_loop);
    }
    PipeWireStream(const PipeWireStream&) = delete;
    PipeWireStream& operator=(const PipeWireStream&) = delete;

    // socket: the path to connect to; behind: the pulse server's PipeWire it must be.
    bool open(bool needsSink, const std::string& socket, const PipeWireBehindPulse* behind, std::string& why)
    {
        if (!mayBeListening(socket, why))
            return false;
        m_socket = socket;
        if (behind)
            m_behind = *behind;
        static std::once_flag init;
        std::call_once(init, [] { pw_init(nullptr, nullptr); });
        m_loop = pw_thread_loop_new("pinewick-sound", nullptr);
        if (!m_loop) {
            why = "no thread loop";
            return false;
        }
        pw_thread_loop_lock(m_loop);
        const bool open = openLocked(needsSink, why);
        m_open = open;
        if (open && m_gone)
            tellLost();
        pw_thread_loop_unlock(m_loop);
        return open;
    }

private:
    bool openLocked(bool needsSink, std::string& why)
    {
        m_context = pw_context_new(pw_thread_loop_get_loop(m_loop), nullptr, 0);
        if (!m_context) {
            why = "no context";
            return false;
        }
        // The server named by PIPEWIRE_REMOTE, or the user's, or the pulse server's; the socket is
        // connected at once, and a missing one fails here without waiting.
        m_core = pw_context_connect(m_context, pw_properties_new(PW_KEY_REMOTE_NAME, m_socket.c_str(), nullptr), 0);
        if (!m_core) {
            why = std::string("no PipeWire server: ") + std::strerror(errno);
            return false;
        }
        static const pw_core_events coreEvents = [] {
            pw_core_events e{};
            e.version = PW_VERSION_CORE_EVENTS;
            e.done = &PipeWireStream::onCoreDone;
            e.error = &PipeWireStream::onCoreError;
            return e;
        }();
        pw_core_add_listener(m_core, &m_coreListener, &coreEvents, this);
        if (pw_thread_loop_start(m_loop) < 0) {
            why = "the thread loop did not start";
            return false;
        }
        // Every object the server has is announced before the answer to this round trip.
        static const pw_registry_events registryEvents = [] {
            pw_registry_events e{};
            e.version = PW_VERSION_REGISTRY_EVENTS;
            e.global = &PipeWireStream::onGlobal;
            return e;
        }();
        m_registry = pw_core_get_registry(m_core, PW_VERSION_REGISTRY, 0);
        pw_registry_add_listener(m_registry, &m_registryListener, &registryEvents, this);
        m_syncSeq = pw_core_sync(m_core, PW_ID_CORE, 0);
        while (!m_synced && !m_gone)
            if (pw_thread_loop_timed_wait(m_loop, int(kOpenWithinSeconds)) != 0)
                break;
        if (!m_synced) {
            why = m_gone ? "the PipeWire server went away" : "the PipeWire server did not answer";
            return false;
        }
        if (needsSink && m_sinks == 0) {
            why = "the PipeWire server has no audio sink";
            return false;
        }
        if (m_behind && !m_sameServer) {
            why = "no PipeWire server of the pulse server's at " + m_socket;
            return false;
        }
        pw_properties* props = pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback",
                                                 PW_KEY_MEDIA_ROLE, "Game", PW_KEY_APP_NAME, "Pinewick",
                                                 PW_KEY_NODE_NAME, "pinewick", PW_KEY_NODE_LATENCY, kLatency,
                                                 nullptr);
        static const pw_stream_events streamEvents = [] {
            pw_stream_events e{};
            e.version = PW_VERSION_STREAM_EVENTS;
            e.state_changed = &PipeWireStream::onStreamState;

            e.process = &PipeWireStream::onProcess;
            return e;
        }();
        m_stream = pw_stream_new(m_core, "Pinewick", props);
        if (!m_stream) {
            why = "no stream";
            return false;
        }
        pw_stream_add_listener(m_stream, &m_streamListener, &streamEvents, this);
        std::uint8_t buffer[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
        spa_audio_info_raw info{};
        info.format = SPA_AUDIO_FORMAT_F32;
        info.rate = SoundMixer::kRate;
        info.channels = SoundMixer::kChannels;
        info.position[0] = SPA_AUDIO_CHANNEL_FL;
        info.position[1] = SPA_AUDIO_CHANNEL_FR;
        const spa_pod* params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
        // The blocks are made in the graph's cycle, on its data thread (RT_PROCESS): a block
        // queued there is the one this cycle takes, so its timing is this cycle's.
        const auto flags = pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                           PW_STREAM_FLAG_RT_PROCESS);
        if (pw_stream_connect(m_stream, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) < 0) {
            why = "the stream did not connect";
            return false;
        }
        return true;
    }

    static void onCoreDone(void* self, std::uint32_t id, int seq)
    {
        auto* me = static_cast<PipeWireStream*>(self);
        if (id == PW_ID_CORE && seq == me->m_syncSeq) {
            me->m_synced = true;
            pw_thread_loop_signal(me->m_loop, false);
        }
    }

    static void onCoreError(void* self, std::uint32_t id, int, int res, const char*)
    {
        auto* me = static_cast<PipeWireStream*>(self);
        // The connection is broken (the server has gone): nothing on it works any more.
        if (id == PW_ID_CORE && res == -EPIPE) {
            me->m_gone = true;
            me->tellLost();
            pw_thread_loop_signal(me->m_loop, false);
        }
    }

    static void onGlobal(void* self, std::uint32_t id, std::uint32_t, const char* type, std::uint32_t,
                         const spa_dict* props)
    {
        auto* me = static_cast<PipeWireStream*>(self);
        if (std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0 || !props)
            return;
        const char* mediaClass = spa_dict_lookup(props, PW_KEY_MEDIA_CLASS);
        if (mediaClass && std::strcmp(mediaClass, "Audio/Sink") == 0)
            ++me->m_sinks;
        // A sink of the pulse server's, as that server told it: this is its PipeWire.
        if (const std::optional<PipeWireBehindPulse>& b = me->m_behind) {
            const char* name = spa_dict_lookup(props, PW_KEY_NODE_NAME);
            const char* serial = spa_dict_lookup(props, PW_KEY_OBJECT_SERIAL);
            if (name && serial)
                for (const PipeWireBehindPulse::Sink& sink : b->sinks)
                    if (sink.name == name && sink.serial == serial && sink.id == std::to_string(id))
                        me->m_sameServer = true;
        }
    }

    static void onStreamState(void* self, pw_stream_state, pw_stream_state state, const char*)
    {
        auto* me = static_cast<PipeWireStream*>(self);
        if (state == PW_STREAM_STATE_ERROR) {
            me->m_gone = true;
            me->tellLost();
        }
    }

    void tellLost()
    {
        if (m_open && !m_ending && !m_toldLost.exchange(true))
            m_hooks.lost();
    }

    // On the graph's data thread, in every cycle that wants a block: the block made here is the
    // one this cycle takes (RT_PROCESS; made on another thread it would be the next cycle's).
    static void onProcess(void* self)
    {
        auto* me = static_cast<PipeWireStream*>(self);
        if (!me->m_scheduled) {
            me->m_scheduled = true;
            raiseStreamThread();
        }
        pw_buffer* b = pw_stream_dequeue_buffer(me->m_stream);
        if (!b)
            return;
        spa_data& d = b->buffer->datas[0];
        if (!d.data) {
            pw_stream_queue_buffer(me->m_stream, b);
            return;
        }
        const auto room = std::uint64_t(d.maxsize / kFrameBytes);
        const int frames = int(std::min(room, b->requested > 0 ? b->requested : room));
        me->m_started.clear();
        me->m_hooks.mixer.render(static_cast<float*>(d.data), frames, monotonicSeconds(), me->m_started,
                                 me->m_rendered >= kWarmUpFrames);
        me->m_rendered += std::uint64_t(frames);
        d.chunk->offset = 0;
        d.chunk->stride = kFrameBytes;
        d.chunk->size = std::uint32_t(frames * kFrameBytes);
        // The stream's queued data is counted in frames.
        b->size = std::uint64_t(frames);
        // Read before this block is queued. now is the start of this cycle, which takes this
        // block: whether the sink follows in the cycle or drives it, it takes the block before
        // the cycle ends (a driver's own work comes last in each cycle, so a recording of a
        // driving sink's monitor holds the block only in the next one). delay is what the graph
        // and the device add from the stream to the output, in the graph's rate; queued (blocks
        // queued before, none when this cycle asked for this one) and buffered (frames held in
        // the stream's converter) come before this block's first frame, in the stream's rate. So
        // the first frame leaves the output at now + delay + queued + buffered.
        std::optional<double> firstFrameOut;
        pw_time t{};
        if (pw_stream_get_time_n(me->m_stream, &t, sizeof t) == 0 && t.now > 0 && t.rate.denom > 0)
            firstFrameOut = double(t.now) * 1e-9 + double(t.delay) * t.rate.num / t.rate.denom +
                            double(t.queued + t.buffered) / SoundMixer::kRate;
        pw_stream_queue_buffer(me->m_stream, b);
        // Held up past the end of its cycle (a machine too busy for even this thread), the block
        // is taken by a later cycle than the one timed: its onset is not known.
        if (firstFrameOut && monotonicSeconds() > double(t.now) * 1e-9 + double(frames) / SoundMixer::kRate)
            firstFrameOut.reset();
        if (!me->m_started.empty())
            me->m_hooks.timed(me->m_started, firstFrameOut);
    }

    SoundStreamHooks& m_hooks;
    pw_thread_loop* m_loop = nullptr;
    pw_context* m_context = nullptr;
    pw_core* m_core = nullptr;
    pw_registry* m_registry = nullptr;
    pw_stream* m_stream = nullptr;
    spa_hook m_coreListener{};
    spa_hook m_registryListener{};
    spa_hook m_streamListener{};
    std::string m_socket;
    // Its own copy: the registry tells of new nodes for the stream's life.
    std::optional<PipeWireBehindPulse> m_behind;
    bool m_sameServer = false;
    int m_syncSeq = 0;
    bool m_synced = false;
    int m_sinks = 0;
    std::atomic_bool m_gone{false};
    std::atomic_bool m_open{false};
    std::atomic_bool m_ending{false};
    std::atomic_bool m_toldLost{false};
    // The data thread's own; its room is reserved here, before the thread runs.
    std::vector<SoundMixer::Started> m_started;
    bool m_scheduled = false;
    std::uint64_t m_rendered = 0;
};

} // namespace

std::unique_ptr<SoundStream> openPipeWireStream(SoundStreamHooks& hooks, bool needsSink, std::string& why,
                                                const PipeWireBehindPulse* behind)
{
    if (!behind) {
        const std::string socket = defaultSocket(why);
        if (socket.empty())
            return nullptr;
        auto stream = std::make_unique<PipeWireStream>(hooks);
        if (!stream->open(needsSink, socket, nullptr, why))
            return nullptr;
        return stream;
    }
    // Only a sink the pulse server named can tell its PipeWire.
    if (behind->sinks.empty()) {
        why = "the pulse server on PipeWire named no sink of its PipeWire";
        return nullptr;
    }
    why.clear();
    for (const std::string& socket : socketsOf(*behind)) {
        std::string whyNot;
        auto stream = std::make_unique<PipeWireStream>(hooks);
        if (stream->open(needsSink, socket, behind, whyNot))
            return stream;
        why += (why.empty() ? "" : "; ") + whyNot;
    }
    if (why.empty())
        why = "no PipeWire socket of the pulse server's";
    return nullptr;
}
