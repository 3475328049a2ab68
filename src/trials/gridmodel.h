// The number grid's view model: the labels and found cells, and presses timed as they went down.
#pragma once

#include "gridcontroller.h"
#include "trialscreenmodel.h"
#include "trialscreens.h"

#include <QStringList>
#include <QVariantList>

class GridModel final : public TrialScreenModelOf<GridController> {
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

    GridModel(TrialPorts ports, GenericTrialView view, double tickInterval, GridParams params,
              QObject* parent = nullptr);
    // The table's factory: the kind's count and rounds.
    static TrialScreenModel* make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent);

    int count() const { return controller().params().count; }
    int columns() const { return kColumns; }
    QStringList labels() const { return m_labels; }
    QVariantList found() const { return m_found; }

    // A finger or the mouse went down on the cell; eventMs is the input event's timestamp
    // (negative when it has none, as for an accessibility action).
    Q_INVOKABLE void press(int cell, double eventMs);

signals:
    void labelsChanged();
    void foundChanged();

protected:
    void refresh() override;

private:
    QStringList m_labels;
    QVariantList m_found;
};
