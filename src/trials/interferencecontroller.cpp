/*
 * Adds a jumping distractor bar and per-round response times to the direction task. Each tick
 * updates the clock, lets the round cycle handle a rest, moves the bar in the distractor's round,
 * lights a due cell and then watches for a miss. advance either schedules the next trial or closes
 * the round.
 */
#include "interferencecontroller.h"

#include <algorithm>
#include <utility>

// The rest title's lambda captures nothing and restTitle is static, so it can be handed to the
// base before this object's own members exist.
InterferenceController::InterferenceController(TrialPorts ports, GenericTrialView view, double tickInterval,
                                               InterferenceParams params)
    : DirectionTaskController(std::move(ports), std::move(view), tickInterval, params.trials, params.perRound,
                              [] { return restTitle(); })
{
}

void InterferenceController::setField(double width, double height)
{
    // Only the size is stored; the bar keeps its place until the next moveNoise.
    if (finished())
        return;
    m_fieldWidth = width;
    m_fieldHeight = height;
}

void InterferenceController::onTick(double now)
{
    // Set before the rest check, so the elapsed time goes on counting through a rest.
    m_elapsed = now - m_start;
    if (m_rounds.tick(now))
        return;
    if (distracting())
        moveNoise();
    if (onsetDue(now)) {
        lightCell();
        m_data.sequenceSnapshots.push_back({m_active, m_rounds.round()});
    }
    watchMiss(now);
}

void InterferenceController::moveNoise()
{
    // The bar stays inside an area at least as large as itself; in a smaller one its centre rests
    // at the lower bound.
    const double halfW = kBarWidth / 2;
    const double halfH = kBarHeight / 2;
    // With the default 320 by 260 field, x is drawn from 60 to 260 and y from 22 to 238. A field
    // 100 wide gives 60 for both bounds of x.
    const double x = m_ports.random.uniformRealClosed(halfW, std::max(m_fieldWidth - halfW, halfW));
    const double y = m_ports.random.uniformRealClosed(halfH, std::max(m_fieldHeight - halfH, halfH));
    m_noiseX = x;
    m_noiseY = y;
}

void InterferenceController::advance(double now)
{
    if (!RoundCycle::endsRound(m_trial, trials(), perRound())) {
        scheduleNext(now);
        return;
    }
    // Stored before the cycle is asked for another round, so the last round's times are in the
    // data when finish runs. The list is emptied afterwards, or the next round would include these
    // times again.
    m_data.roundRTs.push_back(m_rts);
    if (!m_rounds.endRound(now)) {
        finish();
        return;
    }
    m_rts.clear();
}

std::string InterferenceController::roundText() const
{
    return "第 " + std::to_string(m_rounds.round()) + "/" + std::to_string(m_rounds.rounds()) + " 轮" +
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
