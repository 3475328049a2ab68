/*
 * Connects to a PipeWire server, listens to its profiler and answers whether a named node fell
 * behind in a stretch of time. The PipeWire loop's own thread runs the callbacks: onGlobal binds
 * the profiler, then onProfile has cycleOf turn each told object into a Cycle and appends it to
 * m_cycles. The caller's thread searches that history in lateBetween, and m_lock guards it between
 * the two. start() has to return true first, since it waits until a cycle has arrived.
 */
#include "graphprofile.h"

#include <pipewire/extensions/profiler.h>
#include <pipewire/impl-module.h>
#include <pipewire/pipewire.h>
#include <spa/param/profiler.h>
#include <spa/pod/iter.h>
#include <spa/pod/parser.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include <thread>

namespace graphprofile {

// A node's state in the cycle as the profiler tells it: done with the cycle's work.
inline constexpr int kFinished = 3;

// One node's work in one cycle, on the monotonic clock in nanoseconds.
struct Follower {
    std::string name;
    std::int64_t signal = 0;
    std::int64_t finish = 0;
    int status = -1;
};

// The driver's cycle, from its clock time to when the next one is due, with the nodes that worked
// in it; same clock and unit as Follower.
struct Cycle {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::vector<Follower> followers;
};

// Gives nothing for an object of another type or one without a usable clock, since followers
// cannot be judged without the cycle's start and end.
inline std::optional<Cycle> cycleOf(const spa_pod* object)
{
    if (!spa_pod_is_object_type(object, SPA_TYPE_OBJECT_Profiler))
        return std::nullopt;
    Cycle c;
    bool clocked = false;
    const auto* o = reinterpret_cast<const spa_pod_object*>(object);
    const spa_pod_prop* p;
    SPA_POD_OBJECT_FOREACH(o, p)
    {
        if (p->key == SPA_PROFILER_clock) {
            std::int32_t flags = 0, id = 0;
            const char* name = nullptr;
            std::int64_t nsec = 0, position = 0, duration = 0, delay = 0, next = 0;
            spa_fraction rate{0, 0};
            double rateDiff = 0;
            spa_pod_parser prs;
            spa_pod_parser_pod(&prs, &p->value);
            // The struct is read by position, so the fields that go unused must still be parsed,
            // in this order, to reach next.
            if (spa_pod_parser_get_struct(&prs, SPA_POD_Int(&flags), SPA_POD_Int(&id), SPA_POD_String(&name),
                                          SPA_POD_Long(&nsec), SPA_POD_Fraction(&rate), SPA_POD_Long(&position),
                                          SPA_POD_Long(&duration), SPA_POD_Long(&delay), SPA_POD_Double(&rateDiff),
                                          SPA_POD_Long(&next)) < 0)
                continue;
            // A zero denominator would break the division below.
            if (nsec <= 0 || rate.denom == 0)
                continue;
            // If next is not after nsec, a duration of 1024 at a rate of 1/48000 puts the end
            // 21,333,333 ns after the start.
            c.start = nsec;
            // The cycle ends when the driver's next one is due, which the graph tells, or a
            // quantum on.
            c.end = next > nsec ? next
                                : nsec + std::int64_t(double(duration) * rate.num / rate.denom * 1e9);
            clocked = true;
        } else if (p->key == SPA_PROFILER_followerBlock) {
            std::int32_t id = 0, status = -1;
            const char* name = nullptr;
            std::int64_t prev = 0, signal = 0, awake = 0, finish = 0;
            spa_pod_parser prs;
            spa_pod_parser_pod(&prs, &p->value);
            if (spa_pod_parser_get_struct(&prs, SPA_POD_Int(&id), SPA_POD_String(&name), SPA_POD_Long(&prev),
                                          SPA_POD_Long(&signal), SPA_POD_Long(&awake), SPA_POD_Long(&finish),
                                          SPA_POD_Int(&status)) < 0 ||
                !name)
                continue;
            // Follower copies the name, because the parsed pointer points into the pod.
            c.followers.push_back(Follower{name, signal, finish, status});
        }
    }
    if (!clocked)
        return std::nullopt;
    return c;
}

} // namespace graphprofile

using graphprofile::Cycle;
using graphprofile::Follower;

class GraphProfile::Impl {
public:
    explicit Impl(std::string socket) : m_socket(std::move(socket)) {}
    ~Impl() { close(); }

    // Returns true once a cycle has been told. On failure it sets why and leaves what it made to
    // close(), which the destructor calls.
    bool open(std::string& why)
    {
        static std::once_flag init;
        std::call_once(init, [] { pw_init(nullptr, nullptr); });
        m_loop = pw_thread_loop_new("graph profile", nullptr);
        // Held until the registry listener is in place, so that the loop's thread, once started,
        // cannot deliver an event while m_registry is still unset. Every return in between must
        // unlock first, as close() stops the loop and that must not be done with the lock held.
        pw_thread_loop_lock(m_loop);
        m_context = pw_context_new(pw_thread_loop_get_loop(m_loop), nullptr, 0);
        // The profiler's side of the protocol is in its module.
        if (!pw_context_load_module(m_context, PW_EXTENSION_MODULE_PROFILER, nullptr, nullptr)) {
            pw_thread_loop_unlock(m_loop);
            why = "no profiler module";
            return false;
        }
        m_core = pw_context_connect(m_context, pw_properties_new(PW_KEY_REMOTE_NAME, m_socket.c_str(), nullptr), 0);
        if (!m_core || pw_thread_loop_start(m_loop) < 0) {
            pw_thread_loop_unlock(m_loop);
            why = "no PipeWire connection";
            return false;
        }
        // Static because the listener keeps a pointer to this table rather than a copy.
        static const pw_registry_events registryEvents = [] {
            pw_registry_events e{};
            e.version = PW_VERSION_REGISTRY_EVENTS;
            e.global = &Impl::onGlobal;
            return e;
        }();
        m_registry = pw_core_get_registry(m_core, PW_VERSION_REGISTRY, 0);
        pw_registry_add_listener(m_registry, &m_registryListener, &registryEvents, this);
        pw_thread_loop_unlock(m_loop);
        // Polls without the loop's lock, so the callbacks can run meanwhile. It gives up when
        // waited reaches 5010, after 501 sleeps of 10 ms.
        for (int waited = 0; cycles() == 0; waited += 10) {
            if (waited > 5000) {
                why = m_profiler ? "the graph's profiler told no cycle" : "the PipeWire server has no profiler";
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    void close()
    {
        if (!m_loop)
            return;
        // Stopping the thread comes first, so no callback runs while the objects it uses are taken
        // down. The rest goes in reverse order of making, and the null checks let a half-finished
        // open() be undone too.
        pw_thread_loop_stop(m_loop);
        if (m_profiler) {
            spa_hook_remove(&m_profilerListener);
            pw_proxy_destroy(reinterpret_cast<pw_proxy*>(m_profiler));
        }
        if (m_registry) {
            spa_hook_remove(&m_registryListener);
            pw_proxy_destroy(reinterpret_cast<pw_proxy*>(m_registry));
        }
        if (m_core)
            pw_core_disconnect(m_core);
        if (m_context)
            pw_context_destroy(m_context);
        pw_thread_loop_destroy(m_loop);
        m_loop = nullptr;
    }

    bool lateBetween(const std::string& node, double fromUptime, double toUptime) const
    {
        // The uptimes are seconds on the same monotonic clock as the cycles' nanoseconds.
        const auto from = std::int64_t(fromUptime * 1e9);
        const auto to = std::int64_t(toUptime * 1e9);
        const std::lock_guard lock(m_lock);
        const Cycle* before = nullptr;
        for (const Cycle& c : m_cycles) {
            // Cycles the profiler never told (it tells those the graph completed): from the end
            // of the last one told to more than half a cycle before this one, and some of that
            // time between the two uptimes.
            if (before && c.start > before->start) {
                // After a cycle from 0 to 10 ms, one starting at 20 ms leaves 10 ms, more than
                // half a cycle, so one was missed; a start at 14 ms leaves 4 ms and passes. Such a
                // gap counts whichever node was asked about.
                const std::int64_t missingFrom = before->end;
                if (c.start - missingFrom > (before->end - before->start) / 2 && missingFrom <= to && c.start > from)
                    return true;
            }
            // Keeps the latest start seen, so a cycle told out of order does not move the
            // reference back.
            if (!before || c.start >= before->start)
                before = &c;
            // Comes after the gap test, so a gap reaching into the window counts even when the
            // cycle that closes it starts past the window.
            if (c.start < from || c.start > to)
                continue;
            for (const Follower& f : c.followers) {
                if (f.name != node)
                    continue;
                // Done in this cycle, after its end; or not yet done in it, and done with the
                // cycle before only after this one began.
                const bool doneHere = f.status == graphprofile::kFinished && f.finish >= f.signal;
                // In a cycle from 10 to 20 ms, a finished node is late at 22 ms but not at 20. An
                // unfinished one still shows its previous finish: 11 ms is late, 9 ms is not.
                if (doneHere ? f.finish > c.end : f.finish > c.start)
                    return true;
            }
        }
        return false;
    }

    // Counts all cycles taken in, including those since dropped from m_cycles.
    int cycles() const
    {
        const std::lock_guard lock(m_lock);
        return m_told;
    }

private:
    static void onGlobal(void* self, std::uint32_t id, std::uint32_t, const char* type, std::uint32_t,
                         const spa_dict*)
    {
        auto* me = static_cast<Impl*>(self);
        // The first profiler bound is kept; later ones are ignored.
        if (me->m_profiler || std::strcmp(type, PW_TYPE_INTERFACE_Profiler) != 0)
            return;
        me->m_profiler = static_cast<pw_profiler*>(
            pw_registry_bind(me->m_registry, id, PW_TYPE_INTERFACE_Profiler, PW_VERSION_PROFILER, 0));
        if (!me->m_profiler)
            return;
        static const pw_profiler_events events = [] {
            pw_profiler_events e{};
            e.version = PW_VERSION_PROFILER_EVENTS;
            e.profile = &Impl::onProfile;
            return e;
        }();
        pw_profiler_add_listener(me->m_profiler, &me->m_profilerListener, &events, me);
    }

    // The profiler tells cycles in batches: a struct of one object for each.
    static void onProfile(void* self, const spa_pod* pod)
    {
        auto* me = static_cast<Impl*>(self);
        if (!spa_pod_is_struct(pod))
            return;
        const void* body = SPA_POD_BODY_CONST(pod);
        const std::uint32_t size = SPA_POD_BODY_SIZE(pod);
        for (auto* o = static_cast<const spa_pod*>(body); spa_pod_is_inside(body, size, o);
             o = static_cast<const spa_pod*>(spa_pod_next(o))) {
            std::optional<Cycle> c = graphprofile::cycleOf(o);
            if (!c)
                continue;
            // Taken after parsing, so a reader waits just for the append.
            const std::lock_guard lock(me->m_lock);
            ++me->m_told;
            // The cap is 45,000 cycles, which at 1024 frames and 48 kHz lasts 16 minutes;
            // lateBetween cannot judge a window older than what is held.
            me->m_cycles.push_back(std::move(*c));
            // A minute of the shortest cycles.
            while (me->m_cycles.size() > 60 * 48000 / 64)
                me->m_cycles.pop_front();
        }
    }

    std::string m_socket;
    pw_thread_loop* m_loop = nullptr;
    pw_context* m_context = nullptr;
    pw_core* m_core = nullptr;
    pw_registry* m_registry = nullptr;
    pw_profiler* m_profiler = nullptr;
    // The hooks are linked into PipeWire's listener lists by address, so an Impl must stay where
    // it was made.
    spa_hook m_registryListener{};
    spa_hook m_profilerListener{};
    mutable std::mutex m_lock;
    std::deque<Cycle> m_cycles;
    int m_told = 0;
};

GraphProfile::GraphProfile(std::string socket) : m_impl(std::make_unique<Impl>(std::move(socket))) {}

// Defaulted here, where Impl is complete, as unique_ptr needs that to delete it.
GraphProfile::~GraphProfile() = default;

bool GraphProfile::start(std::string& why)
{
    return m_impl->open(why);
}

// With no cycles held the answer is false, so false means "on time" only after start() succeeded.
bool GraphProfile::lateBetween(const std::string& node, double fromUptime, double toUptime) const
{
    return m_impl->lateBetween(node, fromUptime, toUptime);
}
