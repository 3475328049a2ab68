// Where a stream's frames leave the output of PipeWire's pulse server (pipewire-pulse), from that
// server's own requests for data and timing replies: plain arithmetic, fed by the stream's thread.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

// pipewire-pulse answers from its graph's last cycle: a reply's read index counts the frames the
// stream has given the graph up to the end of that cycle, and the reply says neither when that
// cycle began nor how long it was. After every cycle that took data it asks the stream for as
// much as it took (when that is at least the least request, which the stream sets to the least
// cycle it runs for such a stream), before it answers anything of a later cycle. So:
//
// - The request that came last before a reply is the one of the reply's cycle: its size is what
//   the read index moved by in that cycle, whatever the cycle (a quantum raised or lowered, a
//   44.1 kHz graph where a 48 kHz stream moves by 1114 or 1115 frames), and it came after the
//   cycle began. So the cycle's first frame (the read index less the request) left the output no
//   later than that request came plus the sink's latency, and the earliest such bound among the
//   cycles of a run of playing places every frame of it, at the stream's rate, once the three
//   earliest have lain within a quarter of a millisecond: a stream's thread held up (a loaded
//   machine) gets each request late by a different amount.
// - That holds only where the requests match the read index, one to a cycle. A reply is taken
//   only when the read index moved by exactly the requests since the reply before; a read index
//   that moved further than the requests (a reply asked between two requests shows it) means
//   cycles shorter than the least request, several to a request, and nothing is placed for a
//   while.
// - A run is the frames played at one quantum without a gap: it ends when the stream ran dry,
//   when a cycle's size changes (the graph's quantum changed: the cycle of the change takes the
//   new quantum's frames in the old one's time, so the frames move against the clock, and that
//   cycle belongs to neither side; lowered, the last cycle before it plays only the new
//   quantum's frames of what it took, and drops the rest), and when the replies place a
//   cycle later than the run by nearly a cycle or more, four times in a row (the graph left the
//   stream out, or its thread was held up all that time: the new run places nothing until its
//   earliest bound lies whole cycles after the old one's). Nothing is kept from one run to the
//   next, and a frame is placed only by the run
//   it was played in, once that run holds a few cycles and the cycle after the frame's took as
//   many frames again (so that the quantum was not lowered right after it).
//
// This is PipeWire 0.3.65's behaviour (Debian 12); its other versions may answer otherwise, and
// the stream places nothing on them (see kMeasuredVersion).
class PipeWirePulseTiming {
public:
    static constexpr int kRate = 48000;
    // The least request the stream sets: pipewire-pulse's least cycle for a pulse client, 256/48000.
    static constexpr std::int64_t kLeastRequestFrames = 256;
    // The version of PipeWire whose pulse server answers as described.
    static constexpr const char* kMeasuredVersion = "0.3.65";

    enum class Placement { wait, known, unknown };

    // The server asked for this many frames at uptime `at`.
    void request(std::int64_t frames, double at);
    // A timing reply, own or the client library's: the read index and the frames played since the
    // stream last ran dry, in frames, and the sink's latency in seconds (the graph's delay and
    // what the stream's converter holds).
    void reply(std::int64_t readIndex, std::int64_t sinceUnderrun, double sinkLatency, double now);
    // Where the stream's frame `frame` left the output (into at), once its run has placed it;
    // wait while it may still be; unknown when it cannot be.
    Placement place(std::int64_t frame, double now, double& at) const;

private:
    struct Run {
        std::int64_t from = 0;   // the read index less the frames played since running dry
        std::int64_t step = 0;   // the frames a cycle of the run takes
        std::int64_t firstFrame = 0;
        std::int64_t endFrame = 0;   // the frames before it were taken in the run
        std::int64_t playedEnd = 0;  // and those before this played: the cycle after took as many
        double earliest = std::numeric_limits<double>::infinity();  // the earliest bound of frame 0
        int cycles = 0;
        // The run's three earliest bounds (one a cycle), earliest first, and whether they have
        // lain near each other.
        double earliestThree[3] = {earliest, earliest, earliest};
        bool agreed = false;
        // The earliest bound of the run before, where this run's bounds came later than it: its
        // frames moved later by whole cycles (the graph left the stream out), or the stream's
        // thread was held up, and its bounds are not yet near its frames.
        double movedFrom = std::numeric_limits<double>::infinity();
        void bound(double b);
        bool placedBy(std::int64_t frame) const;
    };
    // nearly a cycle: what a cycle late looks like against the replies' own lateness.
    static double nearlyACycle(std::int64_t step);

    // Requests so far, and the last one.
    std::int64_t m_requested = 0;
    std::int64_t m_lastRequest = 0;
    double m_lastRequestAt = 0;
    std::uint64_t m_requests = 0;
    // The reply before, against which the next is checked.
    bool m_anchored = false;
    std::int64_t m_anchorIndex = 0;
    std::int64_t m_anchorRequested = 0;
    std::uint64_t m_anchorRequests = 0;
    // The last request that a reply showed to be what the read index moved by.
    std::uint64_t m_verified = 0;
    // When the read index was last seen to move with no request.
    std::optional<double> m_coarseAt;
    Run m_run;
    Run m_before;
    // Replies placed a cycle or more later than the run: the run that may follow it.
    Run m_later;
};
