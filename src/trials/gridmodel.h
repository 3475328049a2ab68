// The number grid's view model: the labels and found cells, and presses timed as they arrive.
#pragma once

#include "gridcontroller.h"
#include "trialscreenmodel.h"

#include <QStringList>
#include <QVariantList>

class GridModel final : public TrialScreenModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the running page for the current subject.")
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(int columns READ columns CONSTANT)
    // Each cell's number as text, in cell order.
    Q_PROPERTY(QStringList labels READ labels NOTIFY labelsChanged)
    // Each cell's found flag, in cell order.
    Q_PROPERTY(QVariantList found READ found NOTIFY foundChanged)

public:
    static constexpr int kColumns = 5;

    GridModel(TrialPorts ports, GenericTrialView view, GridParams params, QObject* parent = nullptr);

    int count() const { return grid().params().count; }
    int columns() const { return kColumns; }
    QStringList labels() const { return m_labels; }
    QVariantList found() const { return m_found; }

    // A finger or mouse went down on the cell: timed now, before anything else runs.
    Q_INVOKABLE void press(int cell);
    void continueNow() override;

    const GridController& grid() const;

signals:
    void labelsChanged();
    void foundChanged();

protected:
    void refresh() override;

private:
    GridController& gridMut();

    QStringList m_labels;
    QVariantList m_found;
};
