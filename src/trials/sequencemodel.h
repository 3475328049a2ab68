// The sequence screen's view model: which of the nine cells is lit, the instruction of the phase,
// and presses timed as they went down.
#pragma once

#include "sequencecontroller.h"
#include "trialscreenmodel.h"
#include "trialscreens.h"

#include <QStringList>
#include <QVariantList>

class SequenceModel final : public TrialScreenModelOf<SequenceController> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the running page for the current subject.")
    Q_PROPERTY(int cellCount READ cellCount CONSTANT)
    Q_PROPERTY(int columns READ columns CONSTANT)
    // Each cell's accessible name, "格 1" ….
    Q_PROPERTY(QStringList cellNames READ cellNames CONSTANT)
    Q_PROPERTY(QString instruction READ instruction NOTIFY instructionChanged)
    // Each cell's lit flag, in reading order.
    Q_PROPERTY(QVariantList lit READ lit NOTIFY litChanged)

public:
    SequenceModel(TrialPorts ports, GenericTrialView view, double tickInterval, SequenceParams params,
                  QObject* parent = nullptr);
    // The table's factory: the kind's length and rounds.
    static TrialScreenModel* make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent);

    static int cellCount() { return SequenceController::kCells; }
    static int columns() { return SequenceController::kColumns; }
    QStringList cellNames() const;
    QString instruction() const { return m_instruction; }
    QVariantList lit() const { return m_lit; }

    // A press on a cell; eventMs is the input event's timestamp (negative: none).
    Q_INVOKABLE void press(int cell, double eventMs);

signals:
    void instructionChanged();
    void litChanged();

protected:
    void refresh() override;

private:
    QString m_instruction;
    QVariantList m_lit;
};
