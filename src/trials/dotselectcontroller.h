// Multiple-object tracking (subject D1): dots appear with a few of them highlighted, then drift
// alike and bounce off the edges while the candidate keeps the targets in mind, then stop; the
// candidate marks the targets and confirms. Several bouts with a rest between them.
#pragma once

#include "roundcycle.h"
#include "trialcontroller.h"

#include <string>
#include <vector>

struct DotSelectParams {
    int count = 8;         // dots in a bout; not negative
    int targets = 3;       // the first `targets` dots are the targets
    double seconds = 4.0;  // length of the motion phase
    int boutCount = 4;     // bouts in the subject
};

// One moving dot, its centre in play-area points and its velocity in points per tick.
struct Dot {
    int id = 0;
    double x = 0;
    double y = 0;
    double vx = 0;
    double vy = 0;
    bool target = false;
    bool selected = false;
};

// Records per confirmation: the ms since the bout began in trialRTs and a stamp (onset the bout's
// start, correct only for every target and nothing else, the bout as round); per new set of dots
// the target ids in sequenceSnapshots; at the finish hits, falseAlarms and totalTrials (every dot
// shown). The stamps carry "submit": the bout's start is its onset.
class DotSelectController final : public TrialController {
public:
    enum class Phase { highlight, motion, selection };

    // How long the targets stay highlighted.
    static constexpr double kHighlightSeconds = 1.8;
    // Centres keep this far from the area's edges, so a dot stays clear of the border.
    static constexpr double kInset = 16;
    // The smallest spawn and motion bounds, for an area smaller than the dots need.
    static constexpr double kSpawnFloor = 24;
    static constexpr double kMotionFloor = 32;
    static constexpr double kMaxSpeed = 2;

    DotSelectController(TrialPorts ports, GenericTrialView view, double tickInterval, DotSelectParams params);

    // The first bout's start; its dots come with the play area's first size.
    void start() override;
    // The play area's measured size. The first report makes the first bout's dots; later ones
    // only change the bounds.
    void setField(double width, double height);
    // A tap on dot i: marks or unmarks it, only in the selection phase.
    void toggle(int i);
    // The confirm button at uptime t. Only in the selection phase, not during the rest that
    // follows it (the phase stays "selection" until the next bout).
    void confirm(double t);

    const DotSelectParams& params() const { return m_params; }
    const std::vector<Dot>& dots() const { return m_dots; }
    Phase phase() const { return m_phase; }
    // The bouts are the rounds, with a rest between two; the banner announces the next bout.
    RoundCycle& roundCycle() { return m_rounds; }
    const RoundCycle& roundCycle() const { return m_rounds; }
    // The bout under way, or during a rest the one just confirmed.
    int bout() const { return m_rounds.resting() ? m_rounds.round() - 1 : m_rounds.round(); }
    int hitSum() const { return m_hitSum; }
    int faSum() const { return m_faSum; }
    // When the current bout began.
    double boutStart() const { return m_start; }
    double elapsed() const { return m_elapsed; }
    double fieldWidth() const { return m_fieldWidth; }
    double fieldHeight() const { return m_fieldHeight; }
    // The confirm button is shown.
    bool confirming() const { return m_phase == Phase::selection && !m_rounds.resting(); }

    // "第 1/4 组 · 记住高亮".
    std::string roundText() const;
    // "这一组记下了".
    static std::string restTitle();
    // "确认作答 →".
    static std::string confirmTitle();

private:
    void onTick(double now) override;
    void startBout(double now);
    void spawnDots();
    Dot makeDot(int id, double bx, double by);
    void move();

    DotSelectParams m_params;
    std::vector<Dot> m_dots;
    Phase m_phase = Phase::highlight;
    int m_hitSum = 0;
    int m_faSum = 0;
    double m_start = 0;
    double m_elapsed = 0;
    double m_fieldWidth = 320;
    double m_fieldHeight = 300;
    bool m_started = false;
    bool m_areaShown = false;
    RoundCycle m_rounds;
};
