// The playback stream on PulseAudio, through libpulse's threaded main loop.
#include "pipewirepulsetiming.h"
#include "soundstream.h"
#include "streamthread.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

namespace {

constexpr int kFrameBytes = SoundMixer::kChannels * int(sizeof(float));
// The most the server keeps queued of the stream, and the least it asks for at a time. A start is
// heard some 80 ms after the request, about what the server holds; a smaller buffer runs dry when a
// busy machine holds the stream's thread or the server up for longer than it lasts, and a cue is
// then cut.
constexpr pa_usec_t kTargetLatencyUs = 80'000;
constexpr pa_usec_t kRequestUs = 10'000;
// How long a timed start through PipeWire's pulse server may wait for its run to place it after
// its block was written: what the server holds of the stream and some cycles of the longest.
constexpr double kPlaceWithin = 0.5;
// The most frames mixed into one block: the whole target. The server may ask for more at once
// (after running dry), which then takes more than one block.
constexpr int kMostBlockFrames = int(SoundMixer::kRate * kTargetLatencyUs / 1'000'000);
// The timed starts that can wait for their timing at once; one more is told unknown at once.
constexpr std::size_t kMostTimedWaiting = 64;
// How long the connection and the stream may take to come up.
constexpr pa_usec_t kOpenWithinUs = 3'000'000;

// Why there is no sound, in words a user can act on where libpulse's own say little: a
// connection is refused when no server listens at its socket, or there is none; a stream finds
// no such entity when the server has no sink to play to.
std::string connectionReason(int error)
{
    return error == PA_ERR_CONNECTIONREFUSED ? "no server is running" : pa_strerror(error);
}
std::string streamReason(int error)
{
    return error == PA_ERR_NOENTITY ? "the server has no audio sink" : pa_strerror(error);
}

class PulseStream final : public SoundStream {
public:
    // The audio thread's lists get their room here, before the thread runs: it never allocates.
    explicit PulseStream(SoundStreamHooks& hooks) : m_hooks(hooks)
    {
        m_block.resize(std::size_t(kMostBlockFrames) * SoundMixer::kChannels);
        m_started.reserve(SoundMixer::kMostTimedPerBlock);
        m_timed.reserve(kMostTimedWaiting);
    }

    ~PulseStream() override
    {
        if (!m_loop)
            return;
        // Ending the stream makes its context and stream change state: that is no loss to tell.
        m_ending = true;
        pa_threaded_mainloop_lock(m_loop);
        if (m_probe)
            pa_threaded_mainloop_get_api(m_loop)->time_free(m_probe);
        if (m_stream) {
            pa_stream_set_write_callback(m_stream, nullptr, nullptr);
            pa_stream_set_latency_update_callback(m_stream, nullptr, nullptr);
            pa_stream_set_state_callback(m_stream, nullptr, nullptr);
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
        }
        if (m_context) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        pa_threaded_mainloop_unlock(m_loop);
        pa_threaded_mainloop_stop(m_loop);
        pa_threaded_mainloop_free(m_loop);
    }
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;

    bool open(std::string& why, const std::function<bool(const PipeWireBehindPulse&)>& onPipeWire)
    {
        m_loop = pa_threaded_mainloop_new();
        if (!m_loop) {
            why = "no main loop";
            return false;
        }
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Pinewick");
        if (!m_context) {
            why = "no context";
            return false;
        }
        pa_context_set_state_callback(m_context, &PulseStream::onContextState, this);
        // The server named by PULSE_SERVER, or the user's; never one started for the app.
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            why = connectionReason(pa_context_errno(m_context));
            return false;
        }
        if (pa_threaded_mainloop_start(m_loop) < 0) {
            why = "the main loop did not start";
            return false;
        }
        pa_threaded_mainloop_lock(m_loop);
        if (!connectLocked(why)) {
            pa_threaded_mainloop_unlock(m_loop);
            return false;
        }
        // PipeWire's pulse server: its own stream, where its socket can be reached, reads each
        // cycle's timing; a stream here can only estimate it.
        if (m_cycled && onPipeWire) {
            const PipeWireBehindPulse behind = m_behind;
            pa_threaded_mainloop_unlock(m_loop);
            if (onPipeWire(behind))
                return false;
            pa_threaded_mainloop_lock(m_loop);
        }
        const bool open = openLocked(why);
        // From now on a failure of the context or the stream is a loss; before, it is a failed open.
        m_open = open;
        if (open && (!PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)) ||
                     !PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream))))
            tellLost();
        pa_threaded_mainloop_unlock(m_loop);
        return open;
    }

private:
    // Waits, under the main loop's lock, while pending() holds, up to the open's limit.
    template <class Pending>
    void waitWhile(Pending pending)
    {
        while (pending() && !m_timedOut)
            pa_threaded_mainloop_wait(m_loop);
    }

    // A server that takes the connection and then says nothing must not hold this thread.
    pa_time_event* limitOpen()
    {
        m_timedOut = false;
        return pa_context_rttime_new(m_context, pa_rtclock_now() + kOpenWithinUs, &PulseStream::onOpenLimit, this);
    }

    // The connection, and what the server tells of itself.
    bool connectLocked(std::string& why)
    {
        pa_time_event* limit = limitOpen();
        waitWhile([this] {
            const pa_context_state_t s = pa_context_get_state(m_context);
            return PA_CONTEXT_IS_GOOD(s) && s != PA_CONTEXT_READY;
        });
        if (pa_context_get_state(m_context) != PA_CONTEXT_READY) {
            why = m_timedOut ? "the server did not answer" : connectionReason(pa_context_errno(m_context));
            freeLimit(limit);
            return false;
        }
        // PipeWire's pulse server times a stream by its graph's last cycle (see
        // pipewirepulsetiming.h), and is known by its name.
        bool named = false;
        if (pa_operation* o = pa_context_get_server_info(m_context, &PulseStream::onServerInfo, this)) {
            waitWhile([o] { return pa_operation_get_state(o) == PA_OPERATION_RUNNING; });
            named = pa_operation_get_state(o) == PA_OPERATION_DONE;
            pa_operation_unref(o);
        }
        if (!named) {
            why = m_timedOut ? "the server did not answer" : pa_strerror(pa_context_errno(m_context));
            freeLimit(limit);
            return false;
        }
        // Its sinks, by which PipeWire's own socket is known to lead to it.
        if (m_cycled)
            if (pa_operation* o = pa_context_get_sink_info_list(m_context, &PulseStream::onSinkInfo, this)) {
                waitWhile([o] { return pa_operation_get_state(o) == PA_OPERATION_RUNNING; });
                pa_operation_unref(o);
            }
        if (const char* server = pa_context_get_server(m_context)) {
            std::string path = server;
            if (path.rfind("unix:", 0) == 0)
                path.erase(0, 5);
            if (!path.empty() && path.front() == '/')
                m_behind.pulseSocket = path;
        }
        freeLimit(limit);
        return true;
    }

    bool openLocked(std::string& why)
    {
        pa_time_event* limit = limitOpen();
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, SoundMixer::kRate, SoundMixer::kChannels};
        pa_channel_map map;
        pa_channel_map_init_stereo(&map);
        m_stream = pa_stream_new(m_context, "Pinewick", &spec, &map);
        if (!m_stream) {
            why = pa_strerror(pa_context_errno(m_context));
            freeLimit(limit);
            return false;
        }
        pa_stream_set_state_callback(m_stream, &PulseStream::onStreamState, this);
        pa_stream_set_write_callback(m_stream, &PulseStream::onWrite, this);
        if (m_cycled) {
            pa_stream_set_latency_update_callback(m_stream, &PulseStream::onLatencyUpdate, this);
            // A reply asked for between two requests, to see whether the read index moves
            // without one.
            m_probe = pa_context_rttime_new(m_context, PA_USEC_INVALID, &PulseStream::onProbe, this);
        }
        pa_buffer_attr attr{};
        attr.maxlength = std::uint32_t(-1);
        attr.tlength = std::uint32_t(pa_usec_to_bytes(kTargetLatencyUs, &spec));
        // PipeWire's pulse server asks for data after every cycle that took at least this much:
        // its least cycle for a pulse client, so that every cycle asks.
        attr.minreq = m_cycled ? std::uint32_t(PipeWirePulseTiming::kLeastRequestFrames * kFrameBytes)
                               : std::uint32_t(pa_usec_to_bytes(kRequestUs, &spec));
        // Playing starts, and after running dry starts again, once one request's worth is queued:
        // the server's default (the whole target) can be more than it first asks for with an
        // adjusted latency, and the stream would then wait for data it never asks for.
        attr.prebuf = attr.minreq;
        attr.fragsize = std::uint32_t(-1);
        // Timing kept up to date and interpolated between updates, so that a latency is that of
        // the moment it is read.
        const auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                             PA_STREAM_ADJUST_LATENCY);
        if (pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
            why = pa_strerror(pa_context_errno(m_context));
            freeLimit(limit);
            return false;
        }
        waitWhile([this] { return pa_stream_get_state(m_stream) == PA_STREAM_CREATING; });
        freeLimit(limit);
        if (pa_stream_get_state(m_stream) != PA_STREAM_READY) {
            why = m_timedOut ? "the server did not open the stream" : streamReason(pa_context_errno(m_context));
            return false;
        }
        return true;
    }

    void freeLimit(pa_time_event* limit)
    {
        if (limit)
            pa_threaded_mainloop_get_api(m_loop)->time_free(limit);
    }

    static void onOpenLimit(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self)
    {
        auto* me = static_cast<PulseStream*>(self);
        me->m_timedOut = true;
        pa_threaded_mainloop_signal(me->m_loop, 0);
    }

    static void onServerInfo(pa_context*, const pa_server_info* info, void* self)
    {
        auto* me = static_cast<PulseStream*>(self);
        // "PulseAudio (on PipeWire 0.3.65)"
        const char* on = info && info->server_name ? std::strstr(info->server_name, "on PipeWire ") : nullptr;
        me->m_cycled = on != nullptr;
        if (on) {
            const std::string version = on + std::strlen("on PipeWire ");
            me->m_behind.version = version.substr(0, version.find_first_of(") "));
            me->m_measured = me->m_behind.version == PipeWirePulseTiming::kMeasuredVersion;
        }
        pa_threaded_mainloop_signal(me->m_loop, 0);
    }

    static void onSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* self)
    {
        auto* me = static_cast<PulseStream*>(self);
        if (info && !eol && info->proplist) {
            const auto get = [info](const char* key) {
                const char* value = pa_proplist_gets(info->proplist, key);
                return std::string(value ? value : "");
            };
            PipeWireBehindPulse::Sink sink{get("node.name"), get("object.id"), get("object.serial")};
            if (!sink.name.empty() && !sink.id.empty() && !sink.serial.empty())
                me->m_behind.sinks.push_back(std::move(sink));
        }
        pa_threaded_mainloop_signal(me->m_loop, 0);
    }

    static void onContextState(pa_context* context, void* self)
    {
        auto* me = static_cast<PulseStream*>(self);
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
            me->tellLost();
        pa_threaded_mainloop_signal(me->m_loop, 0);
    }

    static void onStreamState(pa_stream* stream, void* self)
    {
        auto* me = static_cast<PulseStream*>(self);
        if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
            me->tellLost();
        pa_threaded_mainloop_signal(me->m_loop, 0);
    }

    void tellLost()
    {
        if (m_open && !m_ending && !m_toldLost.exchange(true))
            m_hooks.lost();
    }

    // On the main loop's thread, whenever the server has room: the mix fills it, block by block.
    static void onWrite(pa_stream* stream, size_t bytes, void* self)
    {
        auto* me = static_cast<PulseStream*>(self);
        if (!me->m_scheduled) {
            me->m_scheduled = true;
            raiseStreamThread();
        }
        const double now = monotonicSeconds();
        // On PipeWire every request is a cycle's: it is counted, and every cycle is asked for its
        // reply, and for one more halfway to the next request.
        if (me->m_cycled) {
            const auto frames = std::int64_t(bytes / kFrameBytes);
            me->m_timing.request(frames, now);
            me->askTiming(stream);
            if (me->m_probe)
                pa_context_rttime_restart(me->m_context, me->m_probe,
                                          pa_rtclock_now() + pa_usec_t(frames) * 1'000'000 / SoundMixer::kRate / 2);
        }
        while (bytes >= std::size_t(kFrameBytes)) {
            const int frames = int(std::min(bytes / kFrameBytes, std::size_t(kMostBlockFrames)));
            me->m_started.clear();
            me->m_hooks.mixer.render(me->m_block.data(), frames, now, me->m_started, me->m_written >= kWarmUpFrames);
            if (pa_stream_write(stream, me->m_block.data(), std::size_t(frames) * kFrameBytes, nullptr, 0,
                                PA_SEEK_RELATIVE) < 0)
                return;
            // Timed starts in this block: the replies that place them are asked for from now on.
            if (!me->m_started.empty()) {
                ++me->m_timedBlocks;
                me->m_bounds = {};
                me->m_boundAsks = 0;
            }
            // The block's first frame is the frame count written before it.
            for (const SoundMixer::Started& s : me->m_started) {
                // A version of PipeWire whose replies were never measured places nothing.
                if (me->m_timed.size() < me->m_timed.capacity() && (!me->m_cycled || me->m_measured)) {
                    me->m_timed.push_back({s, me->m_written, now});
                    if (!me->m_cycled)
                        me->askTiming(stream);
                } else {
                    me->m_hooks.timed({&s, 1}, std::nullopt);
                }
            }
            me->m_written += std::uint64_t(frames);
            bytes -= std::size_t(frames) * kFrameBytes;
        }
    }

    static void onProbe(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self)
    {
        auto* me = static_cast<PulseStream*>(self);
        me->askTiming(me->m_stream);
    }

    // libpulse interpolates the timing the server last sent with a smoother that follows the
    // sink's clock slowly, and places a frame a few milliseconds off for a second or more after a
    // stream starts or the timing changes. So a block with timed starts asks for fresh timing,
    // and its starts are placed from the replies' own figures once they are in.
    void askTiming(pa_stream* stream)
    {
        if (m_timingAsked)
            return;
        m_askedAfter = m_timedBlocks;
        if (pa_operation* o = pa_stream_update_timing_info(stream, &PulseStream::onTiming, this)) {
            m_timingAsked = true;
            pa_operation_unref(o);
        } else {
            onTiming(stream, 0, this);
        }
    }

    static void onTiming(pa_stream* stream, int success, void* self)
    {
        auto* me = static_cast<PulseStream*>(self);
        me->m_timingAsked = false;
        const pa_timing_info* timing = success ? pa_stream_get_timing_info(stream) : nullptr;
        if (me->m_cycled) {
            if (timing)
                me->keepCycle(*timing);
            me->placeCycled();
            return;
        }
        // The time at which the stream's frame 0 left (or would have left) the output, by this
        // reply; every later frame follows at the stream's rate. The stream's indexes count the
        // bytes written, from the stream's start, as m_written does.
        std::optional<double> frameZeroOut;
        if (me->m_askedAfter != me->m_timedBlocks) {
            // Asked before the latest block with timed starts was written: that block asks anew.
            me->askTiming(stream);
            return;
        }
        if (timing)
            me->m_bounds.add(*timing);
        // Bounds that do not agree yet (a reply stamped late): another reply, up to the most.
        if (++me->m_boundAsks < kMostBoundAsks && !me->m_bounds.agree()) {
            me->askTiming(stream);
            return;
        }
        frameZeroOut = me->m_bounds.latest;
        for (const Timed& t : me->m_timed) {
            std::optional<double> firstFrameOut;
            if (frameZeroOut)
                firstFrameOut = *frameZeroOut + double(t.firstFrame) / SoundMixer::kRate;
            me->m_hooks.timed({&t.started, 1}, firstFrameOut);
        }
        me->m_timed.clear();
    }

    // At the reply's timestamp (the server's clock when it made the reply, the system's wall
    // clock on this machine) the sink was taking the frame at the read index, which it plays
    // sink_usec later.
    static std::optional<double> frameZeroOutOf(const pa_timing_info& timing)
    {
        if (timing.read_index_corrupt || !timing.synchronized_clocks)
            return std::nullopt;
        timespec wall{};
        timespec mono{};
        clock_gettime(CLOCK_REALTIME, &wall);
        clock_gettime(CLOCK_MONOTONIC, &mono);
        const double wallToMono = (double(mono.tv_sec) - double(wall.tv_sec)) +
                                  (double(mono.tv_nsec) - double(wall.tv_nsec)) * 1e-9;
        const double at = double(timing.timestamp.tv_sec) + double(timing.timestamp.tv_usec) * 1e-6 + wallToMono;
        return at + double(timing.sink_usec) * 1e-6 - double(timing.read_index) / (double(kFrameBytes) * SoundMixer::kRate);
    }

    // PulseAudio takes a reply's figures (the read index, the sink's latency) at one moment in its
    // audio thread, and stamps the reply only when its main thread, woken by the audio thread,
    // sends it; the request was stamped before that moment, when it was sent. A machine whose
    // processors lie idle can wake that thread milliseconds late, and a frame placed by the
    // reply's stamp is then placed that much late. So each reply bounds frame 0's time at the
    // output both ways: no earlier than by its request's stamp, no later than by its own. Within
    // one run of playing (the stream has not run dry between the replies) all the bounds hold at
    // once: frame 0 is placed by the earliest of the replies' stamps, which the latest of the
    // requests' bounds from below.
    struct Bounds {
        std::optional<double> earliest;
        std::optional<double> latest;
        std::int64_t runFrom = 0;

        void add(const pa_timing_info& timing)
        {
            const std::optional<double> byReply = frameZeroOutOf(timing);
            if (!byReply || !timing.playing || timing.since_underrun < 0 || timing.since_underrun > timing.read_index)
                return;
            // The stream ran dry since the replies before: what they tell no longer holds.
            const std::int64_t from = timing.read_index - timing.since_underrun;
            if (latest && from != runFrom)
                *this = {};
            runFrom = from;
            // On this machine's clock the reply's stamp and the request's lie transport_usec apart.
            const double byRequest = *byReply - double(timing.transport_usec) * 1e-6;
            earliest = std::max(earliest.value_or(byRequest), byRequest);
            latest = std::min(latest.value_or(*byReply), *byReply);
        }
        // Frame 0 is placed to within kPlacedWithin: most replies alone, made within a fraction of
        // a millisecond of their request.
        bool agree() const { return latest && earliest && *latest - *earliest <= kPlacedWithin; }
    };
    static constexpr double kPlacedWithin = 0.00025;
    // The replies one placement asks for at the most; then the latest bound is taken as it is.
    static constexpr int kMostBoundAsks = 16;

    // Every reply of PipeWire's pulse server, the stream's own and libpulse's, goes to the
    // placement; a start waits until its run has placed it.
    static void onLatencyUpdate(pa_stream* stream, void* self)
    {
        auto* me = static_cast<PulseStream*>(self);
        if (const pa_timing_info* timing = pa_stream_get_timing_info(stream))
            me->keepCycle(*timing);
        me->placeCycled();
    }

    void keepCycle(const pa_timing_info& timing)
    {
        if (timing.read_index_corrupt || !timing.playing)
            return;
        m_timing.reply(timing.read_index / kFrameBytes, timing.since_underrun / kFrameBytes,
                       double(timing.sink_usec) * 1e-6, monotonicSeconds());
    }

    // The timed starts waiting through PipeWire's pulse server that their runs now place, or that
    // can no longer be placed, are told.
    void placeCycled()
    {
        const double now = monotonicSeconds();
        std::erase_if(m_timed, [this, now](const Timed& t) {
            double at = 0;
            const PipeWirePulseTiming::Placement p = m_timing.place(std::int64_t(t.firstFrame), now, at);
            if (p == PipeWirePulseTiming::Placement::wait && now - t.writtenAt < kPlaceWithin)
                return false;
            m_hooks.timed({&t.started, 1}, p == PipeWirePulseTiming::Placement::known ? std::optional(at) : std::nullopt);
            return true;
        });
    }

    SoundStreamHooks& m_hooks;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    bool m_timedOut = false;
    std::atomic_bool m_open{false};
    std::atomic_bool m_ending{false};
    std::atomic_bool m_toldLost{false};
    // The audio thread's own.
    std::vector<float> m_block;
    std::vector<SoundMixer::Started> m_started;
    // Timed starts, each with its block's first frame and when it was written, waiting for the
    // timing asked for.
    struct Timed {
        SoundMixer::Started started;
        std::uint64_t firstFrame = 0;
        double writtenAt = 0;
    };
    std::uint64_t m_written = 0;
    bool m_scheduled = false;
    std::vector<Timed> m_timed;
    bool m_timingAsked = false;
    // PulseAudio: the blocks with timed starts written so far, the count when the reply under way
    // was asked for, and the bounds of the replies asked since the last of those blocks.
    std::uint64_t m_timedBlocks = 0;
    std::uint64_t m_askedAfter = 0;
    Bounds m_bounds;
    int m_boundAsks = 0;
    // PipeWire's pulse server: what it tells of itself, whether its version is the one its
    // replies were measured on, and the placement of the stream's frames by its replies.
    bool m_cycled = false;
    bool m_measured = false;
    PipeWireBehindPulse m_behind;
    PipeWirePulseTiming m_timing;
    pa_time_event* m_probe = nullptr;
};

} // namespace

std::unique_ptr<SoundStream> openPulseStream(SoundStreamHooks& hooks, std::string& why,
                                             const std::function<bool(const PipeWireBehindPulse&)>& onPipeWire)
{
    auto stream = std::make_unique<PulseStream>(hooks);
    if (!stream->open(why, onPipeWire))
        return nullptr;
    return stream;
}
