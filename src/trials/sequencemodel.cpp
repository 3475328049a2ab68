/*
 * Connects the sequence trials to QML. make() turns a table row into a model, press() forwards a
 * tap with its uptime, and refresh() publishes the texts and one lit flag per cell from the
 * controller's current state.
 */
#include "sequencemodel.h"

#include "modelfield.h"
#include "taskstage.h"

SequenceModel::SequenceModel(TrialPorts ports, GenericTrialView view, double tickInterval, SequenceParams params,
                             QObject* parent)
    : TrialScreenModelOf(std::make_unique<SequenceController>(std::move(ports), std::move(view), tickInterval, params),
                         QStringLiteral("SequenceTrialView"), parent)
{
    refresh();
}

TrialScreenModel* SequenceModel::make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent)
{
    const auto& sequence = std::get<kind::Sequence>(view.spec.kind);
    // Passed on as they are: the controller raises a length or round count below 1 to 1.
    const SequenceParams params{.length = sequence.length, .rounds = sequence.rounds};
    return new SequenceModel(std::move(ports), std::move(view), row.tickSeconds.value_or(0.0), params, parent);
}

void SequenceModel::press(int cell, double eventMs)
{
    respond(eventMs, [cell](SequenceController& screen, double t) { screen.tapCell(cell, t); });
}

QStringList SequenceModel::cellNames() const
{
    QStringList names;
    // Names count from 1 while cells count from 0, so "格 1" belongs to cell 0.
    for (int i = 1; i <= cellCount(); ++i)
        names.append(QString::fromStdString("格 " + std::to_string(i)));
    return names;
}

void SequenceModel::refresh()
{
    const SequenceController& c = controller();
    setRoundText(QString::fromStdString(c.roundText()));
    setElapsedText(QString::fromStdString(TaskStage::clockText(c.elapsed())));

    if (updateField(m_instruction, QString::fromStdString(c.instruction())))
        emit instructionChanged();
    // Rebuilt in full on each refresh, with the index as the cell number. A cell drawn twice in a
    // row gives the same list for both steps, so the flash shows no gap.
    QVariantList lit;
    for (int i = 0; i < SequenceController::kCells; ++i)
        lit.append(c.isLit(i));
    if (updateField(m_lit, lit))
        emit litChanged();
    TrialScreenModel::refresh();
}
