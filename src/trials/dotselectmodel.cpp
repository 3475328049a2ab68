/*
 * Turns the controller's dots into parallel lists for QML, all in the on-screen order held in
 * m_order. refresh() sorts first, fills the lists from that order and signals only what changed.
 * Taps go the other way: toggle() turns a place in the lists back into the controller's index
 * through the same m_order, so lists and order must change together.
 */
#include "dotselectmodel.h"

#include "modelfield.h"
#include "taskstage.h"

#include <algorithm>
#include <numeric>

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
    // Filled before view is moved from below, because dots refers to data inside it.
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
    if (i < 0 || i >= static_cast<int>(m_order.size()))
        return;
    // Looked up before act() and captured by value, so a later sort cannot change which dot is
    // meant.
    act([dot = m_order[static_cast<size_t>(i)]](DotSelectController& screen) { screen.toggle(dot); });
}

void DotSelectModel::confirm(double eventMs)
{
    respond(eventMs, [](DotSelectController& screen, double t) { screen.confirm(t); });
}

void DotSelectModel::sortDots()
{
    const DotSelectController& c = controller();
    const std::vector<Dot>& dots = c.dots();
    // A new bout can have as many dots as the last, so the size alone would not reveal it.
    // Starting again from 0, 1, 2 … keeps the old bout's order from deciding ties.
    if (m_order.size() != dots.size() || m_orderBout != c.bout()) {
        m_order.resize(dots.size());
        std::iota(m_order.begin(), m_order.end(), 0);
        m_orderBout = c.bout();
    }
    // Stable: dots on the very same spot keep the order they had, which came from their places
    // too.
    std::stable_sort(m_order.begin(), m_order.end(), [&dots](int a, int b) {
        const Dot& p = dots[static_cast<size_t>(a)];
        const Dot& q = dots[static_cast<size_t>(b)];
        // Height decides first: (10, 20) comes before (50, 20), and both come before (5, 21).
        return p.y < q.y || (p.y == q.y && p.x < q.x);
    });
}

void DotSelectModel::refresh()
{
    const DotSelectController& c = controller();
    setRoundText(QString::fromStdString(c.roundText()));
    setElapsedText(QString::fromStdString(TaskStage::clockText(c.elapsed())));

    QVariantList xs;
    QVariantList ys;
    QVariantList highlighted;
    QVariantList selected;
    const bool highlight = c.phase() == DotSelectController::Phase::highlight;
    sortDots();
    for (int i : m_order) {
        const Dot& dot = c.dots()[static_cast<size_t>(i)];
        xs.append(dot.x);
        ys.append(dot.y);
        highlighted.append(highlight && dot.target);
        selected.append(dot.selected);
    }
    // dotCount() reads the size of m_dotX, so the old count has to be taken before that list is
    // updated.
    const int countBefore = dotCount();
    const bool x = updateField(m_dotX, xs);
    // Kept apart from the x update: joined in one || expression, a change in x would skip the y
    // list.
    const bool y = updateField(m_dotY, ys);
    if (dotCount() != countBefore)
        emit dotCountChanged();
    if (x || y)
        emit dotsMoved();
    if (updateField(m_highlighted, highlighted))
        emit dotHighlightedChanged();
    // A new sort can change this list, and the highlights, without any tap, since the values move
    // with their dots.
    if (updateField(m_selected, selected))
        emit dotSelectedChanged();
    if (updateField(m_confirming, c.confirming()))
        emit confirmingChanged();
    TrialScreenModel::refresh();
}
