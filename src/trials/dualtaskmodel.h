// The dual task's view model: the lit cell and the digit above the grid, the count report's three
// buttons, and presses timed as they went down.
#pragma once

#include "dualtaskcontroller.h"
#include "trialscreenmodel.h"
#include "trialscreens.h"

#include <QStringList>

class DualTaskModel final : public TrialScreenModelOf<DualTaskController> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the running page for the current subject.")
    // The four cells' arrows in grid order.
    Q_PROPERTY(QStringList cellLabels READ cellLabels CONSTANT)
    Q_PROPERTY(QString instruction READ instruction CONSTANT)
    Q_PROPERTY(QString question READ question CONSTANT)
    // The lit cell, −1 while none is.
    Q_PROPERTY(int litCell READ litCell NOTIFY litCellChanged)
    // The digit shown with the current trial, or empty.
    Q_PROPERTY(QString flashLabel READ flashLabel NOTIFY flashLabelChanged)
    // The count report is shown in place of the grid.
    Q_PROPERTY(bool reporting READ reporting NOTIFY reportingChanged)
    // The count buttons' numbers from left to right.
    Q_PROPERTY(QStringList countLabels READ countLabels NOTIFY countLabelsChanged)

public:
    // Main-task trials per round.
    static constexpr int kPerRound = 8;

    DualTaskModel(TrialPorts ports, GenericTrialView view, double tickInterval, DualTaskParams params,
                  QObject* parent = nullptr);
    // The table's factory: the kind's trials, kPerRound per round.
    static TrialScreenModel* make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent);

    QStringList cellLabels() const;
    static QString instruction();
    static QString question();
    int litCell() const { return m_litCell; }
    QString flashLabel() const { return m_flashLabel; }
    bool reporting() const { return m_reporting; }
    QStringList countLabels() const { return m_countLabels; }

    // A press on a cell; eventMs is the input event's timestamp (negative: none).
    Q_INVOKABLE void press(int cell, double eventMs);
    // A press on count button 0 … 2.
    Q_INVOKABLE void answer(int button, double eventMs);

signals:
    void litCellChanged();
    void flashLabelChanged();
    void reportingChanged();
    void countLabelsChanged();

protected:
    void refresh() override;

private:
    int m_litCell = -1;
    QString m_flashLabel;
    bool m_reporting = false;
    QStringList m_countLabels;
};
