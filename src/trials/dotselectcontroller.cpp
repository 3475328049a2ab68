/*
 * Takes each bout through highlight, motion and selection; ticks make the first two changes and
 * confirm() ends the third. The first bout needs start() for its clock and setField() for its
 * dots, while startBout() supplies both for later ones. Hits and false alarms add up across the
 * bouts and enter the recording only after the last confirmation.
 */
#include "dotselectcontroller.h"

#include <algorithm>
#include <utility>

DotSelectController::DotSelectController(TrialPorts ports, GenericTrialView view, double tickInterval,
                                         DotSelectParams params)
    // An interrupted D1 counts one planned round, not one per bout.
    : TrialController(std::move(ports), std::move(view), tickInterval, 1), m_params(params),
      m_rounds(*this, params.boutCount, [this](double t) { startBout(t); }, [] { return restTitle(); })
{
}

void DotSelectController::start()
{
    if (finished() || m_started)
        return;
    m_started = true;
    m_start = now();
}

void DotSelectController::setField(double width, double height)
{
    if (finished())
        return;
    m_fieldWidth = width;
    m_fieldHeight = height;
    // Dots are placed within the measured size, so the first bout's have to wait for it. A later
    // report shifts no dot by itself: the next move() pulls strays inside the new bounds.
    if (!m_areaShown) {
        m_areaShown = true;
        if (m_dots.empty())
            spawnDots();
    }
}

void DotSelectController::spawnDots()
{
    // The highest centre: a width of 320 gives 320 − 16 = 304. Below a width of 40 the floor takes
    // over, which keeps the upper end of the draw above kInset.
    const double bx = std::max(m_fieldWidth - kInset, kSpawnFloor);
    const double by = std::max(m_fieldHeight - kInset, kSpawnFloor);
    m_dots.clear();
    std::vector<int> targets;
    for (int id = 0; id < m_params.count; ++id) {
        m_dots.push_back(makeDot(id, bx, by));
        if (m_dots.back().target)
            targets.push_back(id);
    }
    m_data.sequenceSnapshots.push_back(targets);
}

Dot DotSelectController::makeDot(int id, double bx, double by)
{
    // Drawn in this order: x, y, vx, vy.
    Dot dot;
    dot.id = id;
    dot.x = m_ports.random.uniformRealClosed(kInset, bx);
    dot.y = m_ports.random.uniformRealClosed(kInset, by);
    dot.vx = m_ports.random.uniformRealClosed(-kMaxSpeed, kMaxSpeed);
    dot.vy = m_ports.random.uniformRealClosed(-kMaxSpeed, kMaxSpeed);
    dot.target = id < m_params.targets;
    dot.selected = false;
    return dot;
}

void DotSelectController::onTick(double now)
{
    if (m_rounds.tick(now))
        return;
    // Returns before m_elapsed is set, so the clock stands still while the candidate marks dots.
    if (m_phase == Phase::selection)
        return;
    const double e = now - m_start;
    m_elapsed = e;
    if (m_phase == Phase::highlight && e >= kHighlightSeconds)
        m_phase = Phase::motion;
    // Not an else: the tick that ends the highlight also makes the first move. With seconds = 4.0
    // the selection opens at the first tick from 5.8 s on.
    if (m_phase == Phase::motion) {
        move();
        if (e >= m_params.seconds + kHighlightSeconds)
            m_phase = Phase::selection;
    }
}

void DotSelectController::move()
{
    // Counted in ticks, not time: a late tick moves a dot no further.
    const double g = std::max(m_fieldWidth - kInset, kMotionFloor);
    const double h = std::max(m_fieldHeight - kInset, kMotionFloor);
    for (Dot& dot : m_dots) {
        dot.x += dot.vx;
        dot.y += dot.vy;
        // The overshoot is tested before the clamp below; the other way round no dot would ever
        // turn. A dot at x = 17 with vx = −2 reaches 15, turns to +2 and is set to 16, so the next
        // tick takes it to 18.
        if (dot.x < kInset || dot.x > g)
            dot.vx = -dot.vx;
        if (dot.y < kInset || dot.y > h)
            dot.vy = -dot.vy;
        dot.x = std::min(g, std::max(kInset, dot.x));
        dot.y = std::min(h, std::max(kInset, dot.y));
    }
}

void DotSelectController::toggle(int i)
{
    if (finished() || !confirming() || i < 0 || i >= static_cast<int>(m_dots.size()))
        return;
    // The index is also the dot's id, as the dots stay in the order they were made.
    Dot& dot = m_dots[static_cast<size_t>(i)];
    dot.selected = !dot.selected;
}

void DotSelectController::confirm(double t)
{
    if (finished() || !confirming())
        return;
    int hits = 0;
    int fa = 0;
    for (const Dot& dot : m_dots) {
        if (!dot.selected)
            continue;
        if (dot.target)
            ++hits;
        else
            ++fa;
    }
    m_hitSum += hits;
    m_faSum += fa;
    // Both tests are needed: with three targets, marking all three and one other dot gives hits =
    // 3 but fa = 1, which is not correct.
    const bool correct = hits == m_params.targets && fa == 0;
    stamp(m_start, t, correct, bout(), (t - m_start) * 1000.0);
    // True means that another bout follows, so the totals below are written once, after the last
    // one.
    if (m_rounds.endRound(t))
        return;
    m_data.hits = m_hitSum;
    m_data.falseAlarms = m_faSum;
    m_data.totalTrials = m_params.count * m_params.boutCount;
    finish();
}

void DotSelectController::startBout(double now)
{
    m_phase = Phase::highlight;
    m_dots.clear();
    m_start = now;
    spawnDots();
}

std::string DotSelectController::roundText() const
{
    const char* word = m_phase == Phase::highlight ? "记住高亮" : m_phase == Phase::motion ? "持续跟踪" : "点选出目标";
    return "第 " + std::to_string(bout()) + "/" + std::to_string(m_params.boutCount) + " 组 · " + word;
}

std::string DotSelectController::restTitle()
{
    return "这一组记下了";
}

std::string DotSelectController::confirmTitle()
{
    return "确认作答 →";
}
