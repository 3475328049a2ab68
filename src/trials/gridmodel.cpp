#include "gridmodel.h"

#include "taskstage.h"

GridModel::GridModel(TrialPorts ports, GenericTrialView view, GridParams params, QObject* parent)
    : TrialScreenModel(std::make_unique<GridController>(ports, std::move(view), params), QStringLiteral("grid"), parent)
{
    refresh();
}

const GridController& GridModel::grid() const
{
    return static_cast<const GridController&>(const_cast<GridModel*>(this)->controller());
}

GridController& GridModel::gridMut()
{
    return static_cast<GridController&>(controller());
}

void GridModel::press(int cell)
{
    const double t = gridMut().now();
    gridMut().press(cell, t);
    refresh();
}

void GridModel::continueNow()
{
    gridMut().startRound();
    refresh();
}

void GridModel::refresh()
{
    const GridController& g = grid();
    setRoundText(QString::fromStdString(g.roundText()));
    setElapsedText(QString::fromStdString(TaskStage::clockText(g.elapsed())));
    setResting(g.gap());
    setRestTitle(QString::fromStdString(g.restTitle()));
    setNextRound(g.round());

    QStringList labels;
    QVariantList found;
    for (int i = 0; i < g.params().count; ++i) {
        labels.append(QString::number(g.label(i)));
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
