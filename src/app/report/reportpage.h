// The report page's model: the session's scorecard as the page's five sections, the archive card,
// and the two exports and three ways on that its buttons call.
#pragma once

#include "cards/archivecardmodel.h"
#include "report/referencelinelistmodel.h"
#include "report/reportlists.h"
#include "report/scorerowlistmodel.h"
#include "report/subjectlistmodel.h"
#include "root/pagemodel.h"

#include <QVariantMap>

class ReportArchive;

class ReportPage : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page table for its phase.")
    // False until the session has finished; the page shows the end state then.
    Q_PROPERTY(bool hasScorecard READ hasScorecard NOTIFY scorecardChanged)
    Q_PROPERTY(QString candidateId READ candidateId NOTIFY scorecardChanged)
    // Seconds since the reference date, as stored; 0 without a scorecard.
    Q_PROPERTY(double generatedAt READ generatedAt NOTIFY scorecardChanged)
    Q_PROPERTY(ScoreRowListModel* rows READ rows CONSTANT)
    Q_PROPERTY(ReferenceLineListModel* lines READ lines CONSTANT)
    Q_PROPERTY(SubjectListModel* subjects READ subjects CONSTANT)
    // "本机成绩单 · <candidate id>".
    Q_PROPERTY(QString kicker READ kicker NOTIFY scorecardChanged)
    // The verdict's summary sentence.
    Q_PROPERTY(QString summary READ summary NOTIFY scorecardChanged)
    Q_PROPERTY(GradeLegendListModel* legend READ legend CONSTANT)
    Q_PROPERTY(ReportSubjectListModel* subjectRows READ subjectRows CONSTANT)
    Q_PROPERTY(ReportDomainListModel* domainRows READ domainRows CONSTANT)
    Q_PROPERTY(ReportFootnoteListModel* footnotes READ footnotes CONSTANT)
    Q_PROPERTY(ArchiveCardModel* archive READ archive CONSTANT)
    // title, lead, the five section titles, honesty, legendNote, the five buttons' titles
    // (exportJSON, exportCSV, guardian, retest, privacy) and exportFailed, said beside an export's
    // button.
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
    // The latest press of that export's button wrote no file: its note shows until a press does.
    Q_PROPERTY(bool rawRecordFailed READ rawRecordFailed NOTIFY exportsChanged)
    Q_PROPERTY(bool transcriptFailed READ transcriptFailed NOTIFY exportsChanged)

public:
    ReportPage(AssessmentSession& session, ReportArchive& archive, QObject* parent = nullptr);

    bool hasScorecard() const { return m_session.scorecard().has_value(); }
    QString candidateId() const;
    double generatedAt() const;
    ScoreRowListModel* rows() { return &m_rows; }
    ReferenceLineListModel* lines() { return &m_lines; }
    SubjectListModel* subjects() { return &m_subjects; }
    QString kicker() const;
    QString summary() const;
    GradeLegendListModel* legend() { return &m_legend; }
    ReportSubjectListModel* subjectRows() { return &m_subjectRows; }
    ReportDomainListModel* domainRows() { return &m_domainRows; }
    ReportFootnoteListModel* footnotes() { return &m_footnotes; }
    ArchiveCardModel* archive() { return &m_archive; }
    QVariantMap texts() const;
    bool rawRecordFailed() const { return m_rawRecordFailed; }
    bool transcriptFailed() const { return m_transcriptFailed; }

    // A domain bar in a row rowWidth wide: its track, its fill and where the reference mark stands.
    Q_INVOKABLE double trackWidth(double rowWidth) const;
    Q_INVOKABLE double fillWidth(bool hasRatio, double ratio, double track) const;
    Q_INVOKABLE double referenceMarkX(double track) const;

    // "导出原始记录 JSON" and "导出成绩单 CSV": into the Documents folder, replacing earlier copies.
    // One that lands changes nothing on the page but its own failure note, if it had one.
    Q_INVOKABLE void exportRawRecord();
    Q_INVOKABLE void exportTranscript();
    Q_INVOKABLE void openGuardian();
    Q_INVOKABLE void openRetest();
    Q_INVOKABLE void openPrivacy();
    // The end state's "查看成绩单": the scorecard from the outcomes there are.
    Q_INVOKABLE void finish();

signals:
    void scorecardChanged();
    void exportsChanged();

private:
    // An export's outcome beside its button: told when it changes.
    void keepExportOutcome(bool& wasFailed, bool failed);

    ScoreRowListModel m_rows;
    ReferenceLineListModel m_lines;
    SubjectListModel m_subjects;
    GradeLegendListModel m_legend;
    ReportSubjectListModel m_subjectRows;
    ReportDomainListModel m_domainRows;
    ReportFootnoteListModel m_footnotes;
    ArchiveCardModel m_archive;
    bool m_rawRecordFailed = false;
    bool m_transcriptFailed = false;
};
