/*
 * Runs a round as a chain of delayed steps: a random foreperiod, the stimulus with its deadline,
 * then a tap or the timeout, which resolves the trial and leads to the next foreperiod until the
 * round's trials are used up. Each delayed step carries a value of m_seq and does nothing once
 * that counter has moved on, so a tap and a deadline can't both resolve one trial. Results collect
 * in m_data, and m_rounds decides whether another round follows.
 */
#include "reactioncontroller.h"

#include <algorithm>
#include <utility>

ReactionController::ReactionController(TrialPorts ports, GenericTrialView view, double tickInterval,
                                       ReactionParams params)
    : TrialController(std::move(ports), std::move(view), tickInterval, params.rounds), m_params(params),
      m_rounds(*this, params.rounds, [this](double) { startRound(); }, [this] { return restTitle(); })
{
    // showTrial draws a target from 0 to options − 1, so a count below 1 would leave it an empty
    // range.
    m_params.options = std::max(1, m_params.options);
}

void ReactionController::start()
{
    if (finished() || m_started)
        return;
    m_started = true;
    m_cancelled = false;
    m_start = now();
    startRound();
}

void ReactionController::startRound()
{
    // Cleared here and not at the round's end, because restTitle still counts these times during
    // the rest.
    m_rts.clear();
    m_trial = 0;
    scheduleNext();
}

void ReactionController::scheduleNext()
{
    if (m_cancelled)
        return;
    if (m_trial >= m_params.trials) {
        endRound();
        return;
    }
    m_showing = false;
    m_active = kNoTrial;
    m_nogo = false;
    const int token = ++m_seq;
    // A draw of 0.4 gives a wait of 1.2 s.
    const double foreperiod = kForeperiodBase + m_ports.random.uniformReal(0.0, 1.0);
    m_foreperiod = later(foreperiod, [this, token] { showTrial(token); });
}

void ReactionController::showTrial(int token)
{
    if (m_cancelled || token != m_seq)
        return;
    if (m_params.inhibit) {
        // Two fair bits, both 0: one trial in four.
        const int first = m_ports.random.uniformInt(0, 1);
        const int second = m_ports.random.uniformInt(0, 1);
        m_nogo = first == 0 && second == 0;
    } else {
        m_nogo = false;
    }
    m_active = m_nogo ? kNoGo : m_ports.random.uniformInt(0, m_params.options - 1);
    m_showing = true;
    // The deadline counts from the showing, not from the presented frame; a stimulus held off the
    // screen until the window's first frame is shown, and its deadline starts, only then.
    showStimulus(OnsetBasis::frameAligned, {}, [this, token] {
        m_deadline = later(kDeadline, [this, token] { timeout(token); });
    });
    // A go trial on target 2 is kept as {2, 0}, a no-go trial as {-1, 1}.
    m_data.sequenceSnapshots.push_back({m_active, m_nogo ? 1 : 0});
}

void ReactionController::press(int target, double t)
{
    // m_showing is not tested here: a tap with nothing shown must still reach judgePress to be
    // counted as an anticipation.
    if (finished() || m_cancelled || m_rounds.resting() || target < 0 || target >= m_params.options)
        return;
    timePress(target, t);
}

void ReactionController::judgePress(int target, double t, bool seen)
{
    if (!seen) {
        // Foreperiod, the pause after a response, before the first stimulus or before the frame
        // that showed it: made while nothing was shown, and the stimulus that is coming still comes.
        ++m_data.anticipations;
        return;
    }
    m_showing = false;
    // Makes the open deadline's token stale; the pause below takes the new value.
    ++m_seq;
    m_deadline.cancel();
    const double ms = (t - onset()) * 1000.0;
    ++m_data.totalTrials;
    ++m_trial;
    const bool correct = ms >= kAnticipationMs && !m_nogo && target == m_active;
    stampResponse(t, correct, m_rounds.round(), ms);
    endStimulus();
    // The early test comes first, so a tap at 80 ms is an anticipation even on a no-go trial or a
    // wrong target and leaves wrong alone. Unlike an unseen tap, it uses up the trial.
    if (ms < kAnticipationMs) {
        ++m_data.anticipations;
    } else if (m_nogo) {
        ++m_data.falseAlarms;
        ++m_data.wrong;
    } else if (target == m_active) {
        ++m_data.correct;
        m_rts.push_back(ms);
    } else {
        ++m_data.wrong;
    }
    const int token = m_seq;
    m_pause = later(kPause, [this, token] {
        if (!m_cancelled && token == m_seq)
            scheduleNext();
    });
}

void ReactionController::timeout(int token)
{
    if (m_cancelled || token != m_seq || !m_showing)
        return;
    m_showing = false;
    const double t = now();
    if (m_nogo) {
        // Withheld: the right answer to a stop mark.
        stampResponse(t, true, m_rounds.round(), std::nullopt);
    } else {
        ++m_data.missed;
        ++m_data.wrong;
        stampResponse(t, false, m_rounds.round(), std::nullopt);
    }
    endStimulus();
    ++m_data.totalTrials;
    ++m_trial;
    // No pause here, unlike after a tap: the next foreperiod starts at once.
    scheduleNext();
}

void ReactionController::endRound()
{
    // Pushed even when empty, so roundRTs keeps one list per finished round.
    m_data.roundRTs.push_back(m_rts);
    if (!m_rounds.endRound(now()))
        finish();
}

void ReactionController::onTick(double t)
{
    if (m_rounds.tick(t))
        return;
    m_elapsed = t - m_start;
}

void ReactionController::interrupt()
{
    if (finished())
        return;
    // Set along with the new token, so press and scheduleNext also refuse to go on.
    m_cancelled = true;
    ++m_seq;
    m_showing = false;
    m_foreperiod.cancel();
    m_deadline.cancel();
    m_pause.cancel();
    TrialController::interrupt();
}

std::string ReactionController::roundText() const
{
    // After the last of 10 trials m_trial is 10; the cap shows 10/10, not 11/10.
    return "第 " + std::to_string(m_rounds.round()) + "/" + std::to_string(m_params.rounds) + " 轮 · 试次 " +
           std::to_string(std::min(m_trial + 1, m_params.trials)) + "/" + std::to_string(m_params.trials);
}

std::string ReactionController::restTitle() const
{
    return m_rounds.doneTitle() + " · 有效 " + std::to_string(m_rts.size()) + " 次";
}

std::string ReactionController::instruction() const
{
    // Tested before m_showing, which is true on a no-go trial as well.
    if (m_nogo)
        return "抑制作答";
    if (m_showing)
        return "点击亮起的方位";
    return "等待目标亮起。亮起后立即点击；抢跑（<100ms）本试次作废。";
}

std::string ReactionController::label(int target) const
{
    return m_nogo ? "■" : arrow(target);
}

std::string ReactionController::arrow(int target)
{
    static const char* const kArrows[] = {"←", "↑", "→", "↓"};
    // The second modulo keeps negative targets in range: −1 gives −1 + 4 = 3, "↓".
    return kArrows[((target % 4) + 4) % 4];
}
