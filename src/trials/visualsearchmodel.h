// The visual search's view model: each cell's figure and spoken name, the armed cell, and presses
// timed as they went down.
#pragma once

#include "trialscreenmodel.h"
#include "trialscreens.h"
#include "visualsearchcontroller.h"

#include <QStringList>
#include <QVariantList>

class VisualSearchModel final : public TrialScreenModelOf<VisualSearchController> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the running page for the current subject.")
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(int columns READ columns CONSTANT)
    // Each cell's figure, in cell order: 0 solid square, 1 hollow circle, 2 hollow square.
    Q_PROPERTY(QVariantList kinds READ kinds NOTIFY cellsChanged)
    // Each cell's spoken name, in cell order.
    Q_PROPERTY(QStringList labels READ labels NOTIFY cellsChanged)
    // The solid square that armed this trial; −1 when none.
    Q_PROPERTY(int armed READ armed NOTIFY cellsChanged)
    Q_PROPERTY(QString instruction READ instruction NOTIFY instructionChanged)

public:
    VisualSearchModel(TrialPorts ports, GenericTrialView view, double tickInterval, VisualSearchParams params,
                      QObject* parent = nullptr);
    // The table's factory: the kind's count, and its rounds as trials (at least one).
    static TrialScreenModel* make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent);

    int count() const { return controller().params().count; }
    int columns() const { return VisualSearchController::kColumns; }
    QVariantList kinds() const { return m_kinds; }
    QStringList labels() const { return m_labels; }
    int armed() const { return m_armed; }
    QString instruction() const { return m_instruction; }

    // A finger or the mouse went down on the cell; eventMs is the input event's timestamp
    // (negative when it has none).
    Q_INVOKABLE void press(int cell, double eventMs);

signals:
    void cellsChanged();
    void instructionChanged();

protected:
    void refresh() override;

private:
    QVariantList m_kinds;
    QStringList m_labels;
    int m_armed = -1;
    QString m_instruction;
};
