#include "dotselectmodel.h"

#include "modelfield.h"
#include "taskstage.h"

DotSelectModel::DotSelectModel(TrialPorts ports, GenericTrialView view, double tickInterval, DotSelectParams params,
                               QObject* parent)
    : TrialScreenModelOf(std::make_unique<DotSelectController>(std::move(ports), std::move(view), tickInterval, params),
                         QStringLiteral("DotSelectTrialView"), parent)
{
    refresh();
}

TrialScreenModel* DotSelectModel::make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent)
{
    const auto& dots = std::get<kind::DotSelect>(view.spec.kind);
    const DotSelectParams params{
        .count = std::max(0, dots.count), .targets = dots.targets, .seconds = dots.seconds, .boutCount = kBouts};
    return new DotSelectModel(std::move(ports), std::move(view), row.tickSeconds.value_or(0.0), params, parent);
}

QString DotSelectModel::confirmTitle()
{
    return QString::fromStdString(DotSelectController::confirmTitle());
}

QStringList DotSelectModel::dotNames() const
{
    QStringList names;
    for (int i = 1; i <= dotCount(); ++i)
        names.append(QString::fromStdString("点 " + std::to_string(i)));
    return names;
}

void DotSelectModel::setFieldSize(double width, double height)
{
    act([width, height](DotSelectController& screen) { screen.setField(width, height); });
}

void DotSelectModel::toggle(int i)
{
    act([i](DotSelectController& screen) { screen.toggle(i); });
}

void DotSelectModel::confirm(double eventMs)
{
    respond(eventMs, [](DotSelectController& screen, double t) { screen.confirm(t); });
}

void DotSelectModel::continueNow()
{
    act([](DotSelectController& screen) { screen.continueFromRest(); });
}

void DotSelectModel::refresh()
{
    const DotSelectController& c = controller();
    setRoundText(QString::fromStdString(c.roundText()));
    setElapsedText(QString::fromStdString(TaskStage::clockText(c.elapsed())));
    setResting(c.gap());
    setRestTitle(QString::fromStdString(DotSelectController::restTitle()));
    setNextRound(c.bout() + 1);

    QVariantList xs;
    QVariantList ys;
    QVariantList highlighted;
    QVariantList selected;
    const bool highlight = c.phase() == DotSelectController::Phase::highlight;
    for (const Dot& dot : c.dots()) {
        xs.append(dot.x);
        ys.append(dot.y);
        highlighted.append(highlight && dot.target);
        selected.append(dot.selected);
    }
    const int countBefore = dotCount();
    const bool x = updateField(m_dotX, xs);
    const bool y = updateField(m_dotY, ys);
    if (dotCount() != countBefore)
        emit dotCountChanged();
    if (x || y)
        emit dotsMoved();
    if (updateField(m_highlighted, highlighted))
        emit dotHighlightedChanged();
    if (updateField(m_selected, selected))
        emit dotSelectedChanged();
    if (updateField(m_confirming, c.confirming()))
        emit confirmingChanged();
    TrialScreenModel::refresh();
}
