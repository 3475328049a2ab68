#include "pipewirepulsetiming.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// The cycles a run holds before it places a frame, and how near its three earliest bounds lie:
// a request comes a little after its cycle began when the stream's thread is woken at once, and
// later by as much as it was held up (a loaded machine), which differs from cycle to cycle.
constexpr int kLeastCycles = 6;
constexpr double kAgreeing = 0.00025;
// Replies placed a cycle or more later than the run, in as many cycles in a row, that make a new
// run: one or two late replies are the server or the stream's thread held up, not the graph.
constexpr int kLaterCycles = 4;
// How long nothing is placed after the read index was seen to move with no request.
constexpr double kCoarseFor = 2.0;
// The cycles the graph runs: fewer frames, or more, are no cycle of it.
constexpr std::int64_t kLeastStep = 16;
constexpr std::int64_t kMostStep = 16384;

} // namespace

void PipeWirePulseTiming::Run::bound(double b)
{
    if (b >= earliestThree[2])
        return;
    earliestThree[2] = b;
    for (int i = 2; i > 0 && earliestThree[i] < earliestThree[i - 1]; --i)
        std::swap(earliestThree[i], earliestThree[i - 1]);
    earliest = earliestThree[0];
    // An earlier bound that comes later only places the frames better.
    agreed = agreed || earliestThree[2] - earliestThree[0] <= kAgreeing;
}

bool PipeWirePulseTiming::Run::placedBy(std::int64_t frame) const
{
    if (cycles < kLeastCycles || !agreed || frame < firstFrame || frame >= playedEnd)
        return false;
    if (!std::isfinite(movedFrom))
        return true;
    const double cycle = double(step) / kRate;
    const double moved = earliest - movedFrom;
    const double whole = std::round(moved / cycle);
    return whole != 0 && std::fabs(moved - whole * cycle) <= kAgreeing;
}

double PipeWirePulseTiming::nearlyACycle(std::int64_t step)
{
    return std::max(double(step) / 2, double(step) - kRate / 1000.0) / kRate;
}

void PipeWirePulseTiming::request(std::int64_t frames, double at)
{
    if (frames <= 0)
        return;
    m_requested += frames;
    m_lastRequest = frames;
    m_lastRequestAt = at;
    ++m_requests;
}

void PipeWirePulseTiming::reply(std::int64_t readIndex, std::int64_t sinceUnderrun, double sinkLatency, double now)
{
    if (readIndex < 0 || sinceUnderrun < 0 || sinceUnderrun > readIndex || sinkLatency < 0)
        return;
    // Checked against the reply before: the read index moved by the requests since, and the
    // requests between were each a cycle's.
    bool matches = false;
    if (m_anchored) {
        const std::int64_t expected = m_anchorIndex + (m_requested - m_anchorRequested);
        if (readIndex > expected)
            m_coarseAt = now;
        matches = readIndex == expected;
        if (matches && m_requests > m_anchorRequests)
            m_verified = m_requests;
    }
    m_anchored = true;
    m_anchorIndex = readIndex;
    m_anchorRequested = m_requested;
    m_anchorRequests = m_requests;
    const std::int64_t step = m_lastRequest;
    if (!matches || m_requests == 0 || m_verified != m_requests || step < kLeastStep || step > kMostStep)
        return;

    // The reply's cycle took [first, readIndex), its first frame out no later than the request
    // that followed it came, plus the sink's latency: a bound of frame 0.
    const std::int64_t first = readIndex - step;
    const double bound = m_lastRequestAt + sinkLatency - double(first) / kRate;
    const std::int64_t from = readIndex - sinceUnderrun;
    Run& run = m_run;
    if (run.step == 0 || from != run.from || std::llabs(step - run.step) > 1) {
        // A new run. A 44.1 kHz graph moves a 48 kHz stream by one frame more or less from cycle
        // to cycle: the same cycle. The frames of this cycle belong to neither run: a quantum
        // changed moves the frames against the clock from one of the next cycles on.
        m_before = run;
        // A quantum raised: the last cycle at the old one played all it took. Lowered: of what it
        // took the graph plays only the new quantum's frames and drops the rest, which never
        // leave the output.
        if (from == run.from && step > run.step + 1)
            m_before.playedEnd = run.endFrame;
        else if (from == run.from && step < run.step - 1)
            m_before.playedEnd = std::max(m_before.firstFrame, run.endFrame - run.step + step);
        run = Run{from, step, readIndex, readIndex, readIndex};
        m_later = Run{};
        return;
    }
    // The cycle of the change again (a reply asked between two requests, or libpulse's own).
    if (run.cycles == 0 && readIndex <= run.endFrame)
        return;
    if (run.cycles > 0 && bound > run.earliest + nearlyACycle(step)) {
        Run& later = m_later;
        if (later.cycles == 0) {
            later = Run{from, step, first, readIndex, first};
            later.cycles = 1;
            later.movedFrom = run.earliest;
            later.bound(bound);
        } else if (readIndex > later.endFrame) {
            later.playedEnd = later.endFrame;
            later.endFrame = readIndex;
            ++later.cycles;
            later.bound(bound);
        }
        if (later.cycles >= kLaterCycles) {
            m_before = run;
            run = later;
            later = Run{};
        }
        return;
    }
    if (run.cycles > 0 && bound < run.earliest - nearlyACycle(step)) {
        // Every bound of the run was a cycle late, or its frames moved earlier: nothing of it holds.
        m_before = Run{};
        run = Run{from, step, first, readIndex, first};
        run.cycles = 1;
        run.bound(bound);
        m_later = Run{};
        return;
    }
    // Back within the run: the later replies were late ones.
    m_later = Run{};
    if (readIndex > run.endFrame) {
        run.playedEnd = run.cycles > 0 ? run.endFrame : run.firstFrame;
        run.endFrame = readIndex;
        ++run.cycles;
        // One bound a cycle: a cycle's replies all follow its one request.
        run.bound(bound);
    }
}

PipeWirePulseTiming::Placement PipeWirePulseTiming::place(std::int64_t frame, double now, double& at) const
{
    if (m_coarseAt && now - *m_coarseAt < kCoarseFor)
        return Placement::unknown;
    for (const Run* run : {&m_run, &m_before})
        if (run->placedBy(frame)) {
            at = run->earliest + double(frame) / kRate;
            return Placement::known;
        }
    // Not played yet, or played in a run that may still be confirmed.
    if (frame >= m_run.firstFrame || (m_later.cycles > 0 && frame >= m_later.firstFrame))
        return Placement::wait;
    return Placement::unknown;
}
