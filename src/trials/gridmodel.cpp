/*
 * Presents a GridController to QML as two parallel lists, one of cell labels and one of found
 * flags. Presses go to the controller through respond, and refresh rebuilds both lists from its
 * state, replacing a cached list and signalling only when the content differs.
 */
#include "gridmodel.h"

#include "taskstage.h"

#include <algorithm>

GridModel::GridModel(TrialPorts ports, GenericTrialView view, double tickInterval, GridParams params,
                     QObject* parent)
    : TrialScreenModelOf(std::make_unique<GridController>(std::move(ports), std::move(view), tickInterval, params),
                         QStringLiteral("GridTrialView"), parent)
{
    refresh();
}

TrialScreenModel* GridModel::make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent)
{
    const auto& grid = std::get<kind::Grid>(view.spec.kind);
    // At least one cell is guaranteed here, while rounds is passed on unchanged. The values are
    // copied out of view before it is moved from.
    const GridParams params{.count = std::max(1, grid.count), .rounds = grid.rounds};
    return new GridModel(std::move(ports), std::move(view), row.tickSeconds.value_or(0.0), params, parent);
}

void GridModel::press(int cell, double eventMs)
{
    respond(eventMs, [cell](GridController& grid, double t) { grid.press(cell, t); });
}

void GridModel::refresh()
{
    const GridController& g = controller();
    setRoundText(QString::fromStdString(g.roundText()));
    setElapsedText(QString::fromStdString(TaskStage::clockText(g.elapsed())));

    QStringList labels;
    QVariantList found;
    // Runs over the planned count and not the dealt layout, so the lists have full length before
    // the first round too, when label falls back to index + 1. done holds cell indices, not the
    // numbers in them.
    for (int i = 0; i < g.params().count; ++i) {
        labels.append(QString::fromStdString(std::to_string(g.label(i))));
        found.append(g.done().count(i) > 0);
    }
    if (labels != m_labels) {
        m_labels = labels;
        emit labelsChanged();
    }
    if (found != m_found) {
        m_found = found;
        emit foundChanged();
    }
    TrialScreenModel::refresh();
}
