// The direction pattern's view model: the three arrows and how far they are revealed, the pad's
// state, and answers timed as they went down.
#pragma once

#include "patterncontroller.h"
#include "trialscreenmodel.h"
#include "trialscreens.h"

#include <QStringList>
#include <QVariantList>

class PatternModel final : public TrialScreenModelOf<PatternController> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the running page for the current subject.")
    // "观察方位变化规律…" or "预判下一方位".
    Q_PROPERTY(QString instruction READ instruction NOTIFY instructionChanged)
    // The arrow of each of the three positions ("?" before the first trial).
    Q_PROPERTY(QStringList arrows READ arrows NOTIFY arrowsChanged)
    // Per position: revealed (drawn at full strength) or still faint.
    Q_PROPERTY(QVariantList revealed READ revealed NOTIFY revealedChanged)
    // The pad takes answers.
    Q_PROPERTY(bool padActive READ padActive NOTIFY padActiveChanged)
    // The pad's four arrows, for directions 0 … 3.
    Q_PROPERTY(QStringList padArrows READ padArrows CONSTANT)

public:
    PatternModel(TrialPorts ports, GenericTrialView view, double tickInterval, PatternParams params,
                 QObject* parent = nullptr);
    // The table's factory: the kind's rounds and trials.
    static TrialScreenModel* make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent);

    QString instruction() const { return m_instruction; }
    QStringList arrows() const { return m_arrows; }
    QVariantList revealed() const { return m_revealed; }
    bool padActive() const { return m_padActive; }
    static QStringList padArrows();

    // The pad's arrow for direction 0 … 3 went down; eventMs is the input event's timestamp
    // (negative when it has none).
    Q_INVOKABLE void answer(int direction, double eventMs);

signals:
    void instructionChanged();
    void arrowsChanged();
    void revealedChanged();
    void padActiveChanged();

protected:
    void refresh() override;

private:
    QString m_instruction;
    QStringList m_arrows;
    QVariantList m_revealed;
    bool m_padActive = false;
};
