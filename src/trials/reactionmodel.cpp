/*
 * Carries taps to the reaction controller and its state back to QML. refresh compares the
 * controller's current faces, lit target and instruction with the cached copies the properties
 * read, and signals only when something differs.
 */
#include "reactionmodel.h"

#include "taskstage.h"

ReactionModel::ReactionModel(TrialPorts ports, GenericTrialView view, double tickInterval, ReactionParams params,
                             QObject* parent)
    : TrialScreenModelOf(std::make_unique<ReactionController>(std::move(ports), std::move(view), tickInterval, params),
                         QStringLiteral("ReactionTrialView"), parent)
{
    // Fills the cached values before QML first reads them.
    refresh();
}

TrialScreenModel* ReactionModel::make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent)
{
    // std::get throws if the spec holds another kind. The reference points into view, so its
    // values are copied into params before view is moved away.
    const auto& reaction = std::get<kind::Reaction>(view.spec.kind);
    const ReactionParams params{
        .options = reaction.options, .rounds = reaction.rounds, .trials = reaction.trials, .inhibit = reaction.inhibit};
    return new ReactionModel(std::move(ports), std::move(view), row.tickSeconds.value_or(0.0), params, parent);
}

void ReactionModel::press(int target, double eventMs)
{
    respond(eventMs, [target](ReactionController& reaction, double t) { reaction.press(target, t); });
}

void ReactionModel::refresh()
{
    const ReactionController& c = controller();
    setRoundText(QString::fromStdString(c.roundText()));
    setElapsedText(QString::fromStdString(TaskStage::clockText(c.elapsed())));

    QStringList labels;
    for (int i = 0; i < c.params().options; ++i)
        labels.append(QString::fromStdString(c.label(i)));
    // The light goes out as soon as the trial is resolved, although active() keeps its target
    // until the next trial is scheduled.
    const int lit = c.showing() && !c.nogo() ? c.active() : -1;
    const QString instruction = QString::fromStdString(c.instruction());
    // One signal serves all four properties, so they are stored together before it is emitted.
    if (labels != m_labels || lit != m_lit || c.nogo() != m_nogo || instruction != m_instruction) {
        m_labels = labels;
        m_lit = lit;
        m_nogo = c.nogo();
        m_instruction = instruction;
        emit stimulusChanged();
    }
    TrialScreenModel::refresh();
}
