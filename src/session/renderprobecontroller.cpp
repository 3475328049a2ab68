/*
 * Runs a diagnosis as a chain of callbacks, in which each step arms the next. startGroup waits out
 * the settle time, nextSample moves the highlight and waits for an onset, sampleDone stores the
 * latency and goes back to nextSample, and endGroup turns the collected lists into summary lines.
 * After the last group one closing measurement ends the run. The frame watch set up in appear runs
 * beside this chain and supplies the presentation times that the latencies are computed from.
 */
#include "renderprobecontroller.h"

#include "format.h"
#include "renderprobestats.h"

#include <iterator>

const RenderProbeController::Group RenderProbeController::kGroups[3] = {
    {false, false, "light", "间隔·4按钮", "轻负载·4按钮"},
    {true, false, "heavy", "间隔·25格", "重负载·25格"},
    {true, true, "tick", "间隔·25格+tick", "25格+50ms tick"},
};

RenderProbeController::RenderProbeController(Ports ports) : m_ports(ports) {}

void RenderProbeController::appear()
{
    // A repeated appear keeps the watch it has, so no frame is counted twice; the start it still
    // asks for ends in run while a diagnosis is going on.
    if (!m_frameWatch.pending())
        m_frameWatch = m_ports.frames.observe([this](double at) { frame(at); });
    start();
}

void RenderProbeController::disappear()
{
    m_frameWatch.cancel();
    m_startJob.cancel();
    m_settle.cancel();
    m_onset.cancel();
    setTickTimer(false);
    // The cancelled jobs can no longer finish the run, so the flag is cleared here; left true, it
    // would make run return at once after the next appear.
    if (m_running) {
        m_running = false;
        m_active = -1;
        changed();
    }
}

void RenderProbeController::start()
{
    m_startJob = m_ports.scheduler.schedule(0, [this] { run(); });
}

void RenderProbeController::run()
{
    if (m_running)
        return;
    m_running = true;
    m_summary.clear();
    changed();
    print("[RenderProbe] === 开始 · 每组 " + std::to_string(kSamples) + " 样本 ===");
    startGroup(0);
}

void RenderProbeController::timerFired()
{
    ++m_tickValue;
    changed();
}

void RenderProbeController::frame(double presentedAt)
{
    ++m_frameCount;
    m_presentedAt = presentedAt;
    // The first frame after a reset only marks the starting point. Frames at 10.000 and 10.016 s
    // then give one interval of 16 ms.
    if (m_lastFrameAt > 0)
        m_intervalsMs.push_back((presentedAt - m_lastFrameAt) * 1000.0);
    m_lastFrameAt = presentedAt;
}

void RenderProbeController::startGroup(size_t index)
{
    m_group = index;
    const Group& g = kGroups[index];
    m_gridCount = g.heavy ? kHeavyCells : kLightCells;
    m_active = -1;
    m_intervalsMs.clear();
    // Keeps the gap across the group change out of the new group's intervals.
    m_lastFrameAt = 0;
    m_latenciesMs.clear();
    changed();
    if (g.withTick)
        setTickTimer(true);
    m_settle = m_ports.scheduler.schedule(kSettleSeconds, [this] { nextSample(); });
}

void RenderProbeController::nextSample()
{
    // The count of stored latencies is the sample index, so a retry after waiting for the window
    // repeats the same sample.
    const int i = static_cast<int>(m_latenciesMs.size());
    if (i >= kSamples) {
        endGroup();
        return;
    }
    // A window's first frame cannot be timed: the sample waits until the window presents.
    if (!m_ports.onsets.windowPresented()) {
        m_onset = m_ports.onsets.schedule([this](double) { nextSample(); });
        return;
    }
    // Read before the change, so the span covers the whole redraw.
    const double submittedAt = m_ports.clock.now();
    // Neighbouring samples light different cells, so each one changes the view: with 4 cells,
    // samples 3, 4 and 5 light cells 3, 0 and 1.
    m_active = i % m_gridCount;
    changed();
    // The onset clock finds the frame that holds the change; its report is clamped at 0, so the
    // sample takes that frame's own presentation time, which the frame watch has just seen, and
    // a frame stamped before the submission gives a negative latency.
    m_onset = m_ports.onsets.schedule([this, submittedAt](double) { sampleDone(submittedAt, m_presentedAt - submittedAt); });
}

void RenderProbeController::sampleDone(double submittedAt, double latencySeconds)
{
    const double ms = latencySeconds * 1000.0;
    m_latenciesMs.push_back(ms);
    const Group& g = kGroups[m_group];
    print("[RenderProbe] " +
          RenderProbeStats::sampleLine(g.sampleLabel, static_cast<int>(m_latenciesMs.size()), submittedAt, ms));
    nextSample();
}

void RenderProbeController::endGroup()
{
    const Group& g = kGroups[m_group];
    m_active = -1;
    changed();
    // These intervals include the frames of the settle time, as the list was cleared before it.
    if (auto s = RenderProbeStats::frameLine(g.frameLabel, m_intervalsMs)) {
        print("[RenderProbe] FRAME " + *s);
        m_summary.push_back(*s);
    }
    setTickTimer(false);
    if (auto s = RenderProbeStats::latencyLine(g.statLabel, m_latenciesMs)) {
        print("[RenderProbe] STAT " + *s);
        m_summary.push_back(*s);
    }
    changed();
    if (m_group + 1 < std::size(kGroups))
        startGroup(m_group + 1);
    else
        measureProductionClock();
}

void RenderProbeController::measureProductionClock()
{
    // The run stays marked as running until this report arrives, which keeps a second one from
    // starting in between.
    m_onset = m_ports.onsets.schedule([this](double seconds) {
        const std::string s = "生产FrameOnsetClock对齐量 n=1 latency=" + fixed(seconds * 1000.0, 1) + " ms";
        print("[RenderProbe] STAT " + s);
        m_summary.push_back(s);
        print("[RenderProbe] === 结束 ===");
        m_running = false;
        changed();
    });
}

void RenderProbeController::setTickTimer(bool on)
{
    // Lets endGroup and disappear switch the timer off unconditionally, while the view hears only
    // real changes.
    if (on == m_tickTimerOn)
        return;
    m_tickTimerOn = on;
    if (onTickTimer)
        onTickTimer(on);
}

void RenderProbeController::print(const std::string& line)
{
    if (onConsoleLine)
        onConsoleLine(line);
}

void RenderProbeController::changed()
{
    if (onChanged)
        onChanged();
}
