/*
 * Connects an InterferenceController to its QML screen. Presses travel through respond with their
 * event time, while the measured play area goes through act, since it is no timed response.
 * refresh mirrors the controller into cached fields and signals the ones that changed, with one
 * shared signal for both coordinates of the bar.
 */
#include "interferencemodel.h"

#include "modelfield.h"
#include "taskstage.h"

InterferenceModel::InterferenceModel(TrialPorts ports, GenericTrialView view, double tickInterval,
                                     InterferenceParams params, QObject* parent)
    : TrialScreenModelOf(std::make_unique<InterferenceController>(std::move(ports), std::move(view), tickInterval,
                                                                  params),
                         QStringLiteral("InterferenceTrialView"), parent)
{
    // Brings over the controller's starting values; the bar's centre, for instance, is 120, 80
    // there but 0, 0 in this class's defaults.
    refresh();
}

TrialScreenModel* InterferenceModel::make(const ScreenRow& row, GenericTrialView view, TrialPorts ports,
                                          QObject* parent)
{
    // Throws std::bad_variant_access unless the subject's kind is Interference. The trial count is
    // copied while view is still intact.
    const auto& interference = std::get<kind::Interference>(view.spec.kind);
    const InterferenceParams params{.trials = interference.trials, .perRound = kPerRound};
    return new InterferenceModel(std::move(ports), std::move(view), row.tickSeconds.value_or(0.0), params, parent);
}

QStringList InterferenceModel::cellLabels() const
{
    QStringList labels;
    for (const std::string& label : InterferenceController::labels())
        labels.append(QString::fromStdString(label));
    return labels;
}

void InterferenceModel::press(int cell, double eventMs)
{
    respond(eventMs, [cell](InterferenceController& screen, double t) { screen.press(cell, t); });
}

void InterferenceModel::setFieldSize(double width, double height)
{
    // The size is forwarded as given; moveNoise copes with an area smaller than the bar.
    act([width, height](InterferenceController& screen) { screen.setField(width, height); });
}

void InterferenceModel::refresh()
{
    const InterferenceController& c = controller();
    setRoundText(QString::fromStdString(c.roundText()));
    setElapsedText(QString::fromStdString(TaskStage::clockText(c.elapsed())));

    if (updateField(m_instruction, QString::fromStdString(c.instruction())))
        emit instructionChanged();
    if (updateField(m_litCell, c.litCell()))
        emit litCellChanged();
    if (updateField(m_distracting, c.distracting()))
        emit distractingChanged();
    // Both updates run before the test. Joining the calls directly with || would skip the second
    // whenever x changed and leave m_noiseY stale.
    const bool x = updateField(m_noiseX, c.noiseX());
    const bool y = updateField(m_noiseY, c.noiseY());
    if (x || y)
        emit noiseChanged();
    TrialScreenModel::refresh();
}
