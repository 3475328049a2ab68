/*
 * Puts a DerivedController behind the screen and turns its fixed UTF-8 texts into QStrings.
 */
#include "derivedmodel.h"

DerivedModel::DerivedModel(TrialPorts ports, GenericTrialView view, QObject* parent)
    : TrialScreenModelOf(std::make_unique<DerivedController>(std::move(ports), std::move(view)),
                         QStringLiteral("DerivedTrialView"), parent)
{
    // Reaches this class's override, since the object is already a DerivedModel in its own
    // constructor body; a call from a base constructor would not.
    refresh();
}

TrialScreenModel* DerivedModel::make(const ScreenRow&, GenericTrialView view, TrialPorts ports, QObject* parent)
{
    return new DerivedModel(std::move(ports), std::move(view), parent);
}

QString DerivedModel::notice() const
{
    return QString::fromStdString(DerivedController::notice());
}

void DerivedModel::refresh()
{
    setRoundText(QString::fromStdString(DerivedController::roundText()));
    // The clock stands at 00:00.0 throughout: nothing here is timed.
    TrialScreenModel::refresh();
}
