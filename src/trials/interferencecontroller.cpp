#include "interferencecontroller.h"

#include "taskstage.h"

#include <algorithm>
#include <utility>

InterferenceController::InterferenceController(TrialPorts ports, GenericTrialView view, double tickInterval,
                                               InterferenceParams params)
    : DirectionTaskController(std::move(ports), std::move(view), tickInterval, params.trials, params.perRound)
{
}

void InterferenceController::setField(double width, double height)
{
    if (finished())
        return;
    m_fieldWidth = width;
    m_fieldHeight = height;
}

void InterferenceController::onTick(double now)
{
    m_elapsed = now - m_start;
    if (m_gap) {
        if (RoundRest::isOver(m_gapSince, now))
            endGap(now);
        return;
    }
    if (distracting())
        moveNoise();
    if (onsetDue(now)) {
        lightCell();
        m_data.sequenceSnapshots.push_back({m_active, m_round});
    }
    watchMiss(now);
}

void InterferenceController::moveNoise()
{
    // The bar stays inside an area at least as large as itself; in a smaller one its centre rests
    // at the lower bound.
    const double halfW = kBarWidth / 2;
    const double halfH = kBarHeight / 2;
    const double x = m_ports.random.uniformRealClosed(halfW, std::max(m_fieldWidth - halfW, halfW));
    const double y = m_ports.random.uniformRealClosed(halfH, std::max(m_fieldHeight - halfH, halfH));
    m_noiseX = x;
    m_noiseY = y;
}

void InterferenceController::advance(double now)
{
    if (m_trial % perRound() == 0 && m_trial < trials()) {
        m_data.roundRTs.push_back(m_rts);
        ++m_round;
        m_gap = true;
        m_gapSince = now;
        m_rts.clear();
        return;
    }
    if (m_trial < trials()) {
        scheduleNext(now);
        return;
    }
    m_data.roundRTs.push_back(m_rts);
    finish();
}

void InterferenceController::continueFromRest()
{
    if (finished() || !m_gap)
        return;
    endGap(now());
}

void InterferenceController::endGap(double now)
{
    m_gap = false;
    m_rts.clear();
    scheduleNext(now);
}

std::string InterferenceController::roundText() const
{
    return "第 " + std::to_string(m_round) + "/" + std::to_string(rounds()) + " 轮" +
           (distracting() ? " · 有干扰" : " · 无干扰");
}

std::string InterferenceController::restTitle()
{
    return "第 1 轮完成 · 下一轮将加入干扰";
}

std::string InterferenceController::instruction() const
{
    return distracting() ? "忽略闪烁干扰，继续点中亮起的方位" : "点中亮起的方位";
}
