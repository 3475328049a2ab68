// The reaction screen's view model: the targets' faces, which one is lit, and presses timed as
// they went down.
#pragma once

#include "reactioncontroller.h"
#include "trialscreenmodel.h"
#include "trialscreens.h"

#include <QStringList>

class ReactionModel final : public TrialScreenModelOf<ReactionController> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the running page for the current subject.")
    Q_PROPERTY(int options READ options CONSTANT)
    Q_PROPERTY(int columns READ columns CONSTANT)
    // Each target's face: its arrow, or "■" on a no-go trial.
    Q_PROPERTY(QStringList labels READ labels NOTIFY stimulusChanged)
    // The lit target while its stimulus is open; −1 otherwise.
    Q_PROPERTY(int lit READ lit NOTIFY stimulusChanged)
    // Every target shows the stop mark.
    Q_PROPERTY(bool nogo READ nogo NOTIFY stimulusChanged)
    Q_PROPERTY(QString instruction READ instruction NOTIFY stimulusChanged)

public:
    static constexpr int kColumns = 2;

    ReactionModel(TrialPorts ports, GenericTrialView view, double tickInterval, ReactionParams params,
                  QObject* parent = nullptr);
    // The table's factory: the kind's options, rounds, trials and inhibit flag.
    static TrialScreenModel* make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent);

    int options() const { return controller().params().options; }
    int columns() const { return kColumns; }
    QStringList labels() const { return m_labels; }
    int lit() const { return m_lit; }
    bool nogo() const { return m_nogo; }
    QString instruction() const { return m_instruction; }

    // A finger or the mouse went down on the target; eventMs is the input event's timestamp
    // (negative when it has none).
    Q_INVOKABLE void press(int target, double eventMs);

signals:
    void stimulusChanged();

protected:
    void refresh() override;

private:
    QStringList m_labels;
    int m_lit = -1;
    bool m_nogo = false;
    QString m_instruction;
};
