#include "trackingcontroller.h"

#include "format.h"

#include <algorithm>
#include <cmath>
#include <utility>

TrackingController::TrackingController(TrialPorts ports, GenericTrialView view, double tickInterval,
                                       TrackingParams params)
    : TrialController(std::move(ports), std::move(view), tickInterval, 1), m_params(params)
{
}

void TrackingController::start()
{
    if (finished() || started())
        return;
    m_start = now();
    // One sample a tick for the whole run, and a few late or early ticks more: the tick then
    // appends without reallocating.
    // An absurd length reserves no more than an hour of samples; past that the appends grow.
    const double interval = tickInterval() > 0 ? tickInterval() : 0.05;
    const double seconds = std::clamp(m_params.seconds, 0.0, 3600.0);
    const auto samples = static_cast<size_t>(std::ceil(seconds / interval)) + 16;
    m_data.deviations.reserve(samples);
    m_data.trialRTs.reserve(samples);
    m_data.stamps.reserve(samples);
}

void TrackingController::setField(double width, double height)
{
    if (!(width > 1 && height > 1))
        return;
    m_field = FieldSize{width, height};
    // A layout can report passing sizes before the real one, at any time: until the finger takes
    // the pointer, every size puts it back at the path's start, and the target where the path is.
    if (!m_touched) {
        m_target = targetPosition(m_elapsed, m_field);
        m_pointer = targetPosition(0, m_field);
    }
}

void TrackingController::movePointer(double x, double y)
{
    if (finished())
        return;
    m_touched = true;
    m_pointer = FieldPoint{x, y};
}

FieldPoint TrackingController::targetPosition(double t, FieldSize field)
{
    const double w = field.width <= 40 ? 40 : field.width;
    const double h = field.height <= 40 ? 40 : field.height;
    const double cx = w * 0.5;
    const double cy = h * 0.5;
    // 18 pt keep the dot's centre inside the edges; the caps keep the path within 440 × 220.
    const double ax = cx - 18 >= 0 ? std::min(cx - 18, 220.0) : 0.0;
    const double ay = cy - 18 >= 0 ? std::min(cy - 18, 110.0) : 0.0;
    return FieldPoint{cx + std::sin(1.1 * t) * ax, cy + std::sin(1.7 * t + 1.2) * ay};
}

std::string TrackingController::roundText() const
{
    return "连续追踪 · " + formatReal("%.0f", m_params.seconds) + " s";
}

void TrackingController::onTick(double t)
{
    const double previous = m_previousTick > 0 ? m_previousTick : t;
    m_previousTick = t;
    m_elapsed = t - m_start;
    m_target = targetPosition(t - m_start, m_field);
    const double d = std::hypot(m_pointer.x - m_target.x, m_pointer.y - m_target.y);
    m_data.deviations.push_back(d);
    stamp(previous, t, d <= kOnTarget, 1, (t - previous) * 1000.0);
    ++m_data.totalTrials;
    if (t - m_start >= m_params.seconds)
        finish();
}
