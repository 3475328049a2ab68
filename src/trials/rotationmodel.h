// The mental-rotation view model: the right figure's turn and mirror, and answers timed as they
// went down.
#pragma once

#include "rotationcontroller.h"
#include "trialscreenmodel.h"
#include "trialscreens.h"

class RotationModel final : public TrialScreenModelOf<RotationController> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the running page for the current subject.")
    // The right figure's turn in degrees clockwise.
    Q_PROPERTY(double angle READ angle NOTIFY figureChanged)
    // The right figure is the mirror image.
    Q_PROPERTY(bool mirrored READ mirrored NOTIFY figureChanged)

public:
    // The trials per round the generic trial view sets for this screen.
    static constexpr int kPerRound = 4;

    RotationModel(TrialPorts ports, GenericTrialView view, double tickInterval, RotationParams params,
                  QObject* parent = nullptr);
    // The table's factory: the kind's trials, four to a round.
    static TrialScreenModel* make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent);

    double angle() const { return m_angle; }
    bool mirrored() const { return m_mirrored; }

    // "镜像" (true) or "同一旋转" (false) went down; eventMs is the input event's timestamp
    // (negative when it has none).
    Q_INVOKABLE void answer(bool mirrored, double eventMs);

signals:
    void figureChanged();

protected:
    void refresh() override;

private:
    double m_angle = 0;
    bool m_mirrored = false;
};
