// The two-hand view model: which pad is lit, the status line, and presses of each finger timed as
// it went down.
#pragma once

#include "bimanualcontroller.h"
#include "trialscreenmodel.h"
#include "trialscreens.h"

class BimanualModel final : public TrialScreenModelOf<BimanualController> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the running page for the current subject.")
    Q_PROPERTY(bool leftLit READ leftLit NOTIFY litChanged)
    Q_PROPERTY(bool rightLit READ rightLit NOTIFY litChanged)
    // "● 现在" or "等待亮起…".
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)

public:
    // The trials per round the generic trial view sets for this screen.
    static constexpr int kPerRound = 10;

    BimanualModel(TrialPorts ports, GenericTrialView view, double tickInterval, BimanualParams params,
                  QObject* parent = nullptr);
    // The table's factory: the kind's trials, ten to a round.
    static TrialScreenModel* make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent);

    bool leftLit() const { return m_leftLit; }
    bool rightLit() const { return m_rightLit; }
    QString statusText() const { return m_statusText; }

    // A finger went down on pad 0 (left) or 1 (right); eventMs is the input event's timestamp
    // (negative when it has none).
    Q_INVOKABLE void press(int side, double eventMs);

signals:
    void litChanged();
    void statusTextChanged();

protected:
    void refresh() override;

private:
    bool m_leftLit = false;
    bool m_rightLit = false;
    QString m_statusText;
};
