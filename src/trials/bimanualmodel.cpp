/*
 * Shows the two-pad controller to QML. Presses go down through respond() with their event time,
 * and refresh() compares the controller's lit pads and status line with the cached copies before
 * it signals.
 */
#include "bimanualmodel.h"

#include "taskstage.h"

#include <algorithm>

BimanualModel::BimanualModel(TrialPorts ports, GenericTrialView view, double tickInterval, BimanualParams params,
                             QObject* parent)
    : TrialScreenModelOf(std::make_unique<BimanualController>(std::move(ports), std::move(view), tickInterval, params),
                         QStringLiteral("BimanualTrialView"), parent)
{
    refresh();
}

TrialScreenModel* BimanualModel::make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent)
{
    // Throws if the spec holds another kind. A negative trial count becomes 0, which makes the
    // controller finish on start without lighting a pad.
    const auto& bimanual = std::get<kind::Bimanual>(view.spec.kind);
    const BimanualParams params{.trials = std::max(0, bimanual.trials), .perRound = kPerRound};
    return new BimanualModel(std::move(ports), std::move(view), row.tickSeconds.value_or(0.0), params, parent);
}

void BimanualModel::press(int side, double eventMs)
{
    respond(eventMs, [side](BimanualController& bimanual, double t) { bimanual.press(side, t); });
}

void BimanualModel::refresh()
{
    const BimanualController& b = controller();
    setRoundText(QString::fromStdString(b.roundText()));
    setElapsedText(QString::fromStdString(TaskStage::clockText(b.elapsed())));
    const bool left = b.lit(BimanualController::kLeft);
    const bool right = b.lit(BimanualController::kRight);
    // Both pads share one signal, so both fields are stored before it is sent; a binding that
    // reads either then sees a matching pair.
    if (left != m_leftLit || right != m_rightLit) {
        m_leftLit = left;
        m_rightLit = right;
        emit litChanged();
    }
    const QString status = QString::fromStdString(b.statusText());
    if (status != m_statusText) {
        m_statusText = status;
        emit statusTextChanged();
    }
    TrialScreenModel::refresh();
}
