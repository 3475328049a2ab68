// The guardian view's model: the completed-subject count and the candidate number of the session's
// scorecard, nothing of the subjects' values.
#pragma once

#include "root/pagemodel.h"

#include <QVariantMap>

class GuardianPage : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page table for its phase.")
    // False without a scorecard: the two readouts are left out.
    Q_PROPERTY(bool hasScorecard READ hasScorecard NOTIFY scorecardChanged)
    // "16 / 18"; empty without a scorecard.
    Q_PROPERTY(QString completionText READ completionText NOTIFY scorecardChanged)
    Q_PROPERTY(QString candidateId READ candidateId NOTIFY scorecardChanged)
    // kicker, title, completedLabel, candidateLabel, note, back.
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

public:
    explicit GuardianPage(AssessmentSession& session, QObject* parent = nullptr);

    bool hasScorecard() const { return m_session.scorecard().has_value(); }
    QString completionText() const;
    QString candidateId() const;
    QVariantMap texts() const;

    // "返回成绩单".
    Q_INVOKABLE void backToReport();

signals:
    void scorecardChanged();
};
