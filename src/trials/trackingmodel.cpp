/*
 * Carries the pursuit controller's state to QML and the drag back to the controller. Layout sizes
 * and touches go in through act, while refresh copies the controller's points into members and
 * signals only those that changed.
 */
#include "trackingmodel.h"

#include "taskstage.h"

TrackingModel::TrackingModel(TrialPorts ports, GenericTrialView view, double tickInterval, TrackingParams params,
                             QObject* parent)
    : TrialScreenModelOf(std::make_unique<TrackingController>(std::move(ports), std::move(view), tickInterval, params),
                         QStringLiteral("TrackingTrialView"), parent)
{
    // Fills the texts and points from the controller's initial state, so the first bindings don't
    // read zeros.
    refresh();
}

TrialScreenModel* TrackingModel::make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent)
{
    // std::get throws when the spec holds another kind, so only tracking subjects may be routed
    // here.
    const auto& tracking = std::get<kind::Tracking>(view.spec.kind);
    return new TrackingModel(std::move(ports), std::move(view), row.tickSeconds.value_or(0.0),
                             TrackingParams{.seconds = tracking.seconds}, parent);
}

void TrackingModel::setField(double width, double height)
{
    act([width, height](TrackingController& tracking) { tracking.setField(width, height); });
}

void TrackingModel::movePointer(double x, double y)
{
    act([x, y](TrackingController& tracking) { tracking.movePointer(x, y); });
}

void TrackingModel::refresh()
{
    const TrackingController& c = controller();
    setRoundText(QString::fromStdString(c.roundText()));
    setElapsedText(QString::fromStdString(TaskStage::clockText(c.elapsed())));
    // Compared as a whole point since x and y share one signal; stored before the emit, so
    // handlers read the new position.
    if (c.target() != m_target) {
        m_target = c.target();
        emit targetChanged();
    }
    if (c.pointer() != m_pointer) {
        m_pointer = c.pointer();
        emit pointerChanged();
    }
    TrialScreenModel::refresh();
}
