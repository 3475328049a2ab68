// The derived subject's view model: a notice while B1's results are being scored.
#pragma once

#include "derivedcontroller.h"
#include "trialscreenmodel.h"
#include "trialscreens.h"

class DerivedModel final : public TrialScreenModelOf<DerivedController> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the running page for the current subject.")
    Q_PROPERTY(QString notice READ notice CONSTANT)

public:
    DerivedModel(TrialPorts ports, GenericTrialView view, QObject* parent = nullptr);
    // The table's factory; the row has no tick.
    static TrialScreenModel* make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent);

    QString notice() const;

protected:
    void refresh() override;
};
