// The pursuit screen's view model: where the target and the pointer are, and the drag that moves
// the pointer.
#pragma once

#include "trackingcontroller.h"
#include "trialscreenmodel.h"
#include "trialscreens.h"

class TrackingModel final : public TrialScreenModelOf<TrackingController> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the running page for the current subject.")
    // Centres in the area's coordinates.
    Q_PROPERTY(double targetX READ targetX NOTIFY targetChanged)
    Q_PROPERTY(double targetY READ targetY NOTIFY targetChanged)
    Q_PROPERTY(double pointerX READ pointerX NOTIFY pointerChanged)
    Q_PROPERTY(double pointerY READ pointerY NOTIFY pointerChanged)
    // The area's height; its width is what the stage offers.
    Q_PROPERTY(double areaHeight READ areaHeight CONSTANT)
    Q_PROPERTY(double targetDiameter READ targetDiameter CONSTANT)
    Q_PROPERTY(double pointerDiameter READ pointerDiameter CONSTANT)

public:
    TrackingModel(TrialPorts ports, GenericTrialView view, double tickInterval, TrackingParams params,
                  QObject* parent = nullptr);
    // The table's factory: the kind's seconds.
    static TrialScreenModel* make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent);

    double targetX() const { return m_target.x; }
    double targetY() const { return m_target.y; }
    double pointerX() const { return m_pointer.x; }
    double pointerY() const { return m_pointer.y; }
    double areaHeight() const { return 300; }
    double targetDiameter() const { return 26; }
    double pointerDiameter() const { return 22; }

    // The drawing area was laid out at w × h.
    Q_INVOKABLE void setField(double width, double height);
    // A touch went down on the area or moved, at (x, y) in its coordinates.
    Q_INVOKABLE void movePointer(double x, double y);

signals:
    void targetChanged();
    void pointerChanged();

protected:
    void refresh() override;

private:
    FieldPoint m_target;
    FieldPoint m_pointer;
};
