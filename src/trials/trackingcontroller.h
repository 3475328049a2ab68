// Continuous pursuit (subjects C1 and C2): a target runs a fixed Lissajous path across the field
// and the candidate drags a ring pointer to stay on it; every tick samples the distance.
#pragma once

#include "trialcontroller.h"

#include <string>

struct TrackingParams {
    double seconds = 8.0;  // the run's length
};

struct FieldPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const FieldPoint&, const FieldPoint&) = default;
};

struct FieldSize {
    double width = 0;
    double height = 0;
    friend bool operator==(const FieldSize&, const FieldSize&) = default;
};

// Records per tick, until the run is over: the pointer's distance from the moved target in
// deviations, the tick's length in ms in trialRTs (0 on the first), a stamp from the previous
// tick to this one (correct within 26 pt, round 1) and one more totalTrials. The tick appends to
// storage reserved for the whole run and allocates nothing else.
class TrackingController final : public TrialController {
public:
    // The field until the area is first laid out.
    static constexpr FieldSize kInitialField{320, 300};
    // A sample within this distance of the target's centre is on target.
    static constexpr double kOnTarget = 26;

    TrackingController(TrialPorts ports, GenericTrialView view, double tickInterval, TrackingParams params);

    // The path starts now.
    void start() override;
    // The drawing area is w × h. Until the first touch each real size puts the pointer at the
    // path's start for that size; after it a size change leaves the pointer where it is.
    void setField(double width, double height);
    // A touch went down or moved to (x, y) in the area's coordinates; it may leave the field.
    void movePointer(double x, double y);

    // The path's point t seconds after the start, in a field of the given size.
    static FieldPoint targetPosition(double t, FieldSize field);

    const TrackingParams& params() const { return m_params; }
    FieldPoint target() const { return m_target; }
    FieldPoint pointer() const { return m_pointer; }
    FieldSize field() const { return m_field; }
    double elapsed() const { return m_elapsed; }
    bool started() const { return m_start > 0; }

    // "连续追踪 · 8 s".
    std::string roundText() const;

private:
    void onTick(double now) override;

    TrackingParams m_params;
    double m_start = 0;
    double m_elapsed = 0;
    // The uptime of the previous tick; 0 before the first.
    double m_previousTick = 0;
    FieldPoint m_target{160, 150};
    FieldPoint m_pointer{160, 150};
    FieldSize m_field = kInitialField;
    // The candidate has touched the area: the pointer is the finger's from then on.
    bool m_touched = false;
};
