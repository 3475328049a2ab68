// The board-recall screen's view model: the lit cells (the marks while shown, then the picks), the
// recall phase's confirm button, and its press timed as it went down.
#pragma once

#include "boardrecallcontroller.h"
#include "trialscreenmodel.h"
#include "trialscreens.h"

#include <QStringList>
#include <QVariantList>

class BoardRecallModel final : public TrialScreenModelOf<BoardRecallController> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the running page for the current subject.")
    Q_PROPERTY(int cellCount READ cellCount CONSTANT)
    Q_PROPERTY(int columns READ columns CONSTANT)
    // Each cell's accessible name, "格 1" ….
    Q_PROPERTY(QStringList cellNames READ cellNames CONSTANT)
    Q_PROPERTY(QString confirmTitle READ confirmTitle CONSTANT)
    Q_PROPERTY(QString instruction READ instruction NOTIFY instructionChanged)
    // Each cell's lit flag, in reading order.
    Q_PROPERTY(QVariantList lit READ lit NOTIFY litChanged)
    // The recall phase: cells take taps and the confirm button is shown.
    Q_PROPERTY(bool recalling READ recalling NOTIFY recallingChanged)

public:
    BoardRecallModel(TrialPorts ports, GenericTrialView view, double tickInterval, BoardRecallParams params,
                     QObject* parent = nullptr);
    // The table's factory: the kind's cells, marks and rounds.
    static TrialScreenModel* make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent);

    int cellCount() const { return controller().params().cells; }
    static int columns() { return BoardRecallController::kColumns; }
    static QString confirmTitle();
    QStringList cellNames() const;
    QString instruction() const { return m_instruction; }
    QVariantList lit() const { return m_lit; }
    bool recalling() const { return m_recalling; }

    // A tap on a cell.
    Q_INVOKABLE void toggle(int cell);
    // The confirm button went down; eventMs is the input event's timestamp (negative: none).
    Q_INVOKABLE void confirm(double eventMs);

signals:
    void instructionChanged();
    void litChanged();
    void recallingChanged();

protected:
    void refresh() override;

private:
    QString m_instruction;
    QVariantList m_lit;
    bool m_recalling = false;
};
