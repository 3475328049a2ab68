// The event-bus subscribers of the other subsystems, which the root view installs whenever it is shown.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class ErasureSideEffect;
class FeedbackSideEffect;
class RawCapture;
class ReportArchive;
class RetestPairing;

class SideEffects : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app entry over its services.")

public:
    struct Subscribers {
        ErasureSideEffect& erasure;
        ReportArchive& reports;
        RawCapture& capture;
        RetestPairing& pairing;
        FeedbackSideEffect& feedback;
    };

    explicit SideEffects(Subscribers subscribers, QObject* parent = nullptr);

    // Each registers at most once, in this order: the erasure side effect, the report archive, raw
    // capture, retest pairing, then the sound feedback with its per-trial hook. Holds no reference
    // to the view.
    Q_INVOKABLE void installAll();

private:
    Subscribers m_subscribers;
};
