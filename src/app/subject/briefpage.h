// The brief page's model: the current subject with its reference line, the prep pane's demo and
// narration, and start, skip or, after the last subject, finish.
#pragma once

#include "root/pagemodel.h"
#include "root/rowlistmodel.h"
#include "subject/prepnarration.h"
#include "subject/subjectdemo.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class BriefPage : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page table for its phase.")
    // False when no subject is current: the page shows the end-of-battery panel.
    Q_PROPERTY(bool hasSubject READ hasSubject NOTIFY contentChanged)
    Q_PROPERTY(QString kicker READ kicker NOTIFY contentChanged)
    Q_PROPERTY(QString name READ name NOTIFY contentChanged)
    Q_PROPERTY(QString emblemAsset READ emblemAsset NOTIFY contentChanged)
    Q_PROPERTY(QString why READ why NOTIFY contentChanged)
    Q_PROPERTY(QString referenceLine READ referenceLine NOTIFY contentChanged)
    Q_PROPERTY(QString lineSource READ lineSource NOTIFY contentChanged)
    // The prep pane.
    Q_PROPERTY(QString brief READ brief NOTIFY contentChanged)
    Q_PROPERTY(QString instruction READ instruction NOTIFY contentChanged)
    // "cellGrid", "cellPair", "singleCell", "searchDemo" or "briefText".
    Q_PROPERTY(QString demoShape READ demoShape NOTIFY contentChanged)
    // label, lit: the cells of a grid, pair or single cell.
    Q_PROPERTY(QAbstractItemModel* demoCells READ demoCells CONSTANT)
    Q_PROPERTY(double pairSpacing READ pairSpacing NOTIFY contentChanged)
    // caption, glyphs ("solidSquare", "hollowSquare", "hollowCircle"): the search demo's steps.
    Q_PROPERTY(QAbstractItemModel* searchSteps READ searchSteps CONSTANT)
    Q_PROPERTY(QString narrationStatus READ narrationStatus NOTIFY narrationStatusChanged)

public:
    explicit BriefPage(AssessmentSession& session, QObject* parent = nullptr);
    ~BriefPage() override;

    bool hasSubject() const { return m_hasSubject; }
    QString kicker() const { return m_kicker; }
    QString name() const { return m_name; }
    QString emblemAsset() const { return m_emblemAsset; }
    QString why() const { return m_why; }
    QString referenceLine() const { return m_referenceLine; }
    QString lineSource() const { return m_lineSource; }
    QString brief() const { return m_brief; }
    QString instruction() const { return m_instruction; }
    QString demoShape() const { return m_demoShape; }
    QAbstractItemModel* demoCells() { return &m_cells; }
    double pairSpacing() const { return m_pairSpacing; }
    QAbstractItemModel* searchSteps() { return &m_steps; }
    QString narrationStatus() const { return m_narration.status(); }
    PrepNarration& narration() { return m_narration; }
    const RowListModel<SubjectDemo::Cell>& cells() const { return m_cells; }
    const RowListModel<SubjectDemo::SearchStep>& steps() const { return m_steps; }

    // "开始本项计时 →": the subject is measured.
    Q_INVOKABLE void start();
    // "跳过本项（记为未测）": the subject is stored as not measured.
    Q_INVOKABLE void skip();
    // The end panel's "查看成绩单": the scorecard is built and the report follows.
    Q_INVOKABLE void finish();
    // The prep pane came on screen, or left it.
    Q_INVOKABLE void paneShown();
    Q_INVOKABLE void paneHidden();

signals:
    void contentChanged();
    void narrationStatusChanged();

private:
    void refresh();
    void phaseChanged();

    PrepNarration m_narration;
    RowListModel<SubjectDemo::Cell> m_cells;
    RowListModel<SubjectDemo::SearchStep> m_steps;
    bool m_hasSubject = false;
    QString m_kicker;
    QString m_name;
    QString m_emblemAsset;
    QString m_why;
    QString m_referenceLine;
    QString m_lineSource;
    QString m_brief;
    QString m_instruction;
    QString m_demoShape;
    double m_pairSpacing = 0;
};
