// The result page's model: the session's last outcome, which follows the session.
#pragma once

#include "pagemodel.h"

#include <QStringList>

#include <optional>

class ResultPage : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page table for its phase.")
    // False before any subject has finished, and after a retest or an erase; every other value is
    // then empty or 0.
    Q_PROPERTY(bool hasOutcome READ hasOutcome NOTIFY outcomeChanged)
    Q_PROPERTY(QString subjectId READ subjectId NOTIFY outcomeChanged)
    Q_PROPERTY(bool hasRaw READ hasRaw NOTIFY outcomeChanged)
    // NaN without a raw value.
    Q_PROPERTY(double raw READ raw NOTIFY outcomeChanged)
    Q_PROPERTY(QString unit READ unit NOTIFY outcomeChanged)
    Q_PROPERTY(QString display READ display NOTIFY outcomeChanged)
    Q_PROPERTY(QString detail READ detail NOTIFY outcomeChanged)
    Q_PROPERTY(bool usable READ usable NOTIFY outcomeChanged)
    Q_PROPERTY(QStringList reasons READ reasons NOTIFY outcomeChanged)
    Q_PROPERTY(int validRounds READ validRounds NOTIFY outcomeChanged)
    Q_PROPERTY(int totalRounds READ totalRounds NOTIFY outcomeChanged)
    Q_PROPERTY(QString note READ note NOTIFY outcomeChanged)

public:
    explicit ResultPage(AssessmentSession& session, QObject* parent = nullptr);

    bool hasOutcome() const { return m_session.lastOutcome().has_value(); }
    QString subjectId() const;
    bool hasRaw() const;
    double raw() const;
    QString unit() const;
    QString display() const;
    QString detail() const;
    bool usable() const;
    QStringList reasons() const;
    int validRounds() const;
    int totalRounds() const;
    QString note() const;

signals:
    void outcomeChanged();

private:
    const std::optional<SubjectOutcome>& outcome() const { return m_session.lastOutcome(); }
};
