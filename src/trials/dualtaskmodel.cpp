/*
 * Puts a DualTaskController behind properties and calls a QML screen can use. Input goes through
 * respond, which hands the lambda the controller and a time in the controller's terms. In the
 * other direction refresh copies the controller's state into cached fields, and a change signal
 * goes out only for a field whose value differs. The constructor refreshes once, so the getters
 * start from the controller's state and not from the member defaults.
 */
#include "dualtaskmodel.h"

#include "modelfield.h"
#include "taskstage.h"

DualTaskModel::DualTaskModel(TrialPorts ports, GenericTrialView view, double tickInterval, DualTaskParams params,
                             QObject* parent)
    : TrialScreenModelOf(std::make_unique<DualTaskController>(std::move(ports), std::move(view), tickInterval, params),
                         QStringLiteral("DualTaskTrialView"), parent)
{
    refresh();
}

TrialScreenModel* DualTaskModel::make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent)
{
    // The row must belong to a dual-task subject, since std::get throws std::bad_variant_access
    // for another kind. dual refers into view, so its trials are copied into params before view is
    // moved from.
    const auto& dual = std::get<kind::DualTask>(view.spec.kind);
    const DualTaskParams params{.trials = dual.trials, .perRound = kPerRound};
    return new DualTaskModel(std::move(ports), std::move(view), row.tickSeconds.value_or(0.0), params, parent);
}

QStringList DualTaskModel::cellLabels() const
{
    QStringList labels;
    for (const std::string& label : DualTaskController::labels())
        labels.append(QString::fromStdString(label));
    return labels;
}

QString DualTaskModel::instruction()
{
    return QString::fromStdString(DualTaskController::instruction());
}

QString DualTaskModel::question()
{
    return QString::fromStdString(DualTaskController::question());
}

void DualTaskModel::press(int cell, double eventMs)
{
    respond(eventMs, [cell](DualTaskController& dual, double t) { dual.press(cell, t); });
}

void DualTaskModel::answer(int button, double eventMs)
{
    // Checked before the button becomes an index, because a negative int cast to size_t would be a
    // huge one. The number is looked up inside the lambda, so button 1 reports whatever
    // countChoices()[1] holds when the press is handled.
    if (button < 0 || button >= 3)
        return;
    respond(eventMs, [button](DualTaskController& dual, double t) {
        dual.report(dual.countChoices()[static_cast<size_t>(button)], t);
    });
}

void DualTaskModel::refresh()
{
    const DualTaskController& d = controller();
    setRoundText(QString::fromStdString(d.roundText()));
    setElapsedText(QString::fromStdString(TaskStage::clockText(d.elapsed())));

    if (updateField(m_litCell, d.litCell()))
        emit litCellChanged();
    if (updateField(m_flashLabel, QString::fromStdString(d.flashLabel())))
        emit flashLabelChanged();
    if (updateField(m_reporting, d.reporting()))
        emit reportingChanged();
    // Built whole and compared as one list, so several changed numbers still cause a single
    // signal.
    QStringList counts;
    for (int n : d.countChoices())
        counts.append(QString::fromStdString(std::to_string(n)));
    if (updateField(m_countLabels, counts))
        emit countLabelsChanged();
    TrialScreenModel::refresh();
}
