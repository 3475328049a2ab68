// The check-in page's model: the candidate number, the subject count, the grade-sheet flag and
// the start that leads to consent.
#pragma once

#include "root/pagemodel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class CheckInPage : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page table for its phase.")
    Q_PROPERTY(QString candidateId READ candidateId CONSTANT)
    Q_PROPERTY(QString subjectCountSentence READ subjectCountSentence CONSTANT)
    // True while the grade-line sheet is presented.
    Q_PROPERTY(bool showingGradeSheet READ showingGradeSheet WRITE setShowingGradeSheet NOTIFY showingGradeSheetChanged)

public:
    explicit CheckInPage(AssessmentSession& session, QObject* parent = nullptr);

    QString candidateId() const;
    QString subjectCountSentence() const;
    bool showingGradeSheet() const { return m_showingGradeSheet; }
    void setShowingGradeSheet(bool showing);

    // Phase consent, then page state normal; nothing is written and nothing published.
    Q_INVOKABLE void start();

signals:
    void showingGradeSheetChanged();

private:
    bool m_showingGradeSheet = false;
};
