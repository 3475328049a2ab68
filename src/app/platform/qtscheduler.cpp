#include "qtscheduler.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

QtScheduler::QtScheduler() = default;
QtScheduler::~QtScheduler() = default;

ScheduledWork QtScheduler::schedule(double delaySeconds, std::function<void()> work)
{
    auto pending = std::make_shared<bool>(true);
    const double ms = std::isfinite(delaySeconds) ? std::clamp(delaySeconds * 1000.0, 0.0, double(std::numeric_limits<int>::max())) : 0.0;
    auto* timer = new QTimer(&m_timers);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, pending, work = std::move(work)] {
        timer->deleteLater();
        // A cancelled handle has flipped the flag: the owner may be gone, so the work must not run.
        if (!*pending)
            return;
        *pending = false;
        work();
    });
    timer->start(int(std::lround(ms)));
    return ScheduledWork(pending);
}
