/*
 * Shows the speed–accuracy trials to QML. press() hands the button and its uptime to the
 * controller, and refresh() reads the state back, signalling the lit arrow and the window's
 * progress separately, each only when its value differs from the last one published.
 */
#include "satmodel.h"

#include "reactioncontroller.h"
#include "taskstage.h"

SatModel::SatModel(TrialPorts ports, GenericTrialView view, double tickInterval, SatParams params, QObject* parent)
    : TrialScreenModelOf(std::make_unique<SatController>(std::move(ports), std::move(view), tickInterval, params),
                         QStringLiteral("SATTrialView"), parent)
{
    // Fills the texts and properties from the new controller, so they hold values before the first
    // tick.
    refresh();
}

TrialScreenModel* SatModel::make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent)
{
    const auto& sat = std::get<kind::Sat>(view.spec.kind);
    const SatParams params{.trials = sat.trials, .windowMs = sat.windowMs, .perRound = 8};
    return new SatModel(std::move(ports), std::move(view), row.tickSeconds.value_or(0.0), params, parent);
}

QStringList SatModel::labels() const
{
    QStringList labels;
    // A label's position is the button number that press() expects and lit() reports.
    for (int i = 0; i < SatController::kButtons; ++i)
        labels.append(QString::fromStdString(ReactionController::arrow(i)));
    return labels;
}

QString SatModel::instruction() const
{
    return QString::fromStdString(SatController::instruction());
}

void SatModel::press(int button, double eventMs)
{
    respond(eventMs, [button](SatController& sat, double t) { sat.press(button, t); });
}

void SatModel::refresh()
{
    const SatController& c = controller();
    setRoundText(QString::fromStdString(c.roundText()));
    setElapsedText(QString::fromStdString(TaskStage::clockText(c.elapsed())));
    // active() keeps the last target after its trial is resolved, so showing() has to decide
    // whether anything is lit.
    const int lit = c.showing() ? c.active() : -1;
    if (lit != m_lit) {
        m_lit = lit;
        emit litChanged();
    }
    // Measured at the current uptime, so a refresh between ticks also moves the bar.
    const double progress = c.windowProgress(c.now());
    if (progress != m_windowProgress) {
        m_windowProgress = progress;
        emit windowProgressChanged();
    }
    TrialScreenModel::refresh();
}
