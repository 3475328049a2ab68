/*
 * Runs the cue trials as a chain of delayed steps: scheduleNext() draws a wait, playCue() sounds
 * one side, an answer or the timeout closes the trial, and pauseThenNext() leads back to
 * scheduleNext() until the trials are used up. start() must come before begin(), which sets the
 * chain going. m_waiting and m_sounding are never both true, and both are false in the pause;
 * these flags and m_trial decide whether a late step or tap still counts.
 */
#include "audiopancontroller.h"

#include "format.h"
#include "soundcueplayer.h"

#include <algorithm>
#include <utility>

AudioPanController::AudioPanController(TrialPorts ports, GenericTrialView view, double tickInterval,
                                       AudioPanParams params)
    : TrialController(std::move(ports), std::move(view), tickInterval, 1), m_params(params)
{
}

void AudioPanController::start()
{
    if (finished() || m_appeared)
        return;
    m_appeared = true;
    m_start = now();
    m_audio = m_ports.sound.openClip(QString::fromUtf8(kCueName));
}

void AudioPanController::begin()
{
    if (finished() || !m_appeared || m_started)
        return;
    m_started = true;
    scheduleNext();
}

void AudioPanController::scheduleNext()
{
    // With zero trials begin() lands here and finishes at once, before any cue.
    if (m_trial >= m_params.trials) {
        finishTrials();
        return;
    }
    m_sounding = false;
    m_waiting = true;
    m_flash.clear();
    const double wait = m_ports.random.uniformRealClosed(kWaitMin, kWaitMax);
    m_cue = later(wait, [this] { playCue(); });
}

void AudioPanController::playCue()
{
    if (!m_waiting)
        return;
    m_side = m_ports.random.uniformInt(0, 1) == 1 ? kRight : kLeft;
    m_sounding = true;
    m_waiting = false;
    m_data.sequenceSnapshots.push_back({m_side});
    // Copied so that a timeout left over from this cue can't end a later trial: m_trial has moved
    // on by then.
    const int cueTrial = m_trial;
    // The miss window counts from the onset, once the output has told it: a cue that comes out
    // late still gets its whole time.
    auto armTimeout = [this, cueTrial] {
        // The part of the limit already used up is taken off: with the onset at 10.0 and the
        // report handled at 10.3, 1.5 s remain. The floor of zero covers a report that comes after
        // the whole limit has passed.
        m_timeout = later(std::max(0.0, onset() + kResponseLimit - now()), [this, cueTrial] {
            if (m_sounding && m_trial == cueTrial)
                timeout(now());
        });
    };
    if (m_audio) {
        const StereoSide side = m_side == kLeft ? StereoSide::left : StereoSide::right;
        startStimulus(
            OnsetBasis::frameAligned,
            [this, side](OnsetReport report) {
                // The stimulus's onset is the request until the output tells when the cue began.
                const double requested = onset();
                // The clip tells an absolute time, the report wants a delay: requested at 5.00 and
                // heard at 5.04 gives 0.04. The request time is captured by value, since onset()
                // can stand for the cue's real start later on.
                return m_audio->playTimedIn(side, [report = std::move(report), requested](std::optional<double> at) {
                    report(at ? std::optional<double>(std::max(0.0, *at - requested)) : std::nullopt);
                });
            },
            std::move(armTimeout));
    } else {
        // Without the cue nothing sounds, and its onset is the moment it would have been asked for.
        startStimulus(
            OnsetBasis::submit,
            [](OnsetReport report) {
                report(std::nullopt);
                return ScheduledWork{};
            },
            std::move(armTimeout));
    }
    // This runs on a delayed step, so the screen has to be told here.
    changed();
}

void AudioPanController::timeout(double t)
{
    m_sounding = false;
    ++m_data.totalTrials;
    ++m_trial;
    ++m_data.missed;
    ++m_data.wrong;
    m_flash = "超时未答";
    stampResponse(t, false, 1, std::nullopt);
    endStimulus();
    pauseThenNext();
    changed();
}

void AudioPanController::answer(int side, double t)
{
    // Taps during the wait are let through on purpose, as judgePress() counts them as false
    // starts.
    if (finished() || !m_started || (side != kLeft && side != kRight))
        return;
    timePress(side, t);
}

void AudioPanController::judgePress(int side, double t, bool seen)
{
    if (!seen) {
        // During the wait, or before the cue came out even when it arrives after: the cue still
        // comes, or plays on, to be answered. In the pause after an answer it counts nothing.
        if (m_waiting || m_sounding)
            falseStart();
        return;
    }
    m_sounding = false;
    // The answer closes the trial, so the pending miss is dropped before the counters move.
    m_timeout.cancel();
    ++m_data.totalTrials;
    ++m_trial;
    const double rt = (t - onset()) * 1000.0;
    bool correct = false;
    // Checked before the side, so a fast tap is an anticipation even on the correct side. With the
    // onset at 12.000 a tap at 12.085 gives 85 ms: it uses up the trial and is stamped incorrect,
    // but adds nothing to wrong or m_rts.
    if (rt < kAnticipationMs) {
        ++m_data.anticipations;
        m_flash = "<100ms 抢跑，本试次作废";
    } else if (side == m_side) {
        correct = true;
        ++m_data.correct;
        m_rts.push_back(rt);
        m_flash = "✓ " + formatReal("%.0f", rt) + " ms";
    } else {
        ++m_data.wrong;
        m_flash = "方位误判";
    }
    stampResponse(t, correct, 1, rt);
    endStimulus();
    pauseThenNext();
}

void AudioPanController::falseStart()
{
    // m_trial stays as it is and the pending cue isn't cancelled, so the same trial goes on.
    ++m_data.anticipations;
    m_flash = "抢跑：线索音未播放，本试次不计";
}

void AudioPanController::pauseThenNext()
{
    // The step goes ahead only if the same trial is still the last one ended and no wait or cue
    // has begun since.
    const int ended = m_trial;
    m_next = later(kPause, [this, ended] {
        if (m_trial == ended && !m_waiting && !m_sounding) {
            scheduleNext();
            changed();
        }
    });
}

void AudioPanController::finishTrials()
{
    m_waiting = false;
    m_sounding = false;
    m_data.roundRTs = {m_rts};
    finish();
}

void AudioPanController::onTick(double t)
{
    m_elapsed = t - m_start;
}

void AudioPanController::changed()
{
    if (onChanged)
        onChanged();
}

std::string AudioPanController::roundText() const
{
    // m_trial counts finished trials, so the current one is m_trial + 1; after the last of 20 the
    // cap keeps 20/20 instead of 21/20.
    return "试次 " + std::to_string(std::min(m_params.trials, m_trial + 1)) + "/" + std::to_string(m_params.trials);
}

std::string AudioPanController::statusText() const
{
    if (!m_started)
        return "线索音随机呈现于左声道或右声道。";
    if (m_waiting)
        return "等待线索音播放。听到后点击对应方位；抢跑（<100ms）本试次作废。";
    if (m_sounding)
        return "已播放 · 请判断声音方位";
    return "本试次结束";
}
