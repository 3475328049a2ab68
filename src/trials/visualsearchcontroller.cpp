/*
 * Runs each search trial as a small state machine: arming, waiting, searching, resolved. Presses
 * arm a trial and answer it, while ticks bring up the search display and end a search that has run
 * out of time. Both endings meet in resolveTrial(), which scores the trial and hands over to the
 * round cycle; the cycle calls startTrial() for the next one. While the cycle rests, phase()
 * reports between whatever m_phase holds, so outside callers see the rest and not the stored
 * phase.
 */
#include "visualsearchcontroller.h"

#include "soundcueplayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

// The title callback reads m_gapTitle when it is called, so resolveTrial() has to set the text
// before it ends the round.
VisualSearchController::VisualSearchController(TrialPorts ports, GenericTrialView view, double tickInterval,
                                               VisualSearchParams params)
    : TrialController(std::move(ports), std::move(view), tickInterval, params.trials), m_params(params),
      m_rounds(*this, params.trials, [this](double) { startTrial(); }, [this] { return m_gapTitle; })
{
}

void VisualSearchController::start()
{
    // A second call would otherwise restart the clock and replace the layout in mid-trial.
    if (finished() || m_started)
        return;
    m_started = true;
    m_start = now();
    startTrial();
}

void VisualSearchController::startTrial()
{
    // Half the cells, rounded down, are solid before the shuffle: 16 cells give 8 solid and 8
    // circles, 5 give 2 and 3. A negative count becomes an empty layout.
    const int count = std::max(0, m_params.count);
    m_cells.assign(static_cast<size_t>(count), circle);
    for (int i = 0; i < count / 2; ++i)
        m_cells[static_cast<size_t>(i)] = solid;
    // Fisher–Yates: every arrangement equally likely.
    for (int i = count - 1; i > 0; --i)
        std::swap(m_cells[static_cast<size_t>(i)], m_cells[static_cast<size_t>(m_ports.random.uniformInt(0, i))]);
    m_target = -1;
    m_armed = -1;
    m_phase = Phase::arming;
    m_data.sequenceSnapshots.push_back(m_cells);
}

void VisualSearchController::press(int cell, double t)
{
    if (finished() || cell < 0 || cell >= static_cast<int>(m_cells.size()))
        return;
    // Asks phase() and not m_phase, so a press during the rest matches neither branch. A press
    // while waiting is dropped in the same way.
    if (phase() == Phase::arming) {
        if (m_cells[static_cast<size_t>(cell)] != solid) {
            ++m_data.wrong;
            m_ports.sound.play(SoundCue::trialWrong);
            return;
        }
        m_armed = cell;
        m_phase = Phase::waiting;
        // Counts from when the press went down, not from when it was handled: a press at 10.00
        // with an isi of 0.28 makes the display due at 10.28, and the first tick at or after that
        // shows it.
        m_onsetAt = t + m_params.isi;
        m_ports.sound.play(SoundCue::trialCorrect);
    } else if (phase() == Phase::searching) {
        timePress(cell, t);
    }
}

void VisualSearchController::judgePress(int cell, double t, bool seen)
{
    // A tap that went down before the frame that showed the display was made while waiting.
    if (!seen)
        return;
    if (cell == m_target) {
        resolveTrial(true, t - searchStart(), t);
        return;
    }
    // The armed square and the circles alike: the search goes on.
    ++m_data.wrong;
    m_ports.sound.play(SoundCue::trialWrong);
}

void VisualSearchController::onTick(double t)
{
    // The round cycle gets the tick first. When it returns true the trial's own steps are skipped
    // and the elapsed time stands still.
    if (m_rounds.tick(t))
        return;
    m_elapsed = t - m_start;
    if (m_phase == Phase::waiting && t >= m_onsetAt)
        showSearch();
    if (m_phase == Phase::searching && searchStart() > 0 && shownFor(t) >= m_params.timeout)
        resolveTrial(false, 0, t);
}

void VisualSearchController::showSearch()
{
    std::vector<int> candidates;
    candidates.reserve(m_cells.size());
    // Solid squares other than the armed one may become the target too. Picking from a list
    // without the armed cell needs no redraw: with 16 cells and cell 5 armed, the pick runs from 0
    // to 14, and pick 5 means cell 6.
    for (int i = 0; i < static_cast<int>(m_cells.size()); ++i)
        if (i != m_armed)
            candidates.push_back(i);
    // With no other cell the random range would be 0 to -1; the trial stays in waiting instead.
    if (candidates.empty())
        return;
    const int pick = m_ports.random.uniformInt(0, static_cast<int>(candidates.size()) - 1);
    m_target = candidates[static_cast<size_t>(pick)];
    m_cells[static_cast<size_t>(m_target)] = hollowSquare;
    m_phase = Phase::searching;
    m_data.sequenceSnapshots.push_back({m_target});
    // Response time and the time allowed both count from the frame that shows the display.
    showStimulus(OnsetBasis::frameAligned);
}

void VisualSearchController::resolveTrial(bool hit, double rt, double t)
{
    // Lets a trial be scored once: the phase changes right below, so a later hit or timeout for
    // the same trial returns here.
    if (phase() != Phase::searching)
        return;
    m_phase = Phase::resolved;
    bool correct = false;
    if (!hit) {
        ++m_data.missed;
        m_gapTitle = "这一次没在四秒内找到";
    } else if (rt < m_params.floorRT) {
        ++m_data.anticipations;
        m_gapTitle = "这一下太快，不像搜到的，不计入";
    } else {
        correct = true;
        ++m_data.correct;
        m_data.roundTimes.push_back(rt);
        m_gapTitle = "找到了 · " + std::to_string(std::lround(rt * 1000.0)) + " ms";
    }
    ++m_data.totalTrials;
    // Stamped before endRound(), while trial() still gives the number of the trial being scored.
    stampResponse(t, correct, trial(), hit ? std::optional<double>(rt * 1000.0) : std::nullopt);
    // The trial is recorded: a frame reported from here on belongs to no trial.
    endStimulus();
    if (!m_rounds.endRound(t))
        finish();
}

// Goes through phase(), so it falls back to 0 during the rest although m_phase is still resolved
// then.
double VisualSearchController::searchStart() const
{
    const Phase current = phase();
    return current == Phase::searching || current == Phase::resolved ? onset() : 0.0;
}

std::string VisualSearchController::roundText() const
{
    if (phase() == Phase::between)
        return "试次之间";
    return "第 " + std::to_string(trial()) + "/" + std::to_string(m_params.trials) + " 次";
}

std::string VisualSearchController::instruction() const
{
    switch (phase()) {
    case Phase::arming:
        return "先点一个实心方块";
    case Phase::waiting:
        return "盯住。空心方块马上出现";
    case Phase::searching:
    case Phase::resolved:
        return "点空心方块。空心圆不是";
    case Phase::between:
        break;
    }
    return {};
}

// Any index is accepted, which lets the view model ask for a label per configured cell before
// start() has laid any out.
std::string VisualSearchController::cellLabel(int cell) const
{
    if (cell < 0 || cell >= static_cast<int>(m_cells.size()))
        return "空格";
    switch (m_cells[static_cast<size_t>(cell)]) {
    case solid:
        return "实心方块";
    case circle:
        return "空心圆";
    case hollowSquare:
        return "空心方块";
    }
    return "空格";
}
