// The report page's model: the session's scorecard as lists of rows and reference lines, and every
// subject with its outcome for the footnotes.
#pragma once

#include "pagemodel.h"
#include "referencelinelistmodel.h"
#include "scorerowlistmodel.h"
#include "subjectlistmodel.h"

class ReportPage : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page table for its phase.")
    // False until the session has finished; the lists are empty then.
    Q_PROPERTY(bool hasScorecard READ hasScorecard NOTIFY scorecardChanged)
    Q_PROPERTY(QString candidateId READ candidateId NOTIFY scorecardChanged)
    // Seconds since the reference date, as stored; 0 without a scorecard.
    Q_PROPERTY(double generatedAt READ generatedAt NOTIFY scorecardChanged)
    Q_PROPERTY(ScoreRowListModel* rows READ rows CONSTANT)
    Q_PROPERTY(ReferenceLineListModel* lines READ lines CONSTANT)
    Q_PROPERTY(SubjectListModel* subjects READ subjects CONSTANT)

public:
    explicit ReportPage(AssessmentSession& session, QObject* parent = nullptr);

    bool hasScorecard() const { return m_session.scorecard().has_value(); }
    QString candidateId() const;
    double generatedAt() const;
    ScoreRowListModel* rows() { return &m_rows; }
    ReferenceLineListModel* lines() { return &m_lines; }
    SubjectListModel* subjects() { return &m_subjects; }

signals:
    void scorecardChanged();

private:
    ScoreRowListModel m_rows;
    ReferenceLineListModel m_lines;
    SubjectListModel m_subjects;
};
