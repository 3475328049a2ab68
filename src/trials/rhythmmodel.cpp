/*
 * Links the rhythm controller to QML: taps go in through respond, which supplies the time the
 * controller scores, and refresh copies the results out. Each displayed value has its own cache
 * and signal, so a moving ring doesn't make the beat number or tap count update too.
 */
#include "rhythmmodel.h"

#include "taskstage.h"

#include <algorithm>

RhythmModel::RhythmModel(TrialPorts ports, GenericTrialView view, double tickInterval, RhythmParams params,
                         QObject* parent)
    : TrialScreenModelOf(std::make_unique<RhythmController>(std::move(ports), std::move(view), tickInterval, params),
                         QStringLiteral("RhythmTrialView"), parent)
{
    // Gives the texts their first values, before a tap or tick.
    refresh();
}

TrialScreenModel* RhythmModel::make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent)
{
    const auto& rhythm = std::get<kind::Rhythm>(view.spec.kind);
    // At least one beat, since with 0 the first tick would already end the round. These values are
    // read before view is moved from.
    const RhythmParams params{.beats = std::max(1, rhythm.beats), .interval = rhythm.interval};
    return new RhythmModel(std::move(ports), std::move(view), row.tickSeconds.value_or(0.0), params, parent);
}

void RhythmModel::tap(double eventMs)
{
    respond(eventMs, [](RhythmController& rhythm, double t) { rhythm.tap(t); });
}

void RhythmModel::refresh()
{
    const RhythmController& r = controller();
    setRoundText(QString::fromStdString(r.roundText()));
    setElapsedText(QString::fromStdString(TaskStage::clockText(r.elapsed())));
    // pulse() depends on the last tick's elapsed time, so between ticks of one round it compares
    // equal and nothing is emitted.
    if (r.pulse() != m_pulse) {
        m_pulse = r.pulse();
        emit pulseChanged();
    }
    const QString beat = QString::fromStdString(std::to_string(r.beatNumber()));
    if (beat != m_beatText) {
        m_beatText = beat;
        emit beatTextChanged();
    }
    const QString count = QString::fromStdString(r.countText());
    if (count != m_countText) {
        m_countText = count;
        emit countTextChanged();
    }
    TrialScreenModel::refresh();
}
