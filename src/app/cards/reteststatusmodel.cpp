/*
 * Turns the pairing's snapshot into the card's texts. Nothing is cached here: the getters for
 * changing texts read the pairing's current snapshot, and its change signal is passed on so that
 * bindings read them again. Showing the card queues a refresh, which asks the pairing to rescan.
 */
#include "cards/reteststatusmodel.h"

#include <QQmlEngine>

RetestStatusModel::RetestStatusModel(RetestPairing& pairing, QObject* parent)
    : QObject(parent), m_pairing(&pairing)
{
    // Signal to signal: the pairing's change is re-emitted as this model's own, with no slot
    // between.
    connect(&pairing, &RetestPairing::snapshotChanged, this, &RetestStatusModel::snapshotChanged);
}

void RetestStatusModel::registerSingleton(RetestPairing& pairing)
{
    // The lambda keeps a reference to the pairing and runs when an engine first needs the
    // singleton, which is why the pairing has to outlive the engines. The engine takes ownership
    // of the model returned, so it is made without a parent.
    qmlRegisterSingletonType<RetestStatusModel>("Pinewick.App", 1, 0, "RetestStatus",
                                                [&pairing](QQmlEngine*, QJSEngine*) -> QObject* {
                                                    return new RetestStatusModel(pairing);
                                                });
}

std::string RetestStatusModel::recordsValue(const RetestPairing::Snapshot& s)
{
    // Three runs with 54 summary rows give "3 场 / 54 条科目汇总".
    return std::to_string(s.runMetaCount) + " 场 / " + std::to_string(s.summaryRowCount) + " 条科目汇总";
}

std::string RetestStatusModel::bannerText(RetestPairing::State state)
{
    using State = RetestPairing::State;
    // There is no default case, so a compiler can warn when a new state has no text; the empty
    // return below serves only a value outside the listed states.
    switch (state) {
    case State::noData:
    case State::noValidPair:
        return "常模尚未建立（n=0）；重测稳定性指标未测定，不提供分位或进步判定。";
    case State::insufficientSample:
        return "候选人数不足，ICC / SEM / MDC 未测定；单人两场差值不作为进步或退步依据。";
    case State::ok:
        return "常模尚未建立（n=0）；稳定性结论由独立复算工具出具，本界面只报配对状态。";
    }
    return {};
}

const RetestPairing::Snapshot& RetestStatusModel::snapshot() const
{
    // A pairing gone before its card shows the empty snapshot.
    static const RetestPairing::Snapshot empty;
    // The result is a reference, so the fallback has to be static to outlive the call.
    return m_pairing ? m_pairing->snapshot() : empty;
}

QString RetestStatusModel::state() const
{
    return QString::fromUtf8(RetestPairing::stateRaw(snapshot().state).data());
}

QString RetestStatusModel::recordsLabel() const
{
    return QStringLiteral("原始采集记录");
}

QString RetestStatusModel::recordsValue() const
{
    return QString::fromStdString(recordsValue(snapshot()));
}

QStringList RetestStatusModel::statusLines() const
{
    QStringList lines;
    for (const std::string& line : RetestPairing::statusLines(snapshot()))
        lines.append(QString::fromStdString(line));
    return lines;
}

QString RetestStatusModel::bannerText() const
{
    return QString::fromStdString(bannerText(snapshot().state));
}

void RetestStatusModel::shown()
{
    m_refreshOnShow.request();
}

void RetestStatusModel::refresh()
{
    if (m_pairing)
        m_pairing->refresh();
}
