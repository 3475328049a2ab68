// The interference screen's view model: the lit cell, the distractor bar's place in round 2, and
// presses timed as they went down.
#pragma once

#include "interferencecontroller.h"
#include "trialscreenmodel.h"
#include "trialscreens.h"

#include <QStringList>

class InterferenceModel final : public TrialScreenModelOf<InterferenceController> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the running page for the current subject.")
    Q_PROPERTY(QStringList cellLabels READ cellLabels CONSTANT)
    Q_PROPERTY(double barWidth READ barWidth CONSTANT)
    Q_PROPERTY(double barHeight READ barHeight CONSTANT)
    Q_PROPERTY(QString instruction READ instruction NOTIFY instructionChanged)
    // The lit cell, −1 while none is.
    Q_PROPERTY(int litCell READ litCell NOTIFY litCellChanged)
    // The distractor is drawn (round 2).
    Q_PROPERTY(bool distracting READ distracting NOTIFY distractingChanged)
    // The distractor's centre in the play area.
    Q_PROPERTY(double noiseX READ noiseX NOTIFY noiseChanged)
    Q_PROPERTY(double noiseY READ noiseY NOTIFY noiseChanged)

public:
    static constexpr int kPerRound = 10;

    InterferenceModel(TrialPorts ports, GenericTrialView view, double tickInterval, InterferenceParams params,
                      QObject* parent = nullptr);
    // The table's factory: the kind's trials, kPerRound per round.
    static TrialScreenModel* make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent);

    QStringList cellLabels() const;
    static double barWidth() { return InterferenceController::kBarWidth; }
    static double barHeight() { return InterferenceController::kBarHeight; }
    QString instruction() const { return m_instruction; }
    int litCell() const { return m_litCell; }
    bool distracting() const { return m_distracting; }
    double noiseX() const { return m_noiseX; }
    double noiseY() const { return m_noiseY; }

    // A press on a cell; eventMs is the input event's timestamp (negative: none).
    Q_INVOKABLE void press(int cell, double eventMs);
    // The play area's size, as laid out.
    Q_INVOKABLE void setFieldSize(double width, double height);

signals:
    void instructionChanged();
    void litCellChanged();
    void distractingChanged();
    void noiseChanged();

protected:
    void refresh() override;

private:
    QString m_instruction;
    int m_litCell = -1;
    bool m_distracting = false;
    double m_noiseX = 0;
    double m_noiseY = 0;
};
