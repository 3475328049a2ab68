// The hero check-in panel, a second presentation of the check-in page: its texts from the session
// and the start it offers.
#pragma once

#include "assessmentsession.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class HeroPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the host that shows the panel, over its session.")
    Q_PROPERTY(int subjectCount READ subjectCount CONSTANT)
    Q_PROPERTY(QString countSentence READ countSentence CONSTANT)
    Q_PROPERTY(QString plateCount READ plateCount CONSTANT)
    Q_PROPERTY(QString candidateId READ candidateId CONSTANT)
    // The fixed texts by name: kicker, product, referenceNote, plateLabel, methodLabel,
    // methodValue, normLabel, normValue, start, pictureName, chip, plateKicker, plateFootnote,
    // legend.
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

public:
    explicit HeroPanelModel(AssessmentSession& session, QObject* parent = nullptr);

    int subjectCount() const;
    QString countSentence() const;
    QString plateCount() const;
    QString candidateId() const;
    QVariantMap texts() const;

    // "开始测评 →": consent, then the normal page state, as the check-in page starts.
    Q_INVOKABLE void startAssessment();

private:
    AssessmentSession& m_session;
};
