/*
 * Counts the rounds and times the rest between them. endRound() moves to the next round number and
 * opens the rest; tick() or continueNow() closes it through endRest(), which calls the screen back
 * to begin the round.
 */
#include "roundcycle.h"

#include "format.h"
#include "trialcontroller.h"

#include <algorithm>
#include <utility>

std::string RoundRest::notice()
{
    return formatReal("%.0f", seconds) + " 秒后自动进入下一轮";
}

std::string RoundRest::goTitle(int nextRound)
{
    return "进入第 " + std::to_string(nextRound) + " 轮 →";
}

RoundCycle::RoundCycle(const TrialController& screen, int rounds, std::function<void(double now)> startRound,
                       std::function<std::string()> restTitle)
    : m_screen(screen), m_rounds(rounds), m_startRound(std::move(startRound)), m_restTitle(std::move(restTitle))
{
}

int RoundCycle::roundsOf(int trials, int perRound)
{
    const int per = std::max(1, perRound);
    // Rounds up: 10 trials in rounds of 4 give (10 + 3) / 4 = 3. No trials give 0, raised to 1.
    return std::max(1, (trials + per - 1) / per);
}

bool RoundCycle::endsRound(int trialsDone, int trials, int perRound)
{
    return trialsDone % std::max(1, perRound) == 0 || trialsDone >= trials;
}

bool RoundCycle::endRound(double t)
{
    // The last round changes nothing here, so round() stays at the last number and no rest opens.
    if (m_round >= m_rounds)
        return false;
    ++m_round;
    m_resting = true;
    m_restSince = t;
    return true;
}

bool RoundCycle::tick(double now)
{
    if (!m_resting)
        return false;
    if (RoundRest::isOver(m_restSince, now))
        endRest(now);
    // Also true on the tick that ended the rest, so the screen's own timing resumes one tick
    // later.
    return true;
}

void RoundCycle::continueNow()
{
    if (m_screen.finished() || !m_resting)
        return;
    endRest(m_screen.now());
}

void RoundCycle::endRest(double now)
{
    // Over before the round starts: what starts it may read the cycle, and the rest ends once.
    m_resting = false;
    m_startRound(now);
}

std::string RoundCycle::doneTitle() const
{
    // endRound() has already moved m_round on, so the finished round is one less.
    return "第 " + std::to_string(m_round - 1) + " 轮完成";
}

std::string RoundCycle::restTitle() const
{
    return m_restTitle ? m_restTitle() : doneTitle();
}
