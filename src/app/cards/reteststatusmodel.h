// The retest status card's view model: the pairing's snapshot as the card's texts.
#pragma once

#include "queuedonce.h"
#include "retestpairing.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <string>

// `RetestStatus` in QML, over the app's pairing.
class RetestStatusModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("RetestStatus is the card's model over the app's pairing.")
    // "NO_DATA", "NO_VALID_PAIR", "INSUFFICIENT_SAMPLE" or "OK".
    Q_PROPERTY(QString state READ state NOTIFY snapshotChanged)
    Q_PROPERTY(QString recordsLabel READ recordsLabel CONSTANT)
    Q_PROPERTY(QString recordsValue READ recordsValue NOTIFY snapshotChanged)
    Q_PROPERTY(QStringList statusLines READ statusLines NOTIFY snapshotChanged)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY snapshotChanged)

public:
    explicit RetestStatusModel(RetestPairing& pairing, QObject* parent = nullptr);

    // Makes `RetestStatus` in Pinewick.App: each engine gets its own model over this pairing,
    // which must outlive every engine. Once per process, before an engine loads the card.
    static void registerSingleton(RetestPairing& pairing);

    // "<runs> 场 / <summary rows> 条科目汇总".
    static std::string recordsValue(const RetestPairing::Snapshot&);
    // The honesty banner under the status lines.
    static std::string bannerText(RetestPairing::State);

    QString state() const;
    QString recordsLabel() const;
    QString recordsValue() const;
    QStringList statusLines() const;
    QString bannerText() const;

    // The card was shown: rescans the capture folder once the event loop is back, never inside the
    // layout pass that showed it, where the lines it changes may be being measured. Shown again
    // before then, it rescans once.
    Q_INVOKABLE void shown();
    // Rescans the capture folder now.
    void refresh();

signals:
    void snapshotChanged();

private:
    const RetestPairing::Snapshot& snapshot() const;

    QPointer<RetestPairing> m_pairing;
    QueuedOnce m_refreshOnShow{this, [this] { refresh(); }};
};
