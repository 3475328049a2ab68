// The rhythm view model: the ring's fill and beat number, the tap count, and taps timed as they
// went down.
#pragma once

#include "rhythmcontroller.h"
#include "trialscreenmodel.h"
#include "trialscreens.h"

class RhythmModel final : public TrialScreenModelOf<RhythmController> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the running page for the current subject.")
    // The share of the current interval passed at the last tick, 0 … 1: the ring's arc.
    Q_PROPERTY(double pulse READ pulse NOTIFY pulseChanged)
    // The number inside the ring.
    Q_PROPERTY(QString beatText READ beatText NOTIFY beatTextChanged)
    // "已记录 3 次落点".
    Q_PROPERTY(QString countText READ countText NOTIFY countTextChanged)

public:
    RhythmModel(TrialPorts ports, GenericTrialView view, double tickInterval, RhythmParams params,
                QObject* parent = nullptr);
    // The table's factory: the kind's beats and interval.
    static TrialScreenModel* make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent);

    double pulse() const { return m_pulse; }
    QString beatText() const { return m_beatText; }
    QString countText() const { return m_countText; }

    // The response button went down; eventMs is the input event's timestamp (negative when it
    // has none).
    Q_INVOKABLE void tap(double eventMs);

signals:
    void pulseChanged();
    void beatTextChanged();
    void countTextChanged();

protected:
    void refresh() override;

private:
    double m_pulse = 0;
    QString m_beatText;
    QString m_countText;
};
