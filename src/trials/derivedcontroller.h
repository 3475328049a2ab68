// The derived subject: no trials of its own, scored from the response times subject B1 recorded
// earlier in the session, read from the context a moment after the screen appears.
#pragma once

#include "trialcontroller.h"

#include <string>

class DerivedController final : public TrialController {
public:
    // From appearance to reading B1's results.
    static constexpr double kDelaySeconds = 0.6;

    DerivedController(TrialPorts ports, GenericTrialView view);

    // Schedules the computation, once however often the screen appears.
    void start() override;
    // Nothing to interrupt: the subject still finishes when its computation runs.
    void interrupt() override {}

    bool scheduled() const { return m_done; }

    // "自动结算 · 无新增题目".
    static std::string roundText();
    // "本项依据 B1 选择反应时的原始试次自动计算，不另行出题。"
    static std::string notice();

private:
    void onTick(double) override {}
    // The context's B1 results as they are now, split in three, then the finish.
    void compute();

    bool m_done = false;
    ScheduledWork m_computation;
};
