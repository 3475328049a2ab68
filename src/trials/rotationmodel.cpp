/*
 * Puts the rotation trials behind QML properties. make() builds the model from a table row,
 * answer() passes a press to the controller with its uptime, and refresh() copies the controller's
 * texts and figure into the model.
 */
#include "rotationmodel.h"

#include "taskstage.h"

#include <algorithm>

RotationModel::RotationModel(TrialPorts ports, GenericTrialView view, double tickInterval, RotationParams params,
                             QObject* parent)
    : TrialScreenModelOf(std::make_unique<RotationController>(std::move(ports), std::move(view), tickInterval, params),
                         QStringLiteral("RotationTrialView"), parent)
{
    refresh();
}

TrialScreenModel* RotationModel::make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent)
{
    const auto& rotation = std::get<kind::Rotation>(view.spec.kind);
    // Copied out before view is moved below, because rotation refers into view. A negative trial
    // count becomes 0, which finishes at start().
    const RotationParams params{.trials = std::max(0, rotation.trials), .perRound = kPerRound};
    return new RotationModel(std::move(ports), std::move(view), row.tickSeconds.value_or(0.0), params, parent);
}

void RotationModel::answer(bool mirrored, double eventMs)
{
    respond(eventMs, [mirrored](RotationController& rotation, double t) { rotation.answer(mirrored, t); });
}

void RotationModel::refresh()
{
    const RotationController& r = controller();
    setRoundText(QString::fromStdString(r.roundText()));
    setElapsedText(QString::fromStdString(TaskStage::clockText(r.elapsed())));
    // Turn and mirror share one signal, so a new pair that repeats both emits nothing.
    if (r.angle() != m_angle || r.mirrored() != m_mirrored) {
        m_angle = r.angle();
        m_mirrored = r.mirrored();
        emit figureChanged();
    }
    TrialScreenModel::refresh();
}
