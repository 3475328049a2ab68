// The render-latency diagnosis: submit-to-frame latency under three loads, the frame intervals of
// each, and one measurement through the production frame-onset clock, all printed as it goes.
#pragma once

#include "clock.h"
#include "frameonsetclock.h"
#include "scheduler.h"

#include <functional>
#include <string>
#include <vector>

class RenderProbeController {
public:
    struct Ports {
        Clock& clock;
        Scheduler& scheduler;
        FrameOnsetClock& onsets;   // the frame that holds each submission, and the closing measurement
        PresentedFrames& frames;   // the frame intervals and each frame's presentation time
    };

    // Samples per group.
    static constexpr int kSamples = 30;
    // Settle time after a group's view has changed, before its first sample.
    static constexpr double kSettleSeconds = 0.06;
    // The tick group's timer period.
    static constexpr double kTickSeconds = 0.05;
    // Cells of the light groups' grid and of the heavy group's.
    static constexpr int kLightCells = 4;
    static constexpr int kHeavyCells = 25;
    // The status line; no step changes it.
    static constexpr const char* kIdleLine = "待机 · 点击开始渲染延迟诊断";

    explicit RenderProbeController(Ports ports);

    // The screen was shown: watch the frames, then start a diagnosis as a job of its own.
    void appear();
    // The screen is gone: stop watching and drop whatever the diagnosis waits for.
    void disappear();
    // The button: a diagnosis as a job of its own; nothing while one runs.
    void start();
    // One whole diagnosis; returns at once while one runs.
    void run();
    // The tick group's timer fired.
    void timerFired();

    int active() const { return m_active; }
    int gridCount() const { return m_gridCount; }
    bool running() const { return m_running; }
    int tickValue() const { return m_tickValue; }
    const std::string& line() const { return m_line; }
    const std::vector<std::string>& summary() const { return m_summary; }
    long frameCount() const { return m_frameCount; }
    const std::vector<double>& intervalsMs() const { return m_intervalsMs; }

    // After any of the values above changed, except frameCount and the intervals.
    std::function<void()> onChanged;
    // Each console line, tag included, in order.
    std::function<void(const std::string&)> onConsoleLine;
    // The view owns the tick group's repeating timer: start it on true, stop it on false.
    std::function<void(bool)> onTickTimer;

private:
    struct Group {
        bool heavy;
        bool withTick;
        const char* sampleLabel;
        const char* frameLabel;
        const char* statLabel;
    };
    static const Group kGroups[3];

    void frame(double presentedAt);
    void startGroup(size_t index);
    void nextSample();
    void sampleDone(double submittedAt, double latencySeconds);
    void endGroup();
    void measureProductionClock();
    void setTickTimer(bool on);
    void print(const std::string& line);
    void changed();

    Ports m_ports;
    int m_active = -1;
    int m_gridCount = kLightCells;
    bool m_running = false;
    int m_tickValue = 0;
    std::string m_line = kIdleLine;
    std::vector<std::string> m_summary;

    long m_frameCount = 0;
    double m_lastFrameAt = 0;  // 0: no frame since the last reset
    double m_presentedAt = 0;  // the newest presented frame, never reset
    std::vector<double> m_intervalsMs;

    size_t m_group = 0;
    std::vector<double> m_latenciesMs;
    bool m_tickTimerOn = false;

    ScheduledWork m_frameWatch;
    ScheduledWork m_startJob;
    ScheduledWork m_settle;
    ScheduledWork m_onset;
};
