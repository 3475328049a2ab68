// The scheduler on Qt: precise single-shot timers on the thread that owns the scheduler (the GUI thread).
#pragma once

#include "scheduler.h"

#include <QObject>

class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;

    // Destroying the scheduler drops every timer still waiting.
    ScheduledWork schedule(double delaySeconds, std::function<void()> work) override;

private:
    QObject m_timers;  // parent of the waiting timers
};
