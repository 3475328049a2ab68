/*
 * Publishes the visual search controller's state as lists and texts for QML, and passes presses
 * down to it. A press goes through respond(), which converts its timestamp, calls the controller
 * and then refresh(); refresh() rebuilds the lists and signals when they differ from the cached
 * ones.
 */
#include "visualsearchmodel.h"

#include "taskstage.h"

#include <algorithm>

VisualSearchModel::VisualSearchModel(TrialPorts ports, GenericTrialView view, double tickInterval,
                                     VisualSearchParams params, QObject* parent)
    : TrialScreenModelOf(std::make_unique<VisualSearchController>(std::move(ports), std::move(view), tickInterval,
                                                                  params),
                         QStringLiteral("VisualSearchTrialView"), parent)
{
    // Fills the properties before the view first reads them. No cells exist yet, so each
    // configured cell gets figure 0 and the label for an empty place.
    refresh();
}

TrialScreenModel* VisualSearchModel::make(const ScreenRow& row, GenericTrialView view, TrialPorts ports,
                                          QObject* parent)
{
    // Refers into the view, so the values are copied into params before the view is moved. A count
    // of -3 becomes 0 and 0 rounds become 1 trial.
    const auto& grid = std::get<kind::Grid>(view.spec.kind);
    VisualSearchParams params;
    params.count = std::max(0, grid.count);
    params.trials = std::max(1, grid.rounds);
    return new VisualSearchModel(std::move(ports), std::move(view), row.tickSeconds.value_or(0.0), params, parent);
}

void VisualSearchModel::press(int cell, double eventMs)
{
    respond(eventMs, [cell](VisualSearchController& search, double t) { search.press(cell, t); });
}

void VisualSearchModel::refresh()
{
    const VisualSearchController& c = controller();
    setRoundText(QString::fromStdString(c.roundText()));
    setElapsedText(QString::fromStdString(TaskStage::clockText(c.elapsed())));

    QVariantList kinds;
    QStringList labels;
    for (int i = 0; i < c.params().count; ++i) {
        const bool laidOut = i < static_cast<int>(c.cells().size());
        kinds.append(laidOut ? c.cells()[static_cast<size_t>(i)] : 0);
        labels.append(QString::fromStdString(c.cellLabel(i)));
    }
    // One signal serves all three properties, so they are stored together before it is emitted.
    if (kinds != m_kinds || labels != m_labels || c.armed() != m_armed) {
        m_kinds = kinds;
        m_labels = labels;
        m_armed = c.armed();
        emit cellsChanged();
    }
    const QString instruction = QString::fromStdString(c.instruction());
    if (instruction != m_instruction) {
        m_instruction = instruction;
        emit instructionChanged();
    }
    // Runs last, so that a listener to finishedChanged already finds the final texts and cells.
    TrialScreenModel::refresh();
}
