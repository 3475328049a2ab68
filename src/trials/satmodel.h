// The speed–accuracy screen's view model: the lit arrow, how far its window has run, and presses
// timed as they went down.
#pragma once

#include "satcontroller.h"
#include "trialscreenmodel.h"
#include "trialscreens.h"

#include <QStringList>

class SatModel final : public TrialScreenModelOf<SatController> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the running page for the current subject.")
    Q_PROPERTY(int columns READ columns CONSTANT)
    // The four arrows, "←", "↑", "→", "↓".
    Q_PROPERTY(QStringList labels READ labels CONSTANT)
    Q_PROPERTY(QString instruction READ instruction CONSTANT)
    // The lit arrow while its window is open; −1 otherwise.
    Q_PROPERTY(int lit READ lit NOTIFY litChanged)
    // How far the window has run, 0 … 1, as of the last tick or press.
    Q_PROPERTY(double windowProgress READ windowProgress NOTIFY windowProgressChanged)

public:
    static constexpr int kColumns = 2;

    SatModel(TrialPorts ports, GenericTrialView view, double tickInterval, SatParams params, QObject* parent = nullptr);
    // The table's factory: the kind's trials and window, eight trials a round.
    static TrialScreenModel* make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent);

    int columns() const { return kColumns; }
    QStringList labels() const;
    QString instruction() const;
    int lit() const { return m_lit; }
    double windowProgress() const { return m_windowProgress; }

    // A finger or the mouse went down on the arrow; eventMs is the input event's timestamp
    // (negative when it has none).
    Q_INVOKABLE void press(int button, double eventMs);

signals:
    void litChanged();
    void windowProgressChanged();

protected:
    void refresh() override;

private:
    int m_lit = -1;
    double m_windowProgress = 0;
};
