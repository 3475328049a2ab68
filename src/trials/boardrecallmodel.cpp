/*
 * Puts the recall board on the screen: toggle() and confirm() forward input to the controller, and
 * refresh() rebuilds the instruction, the lit flags and the recall flag from its state. A signal
 * goes out only where updateField() reports a change.
 */
#include "boardrecallmodel.h"

#include "modelfield.h"
#include "taskstage.h"

BoardRecallModel::BoardRecallModel(TrialPorts ports, GenericTrialView view, double tickInterval,
                                   BoardRecallParams params, QObject* parent)
    : TrialScreenModelOf(std::make_unique<BoardRecallController>(std::move(ports), std::move(view), tickInterval,
                                                                 params),
                         QStringLiteral("BoardRecallTrialView"), parent)
{
    refresh();
}

TrialScreenModel* BoardRecallModel::make(const ScreenRow& row, GenericTrialView view, TrialPorts ports,
                                         QObject* parent)
{
    const auto& board = std::get<kind::Board>(view.spec.kind);
    // Passed on as they are; the controller raises cells and rounds to at least 1, and cellCount()
    // reads its corrected value.
    const BoardRecallParams params{.cells = board.cells, .marks = board.marks, .rounds = board.rounds};
    return new BoardRecallModel(std::move(ports), std::move(view), row.tickSeconds.value_or(0.0), params, parent);
}

QString BoardRecallModel::confirmTitle()
{
    return QString::fromStdString(BoardRecallController::confirmTitle());
}

void BoardRecallModel::toggle(int cell)
{
    // A pick carries no time, as only the confirm is stamped.
    act([cell](BoardRecallController& screen) { screen.toggleCell(cell); });
}

void BoardRecallModel::confirm(double eventMs)
{
    respond(eventMs, [](BoardRecallController& screen, double t) { screen.confirmBoard(t); });
}

QStringList BoardRecallModel::cellNames() const
{
    QStringList names;
    // Names count from 1 while cells count from 0, so cell 0 is called "格 1".
    for (int i = 1; i <= cellCount(); ++i)
        names.append(QString::fromStdString("格 " + std::to_string(i)));
    return names;
}

void BoardRecallModel::refresh()
{
    const BoardRecallController& c = controller();
    setRoundText(QString::fromStdString(c.roundText()));
    setElapsedText(QString::fromStdString(TaskStage::clockText(c.elapsed())));

    if (updateField(m_instruction, QString::fromStdString(c.instruction())))
        emit instructionChanged();
    // The list is compared as a whole, so however many cells change, the board gets one
    // litChanged.
    QVariantList lit;
    for (int i = 0; i < c.params().cells; ++i)
        lit.append(c.isLit(i));
    if (updateField(m_lit, lit))
        emit litChanged();
    // False during the show and the rest alike, which keeps the confirm button away outside
    // recall.
    if (updateField(m_recalling, c.phase() == BoardRecallController::Phase::recall))
        emit recallingChanged();
    TrialScreenModel::refresh();
}
