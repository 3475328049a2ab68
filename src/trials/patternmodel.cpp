/*
 * Exposes a PatternController to QML as three arrows, a reveal flag for each, an instruction and
 * the pad's state. answer passes a pad press on with its time, and refresh recomputes the values
 * from the controller, signalling those that differ from the cached ones.
 */
#include "patternmodel.h"

#include "taskstage.h"

#include <algorithm>

PatternModel::PatternModel(TrialPorts ports, GenericTrialView view, double tickInterval, PatternParams params,
                           QObject* parent)
    : TrialScreenModelOf(std::make_unique<PatternController>(std::move(ports), std::move(view), tickInterval, params),
                         QStringLiteral("PatternTrialView"), parent)
{
    refresh();
}

TrialScreenModel* PatternModel::make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent)
{
    const auto& pattern = std::get<kind::Pattern>(view.spec.kind);
    // Raises rounds to at least 1 and trials to at least 0, so a negative count in the subject's
    // description never reaches the controller.
    const PatternParams params{.rounds = std::max(1, pattern.rounds), .trials = std::max(0, pattern.trials)};
    return new PatternModel(std::move(ports), std::move(view), row.tickSeconds.value_or(0.0), params, parent);
}

QStringList PatternModel::padArrows()
{
    // The position in the list is the direction number that answer takes, so the order must stay
    // that of PatternDirection.
    QStringList out;
    for (int d = 0; d < PatternDirection::kCount; ++d)
        out.append(QString::fromStdString(PatternDirection::arrow(d)));
    return out;
}

void PatternModel::answer(int direction, double eventMs)
{
    respond(eventMs, [direction](PatternController& pattern, double t) { pattern.answer(direction, t); });
}

void PatternModel::refresh()
{
    const PatternController& p = controller();
    setRoundText(QString::fromStdString(p.roundText()));
    setElapsedText(QString::fromStdString(TaskStage::clockText(p.elapsed())));

    const QString instruction = QString::fromStdString(p.instruction());
    if (instruction != m_instruction) {
        m_instruction = instruction;
        emit instructionChanged();
    }
    QStringList arrows;
    QVariantList revealed;
    // False during a rest as well, because phase reports the rest ahead of the trial's own phase.
    const bool answering = p.phase() == PatternController::Phase::answer;
    for (int i = 0; i < PatternController::kShown; ++i) {
        // Before the first trial shown is empty, and −1 makes arrow return its "?" placeholder.
        const bool has = i < static_cast<int>(p.shown().size());
        arrows.append(QString::fromStdString(PatternDirection::arrow(has ? p.shown()[static_cast<size_t>(i)] : -1)));
        // The arrows list holds all three directions from the trial's start, so a view has to
        // follow these flags to keep later ones hidden. With showIndex 1 they are true, false,
        // false.
        revealed.append(answering || i < p.showIndex());
    }
    if (arrows != m_arrows) {
        m_arrows = arrows;
        emit arrowsChanged();
    }
    if (revealed != m_revealed) {
        m_revealed = revealed;
        emit revealedChanged();
    }
    if (answering != m_padActive) {
        m_padActive = answering;
        emit padActiveChanged();
    }
    // Called last, so this class's fields are already current when the base does its part.
    TrialScreenModel::refresh();
}
