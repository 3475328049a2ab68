#include "monitorrecorder.h"

#include <pipewire/pipewire.h>
#include <pulse/pulseaudio.h>
#include <spa/node/io.h>
#include <spa/param/audio/format-utils.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include <pthread.h>
#include <sched.h>

namespace {

double uptimeNow()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

constexpr int kFrameBytes = MonitorRecorder::kChannels * int(sizeof(float));

} // namespace

// What both kinds share: the samples and, per block, where its first frame falls on the clock.
class MonitorRecorder::Impl {
public:
    virtual ~Impl() = default;
    virtual bool open(std::string& why) = 0;
    virtual void close() = 0;

    // A block that belongs at a frame of the sink's own count: what the recorder missed before it
    // (a cycle it was not run in) is not a number, so that every later frame keeps its place and
    // nothing takes the gap for silence.
    // The sink's count of the next frame to come, once a block has come.
    std::optional<std::uint64_t> nextSinkFrame() const
    {
        const std::lock_guard lock(m_lock);
        if (!m_origin)
            return std::nullopt;
        return *m_origin + m_frames;
    }
    // A block placed by the sink's cycle itself (firstFrameAt is exact: PipeWire) that lies off
    // the one before, frames at the rate apart, begins a new stretch of the placement.
    void addAt(std::uint64_t sinkFrame, const float* frames, std::size_t count, std::optional<double> firstFrameAt)
    {
        {
            const std::lock_guard lock(m_lock);
            if (!m_origin)
                m_origin = sinkFrame;
            const std::uint64_t at = sinkFrame - *m_origin;
            if (sinkFrame < *m_origin || at < m_frames)
                return;
            if (at > m_frames) {
                m_missed += at - m_frames;
                append(nullptr, (at - m_frames) * kChannels, std::nanf(""));
                m_frames = at;
            }
            if (firstFrameAt && !m_estimates.empty()) {
                const auto& [x, y] = m_estimates.back();
                if (std::fabs(*firstFrameAt - (y + (double(m_frames) - x) / m_rate)) > 0.00025 &&
                    (m_breaks.empty() || m_breaks.back() != m_frames))
                    m_breaks.push_back(m_frames);
            }
        }
        add(frames, count, firstFrameAt);
    }
    // Adds count samples: from samples, or the value when there are none.
    void append(const float* samples, std::size_t count, float value)
    {
        while (count > 0) {
            if (m_chunks.empty() || m_chunks.back().size() == kChunk) {
                m_chunks.emplace_back();
                m_chunks.back().reserve(kChunk);
            }
            std::vector<float>& chunk = m_chunks.back();
            const std::size_t n = std::min(count, kChunk - chunk.size());
            if (samples) {
                chunk.insert(chunk.end(), samples, samples + n);
                samples += n;
            } else {
                chunk.insert(chunk.end(), n, value);
            }
            count -= n;
        }
    }
    std::size_t missed() const
    {
        const std::lock_guard lock(m_lock);
        return m_missed;
    }

    void add(const float* frames, std::size_t count, std::optional<double> firstFrameAt)
    {
        const std::lock_guard lock(m_lock);
        if (firstFrameAt)
            m_estimates.push_back({double(m_frames), *firstFrameAt});
        if (frames)
            append(frames, count * kChannels, 0.0f);
        else
            append(nullptr, count * kChannels, 0.0f);
        m_frames += count;
    }
    // The uptime at which the next frame to come left the sink.
    void mark(double nextFrameAt)
    {
        const std::lock_guard lock(m_lock);
        m_estimates.push_back({double(m_frames), nextFrameAt});
    }
    // The rate of the frames recorded, once the stream has it.
    void setRate(int rate)
    {
        const std::lock_guard lock(m_lock);
        m_rate = rate;
    }
    int rate() const
    {
        const std::lock_guard lock(m_lock);
        return m_rate;
    }
    void markDropped()
    {
        const std::lock_guard lock(m_lock);
        m_dropped = true;
    }
    std::size_t frames() const
    {
        const std::lock_guard lock(m_lock);
        return m_frames;
    }
    Result result()
    {
        const std::lock_guard lock(m_lock);
        Result r;
        for (const std::vector<float>& chunk : m_chunks)
            r.samples.insert(r.samples.end(), chunk.begin(), chunk.end());
        m_chunks.clear();
        r.dropped = m_dropped;
        r.missedFrames = int(m_missed);
        r.blocks = int(m_estimates.size());
        r.rate = m_rate;
        r.secondsPerFrame = 1.0 / m_rate;
        const double nominal = 1.0 / m_rate;
        if (m_estimates.empty())
            return r;
        // Each stretch by its own line through its blocks' estimates: the sink's clock may run a
        // little off the nominal rate against the monotonic clock. Estimates far off the line (a
        // timing update that came late, the cycle of a quantum's change) are left out of the
        // second fit.
        std::vector<std::size_t> starts = {0};
        for (std::size_t b : m_breaks)
            if (b > starts.back())
                starts.push_back(b);
        double sum = 0;
        int used = 0;
        for (std::size_t k = 0; k < starts.size(); ++k) {
            const double from = double(starts[k]);
            const double to = k + 1 < starts.size() ? double(starts[k + 1]) : std::numeric_limits<double>::infinity();
            std::vector<std::pair<double, double>> own;
            for (const auto& e : m_estimates)
                if (e.first >= from && e.first < to)
                    own.push_back(e);
            if (own.empty()) {
                // A stretch with no estimate of its own goes on the line before.
                if (!r.segments.empty()) {
                    const MonitorRecorder::Segment& before = r.segments.back();
                    r.segments.push_back({starts[k],
                                          before.firstFrameAt + (from - double(before.fromFrame)) * before.secondsPerFrame,
                                          before.secondsPerFrame});
                }
                continue;
            }
            const auto fit = [&](double limit, double a0, double b0) {
                double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
                for (const auto& [x, y] : own) {
                    if (std::fabs(y - (a0 + b0 * x)) > limit)
                        continue;
                    n += 1;
                    sx += x;
                    sy += y;
                    sxx += x * x;
                    sxy += x * y;
                }
                const double d = n * sxx - sx * sx;
                const double b = n > 1 && d > 0 ? (n * sxy - sx * sy) / d : nominal;
                return std::pair{(sy - b * sx) / std::max(n, 1.0), b};
            };
            // First the median offset at the nominal rate, then the line near it; a short stretch
            // keeps the nominal rate, which a few blocks cannot tell better.
            std::vector<double> offsets;
            for (const auto& [x, y] : own)
                offsets.push_back(y - x * nominal);
            std::nth_element(offsets.begin(), offsets.begin() + std::ptrdiff_t(offsets.size() / 2), offsets.end());
            const double median = offsets[offsets.size() / 2];
            const auto [a, b] = own.size() >= 20 ? fit(0.003, median, nominal) : std::pair{median, nominal};
            for (const auto& [x, y] : own) {
                const double e = y - (a + b * x);
                if (std::fabs(e) <= 0.003) {
                    sum += e * e;
                    ++used;
                }
            }
            r.segments.push_back({starts[k], a + b * from, b});
        }
        if (r.segments.empty())
            return r;
        r.firstFrameAt = r.segments.front().firstFrameAt;
        r.secondsPerFrame = r.segments.front().secondsPerFrame;
        r.spreadMs = used > 0 ? std::sqrt(sum / used) * 1000.0 : 0;
        r.outliers = int(m_estimates.size()) - used;
        return r;
    }

private:
    mutable std::mutex m_lock;
    // The samples in chunks of a fixed size, each allocated once: a vector of the whole recording
    // would be moved to a new block of megabytes every time it grows, on the recorder's thread,
    // holding up every thread of the process that touches memory meanwhile.
    static constexpr std::size_t kChunk = 16384;
    std::vector<std::vector<float>> m_chunks;
    std::vector<std::pair<double, double>> m_estimates;  // a block's first frame, and its uptime
    std::size_t m_frames = 0;
    std::optional<std::uint64_t> m_origin;
    std::size_t m_missed = 0;
    bool m_dropped = false;
    int m_rate = MonitorRecorder::kRate;
    // The frames that begin a new stretch of the placement.
    std::vector<std::size_t> m_breaks;
};

namespace {

class PulseRecorder final : public MonitorRecorder::Impl {
public:
    PulseRecorder(std::string server, std::string sink) : m_server(std::move(server)), m_source(std::move(sink) + ".monitor") {}
    ~PulseRecorder() override { close(); }

    bool open(std::string& why) override
    {
        m_loop = pa_threaded_mainloop_new();
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "monitor recorder");
        pa_context_set_state_callback(m_context, [](pa_context*, void* l) {
            pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(l), 0); }, m_loop);
        if (pa_context_connect(m_context, m_server.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
            pa_threaded_mainloop_start(m_loop) < 0) {
            why = "no PulseAudio connection";
            return false;
        }
        pa_threaded_mainloop_lock(m_loop);
        const auto unlock = [this](bool ok) {
            pa_threaded_mainloop_unlock(m_loop);
            return ok;
        };
        while (PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)) && pa_context_get_state(m_context) != PA_CONTEXT_READY)
            pa_threaded_mainloop_wait(m_loop);
        if (pa_context_get_state(m_context) != PA_CONTEXT_READY) {
            why = "the PulseAudio server refused the recorder";
            return unlock(false);
        }
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, MonitorRecorder::kRate, MonitorRecorder::kChannels};
        m_stream = pa_stream_new(m_context, "monitor", &spec, nullptr);
        pa_stream_set_state_callback(m_stream, [](pa_stream*, void* l) {
            pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(l), 0); }, m_loop);
        pa_stream_set_read_callback(m_stream, &PulseRecorder::onRead, this);
        pa_stream_set_overflow_callback(m_stream, [](pa_stream*, void* self) {
            static_cast<PulseRecorder*>(self)->markDropped(); }, this);
        pa_buffer_attr attr{};
        attr.maxlength = std::uint32_t(-1);
        attr.fragsize = std::uint32_t(pa_usec_to_bytes(5000, &spec));
        const auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                             PA_STREAM_ADJUST_LATENCY);
        if (pa_stream_connect_record(m_stream, m_source.c_str(), &attr, flags) < 0) {
            why = "the monitor could not be recorded";
            return unlock(false);
        }
        while (pa_stream_get_state(m_stream) == PA_STREAM_CREATING)
            pa_threaded_mainloop_wait(m_loop);
        if (pa_stream_get_state(m_stream) != PA_STREAM_READY) {
            why = "the monitor's stream failed";
            return unlock(false);
        }
        return unlock(true);
    }

    void close() override
    {
        if (!m_loop)
            return;
        pa_threaded_mainloop_lock(m_loop);
        if (m_stream) {
            pa_stream_set_read_callback(m_stream, nullptr, nullptr);
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
            m_stream = nullptr;
        }
        if (m_context) {
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
            m_context = nullptr;
        }
        pa_threaded_mainloop_unlock(m_loop);
        pa_threaded_mainloop_stop(m_loop);
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
    }

private:
    static void onRead(pa_stream* stream, size_t, void* self)
    {
        auto* me = static_cast<PulseRecorder*>(self);
        for (;;) {
            const void* data = nullptr;
            size_t bytes = 0;
            if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
                break;
            me->add(static_cast<const float*>(data), bytes / kFrameBytes, std::nullopt);
            pa_stream_drop(stream);
        }
        // Fresh timing for every few reads: libpulse's own updates come at growing intervals, and
        // its interpolation between them drifts.
        if (!me->m_timingAsked) {
            if (pa_operation* o = pa_stream_update_timing_info(stream, &PulseRecorder::onTiming, me)) {
                me->m_timingAsked = true;
                pa_operation_unref(o);
            }
        }
    }

    static void onTiming(pa_stream* stream, int success, void* self)
    {
        auto* me = static_cast<PulseRecorder*>(self);
        me->m_timingAsked = false;
        // The latency of a recording is how long ago the frame at the read index, the next one to
        // read, was captured; a monitor captures a frame as its sink plays it. The frames read so
        // far are those before the read index.
        pa_usec_t latency = 0;
        int negative = 0;
        const double now = uptimeNow();
        if (success && pa_stream_get_latency(stream, &latency, &negative) == 0)
            me->mark(now - (negative ? -1.0 : 1.0) * double(latency) * 1e-6);
    }

    std::string m_server;
    std::string m_source;
    bool m_timingAsked = false;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
};

class PipeWireRecorder final : public MonitorRecorder::Impl {
public:
    PipeWireRecorder(std::string socket, std::string sink) : m_socket(std::move(socket)), m_sink(std::move(sink)) {}
    ~PipeWireRecorder() override { close(); }

    bool open(std::string& why) override
    {
        static std::once_flag init;
        std::call_once(init, [] { pw_init(nullptr, nullptr); });
        m_loop = pw_thread_loop_new("monitor recorder", nullptr);
        pw_thread_loop_lock(m_loop);
        const auto unlock = [this](bool ok) {
            pw_thread_loop_unlock(m_loop);
            return ok;
        };
        m_context = pw_context_new(pw_thread_loop_get_loop(m_loop), nullptr, 0);
        m_core = pw_context_connect(m_context, pw_properties_new(PW_KEY_REMOTE_NAME, m_socket.c_str(), nullptr), 0);
        if (!m_core) {
            why = "no PipeWire connection";
            return unlock(false);
        }
        if (pw_thread_loop_start(m_loop) < 0) {
            why = "no thread loop";
            return unlock(false);
        }
        // The sink's node, to tell from each cycle whether the sink drives it.
        static const pw_registry_events registryEvents = [] {
            pw_registry_events e{};
            e.version = PW_VERSION_REGISTRY_EVENTS;
            e.global = &PipeWireRecorder::onGlobal;
            return e;
        }();
        m_registry = pw_core_get_registry(m_core, PW_VERSION_REGISTRY, 0);
        pw_registry_add_listener(m_registry, &m_registryListener, &registryEvents, this);
        static const pw_stream_events events = [] {
            pw_stream_events e{};
            e.version = PW_VERSION_STREAM_EVENTS;
            e.io_changed = &PipeWireRecorder::onIoChanged;
            e.param_changed = &PipeWireRecorder::onParamChanged;
            e.process = &PipeWireRecorder::onProcess;
            return e;
        }();
        m_stream = pw_stream_new(m_core, "monitor",
                                 pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture",
                                                   PW_KEY_TARGET_OBJECT, m_sink.c_str(), PW_KEY_STREAM_CAPTURE_SINK,
                                                   "true", PW_KEY_NODE_LATENCY, "2048/48000", nullptr));
        pw_stream_add_listener(m_stream, &m_listener, &events, this);
        std::uint8_t buffer[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
        spa_audio_info_raw info{};
        info.format = SPA_AUDIO_FORMAT_F32;
        // No rate: the graph's own, whatever it runs at.
        info.channels = MonitorRecorder::kChannels;
        info.position[0] = SPA_AUDIO_CHANNEL_FL;
        info.position[1] = SPA_AUDIO_CHANNEL_FR;
        const spa_pod* params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
        // In the cycle itself: the block dequeued there is the quantum the sink played in it.
        if (pw_stream_connect(m_stream, PW_DIRECTION_INPUT, PW_ID_ANY,
                              pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                              PW_STREAM_FLAG_RT_PROCESS),
                              params, 1) < 0) {
            why = "the monitor could not be recorded";
            return unlock(false);
        }
        return unlock(true);
    }

    void close() override
    {
        if (!m_loop)
            return;
        pw_thread_loop_lock(m_loop);
        if (m_stream) {
            // Off the graph first, which waits for the data thread: taking the listener off a
            // stream still in the graph clears the data its next cycle's call is made with.
            pw_stream_disconnect(m_stream);
            spa_hook_remove(&m_listener);
            pw_stream_destroy(m_stream);
            m_stream = nullptr;
        }
        if (m_registry) {
            spa_hook_remove(&m_registryListener);
            pw_proxy_destroy(reinterpret_cast<pw_proxy*>(m_registry));
            m_registry = nullptr;
        }
        if (m_core) {
            pw_core_disconnect(m_core);
            m_core = nullptr;
        }
        pw_thread_loop_unlock(m_loop);
        pw_thread_loop_stop(m_loop);
        if (m_context)
            pw_context_destroy(m_context);
        pw_thread_loop_destroy(m_loop);
        m_loop = nullptr;
    }

private:
    static void onGlobal(void* self, std::uint32_t id, std::uint32_t, const char* type, std::uint32_t,
                         const spa_dict* props)
    {
        auto* me = static_cast<PipeWireRecorder*>(self);
        const char* name = props ? spa_dict_lookup(props, PW_KEY_NODE_NAME) : nullptr;
        if (std::strcmp(type, PW_TYPE_INTERFACE_Node) == 0 && name && me->m_sink == name)
            me->m_sinkNode = id;
    }

    static void onIoChanged(void* self, std::uint32_t id, void* area, std::uint32_t size)
    {
        auto* me = static_cast<PipeWireRecorder*>(self);
        if (id == SPA_IO_Position)
            me->m_position = size >= sizeof(spa_io_position) ? static_cast<spa_io_position*>(area) : nullptr;
    }

    static void onParamChanged(void* self, std::uint32_t id, const spa_pod* param)
    {
        auto* me = static_cast<PipeWireRecorder*>(self);
        spa_audio_info_raw info{};
        if (id == SPA_PARAM_Format && param && spa_format_audio_raw_parse(param, &info) >= 0 && info.rate > 0)
            me->setRate(int(info.rate));
    }

    static void onProcess(void* self)
    {
        auto* me = static_cast<PipeWireRecorder*>(self);
        // Real-time where the system lets the test do it, as the app's own stream does: a cycle
        // the recorder misses is lost to it.
        if (!me->m_scheduled) {
            me->m_scheduled = true;
            int policy = SCHED_OTHER;
            sched_param param{};
            if (pthread_getschedparam(pthread_self(), &policy, &param) == 0 && policy == SCHED_OTHER) {
                param.sched_priority = 70;
                pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
            }
        }
        // Every block that waits is taken, oldest first: a recorder held up once would otherwise
        // stay behind by the blocks it missed, and its stream would drop the frames it has no room
        // for. The newest is the last quantum the sink has taken.
        std::vector<pw_buffer*> blocks;
        while (pw_buffer* b = pw_stream_dequeue_buffer(me->m_stream))
            blocks.push_back(b);
        if (blocks.empty())
            return;
        pw_time t{};
        std::optional<double> at;
        const double rate = me->rate();
        // The start of this cycle on the sink's clock, less the delay from the sink to here and
        // what waits in the converter.
        if (pw_stream_get_time_n(me->m_stream, &t, sizeof t) == 0 && t.now > 0 && t.rate.denom > 0)
            at = double(t.now) * 1e-9 - double(t.delay) * t.rate.num / t.rate.denom - double(t.buffered) / rate;
        // Which cycle the newest block is from depends on who drives the graph. A driver's own
        // work comes last in its cycle, after every node that follows it, the recorder included
        // (PipeWire's profiler shows it so in every cycle): the sink takes what was played into it
        // in the cycle the player computed it for, and its monitor holds that block only from
        // then on, so a recorder of a driving sink gets it in the next cycle, which began one
        // quantum after the one the block belongs to. A sink that follows another driver runs
        // before the recorder within each cycle (the profiler shows the recorder woken only once
        // the sink is done), and the newest block is this cycle's own. The cycle's driver is read
        // from the graph's position, the sink's node from the registry; until both are known no
        // block is placed.
        const spa_io_position* position = me->m_position.load();
        const std::uint32_t sink = me->m_sinkNode.load();
        // The recording's frames are the graph's, counted by its ticks, only at the graph's rate.
        const bool known = position && sink != SPA_ID_INVALID && position->clock.rate.denom == std::uint32_t(rate);
        const bool sinkDrives = known && position->clock.id == sink;
        if (!known)
            at.reset();
        std::size_t all = 0;
        for (pw_buffer* b : blocks)
            all += b->buffer->datas[0].chunk->size / kFrameBytes;
        const std::size_t newest = blocks.back()->buffer->datas[0].chunk->size / kFrameBytes;
        const bool changed = me->m_lastNewest != 0 && newest != me->m_lastNewest;
        // A driving sink's newest block is the one of the cycle before, which began when the
        // recorder was last run, if it was run then: the cycle's length is not always its
        // quantum's (below). Away from a change of the quantum the graph's count tells: it moved
        // by that block's frames since then, unless the recorder missed a cycle between (a
        // loaded machine).
        const std::int64_t now = std::int64_t(t.now);
        if (at && sinkDrives) {
            const bool followsOn = changed || me->m_changedBefore || t.ticks - me->m_lastTicks == newest;
            if (me->m_lastNow > 0 && blocks.size() == 1 && followsOn)
                *at -= double(now - me->m_lastNow) * 1e-9;
            else
                at.reset();
        }
        me->m_lastTicks = t.ticks;
        // Ticks are the graph's frame count at the start of this cycle; the blocks came one after
        // another up to the end of the newest.
        std::int64_t first = std::int64_t(t.ticks) + me->m_ticksMoved + std::int64_t(sinkDrives ? 0 : newest) -
                             std::int64_t(all);
        // When the quantum changes (PipeWire 0.3.65), the cycle of the change takes the new
        // quantum's frames in the old one's time, and the next one's time can be the old one's
        // too: the count then runs ahead of the frames or behind, while the frames go on without a
        // gap, and every later frame leaves the sink earlier or later than before. Where the
        // block's size changed, in this cycle or the one before, the frames are taken to follow
        // on; elsewhere a jump of the count is a cycle the recorder missed.
        if (changed || me->m_changedBefore)
            if (const std::optional<std::uint64_t> next = me->nextSinkFrame()) {
                me->m_ticksMoved += std::int64_t(*next) - first;
                first = std::int64_t(*next);
            }
        me->m_changedBefore = changed;
        me->m_lastNewest = newest;
        me->m_lastNow = now;
        // The graph's first cycles, before the sink has played anything of its own count.
        if (first < 0 || !known) {
            for (pw_buffer* b : blocks)
                pw_stream_queue_buffer(me->m_stream, b);
            return;
        }
        auto frame = std::uint64_t(first);
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const spa_data& d = blocks[i]->buffer->datas[0];
            const std::size_t count = d.chunk->size / kFrameBytes;
            if (d.data && count > 0) {
                const auto* frames =
                    reinterpret_cast<const float*>(static_cast<const std::uint8_t*>(d.data) + d.chunk->offset);
                me->addAt(frame, frames, count, i + 1 == blocks.size() ? at : std::nullopt);
            }
            frame += count;
            pw_stream_queue_buffer(me->m_stream, blocks[i]);
        }
    }

    std::string m_socket;
    std::string m_sink;
    pw_thread_loop* m_loop = nullptr;
    pw_context* m_context = nullptr;
    pw_core* m_core = nullptr;
    pw_stream* m_stream = nullptr;
    pw_registry* m_registry = nullptr;
    spa_hook m_listener{};
    spa_hook m_registryListener{};
    std::atomic<spa_io_position*> m_position{nullptr};
    std::atomic<std::uint32_t> m_sinkNode{SPA_ID_INVALID};
    bool m_scheduled = false;
    // The last cycle's start, the graph's count then and the newest block's size, whether that
    // size had changed, and what the graph's count has moved by against the frames.
    std::int64_t m_lastNow = 0;
    std::uint64_t m_lastTicks = 0;
    std::size_t m_lastNewest = 0;
    bool m_changedBefore = false;
    std::int64_t m_ticksMoved = 0;
};

} // namespace

MonitorRecorder::MonitorRecorder(Kind kind, std::string server, std::string sink)
{
    if (kind == Kind::pulseAudio)
        m_impl = std::make_unique<PulseRecorder>(std::move(server), std::move(sink));
    else
        m_impl = std::make_unique<PipeWireRecorder>(std::move(server), std::move(sink));
}

MonitorRecorder::~MonitorRecorder() = default;

bool MonitorRecorder::start(std::string& why)
{
    if (!m_impl->open(why))
        return false;
    // The recording has begun once a tenth of a second has arrived.
    const double until = uptimeNow() + 5.0;
    while (double(m_impl->frames()) < m_impl->rate() / 10.0) {
        if (uptimeNow() > until) {
            why = "the monitor sent nothing";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

double MonitorRecorder::recordedSeconds() const
{
    return double(m_impl->frames()) / m_impl->rate();
}

MonitorRecorder::Result MonitorRecorder::stop()
{
    m_impl->close();
    return m_impl->result();
}
