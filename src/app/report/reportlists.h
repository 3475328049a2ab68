// The report page's lists, each a typed list model over the session's scorecard: the subject
// rows, the domain rows, the evidence footnotes, and the fixed colour legend.
#pragma once

#include "assessmentsession.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

// Rows of ready-made values, one QVariant per role; the subclasses say what the roles are and
// fill the rows.
class ReportListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

protected:
    // Replaces every row; values are in role order from Qt::UserRole + 1.
    void reset(std::vector<std::vector<QVariant>> rows);

private:
    std::vector<std::vector<QVariant>> m_rows;
};

class ReportSubjectListModel : public ReportListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the report page.")

public:
    enum Role {
        SubjectIdRole = Qt::UserRole + 1,
        NameRole,
        HasRawRole,
        RawRole,            // for the grade chip: undefined without a judged value
        JudgementRole,      // "达成", "未达成" or "未测"
        JudgementColorRole, // palette role: "ok", "warn" or "ink3"
        MeasuredRole,       // "实测 250.0 ms"
        ReferenceRole,      // "参考线 300 ms"
        NoteRole,           // "VIS · …"
        NotCountedRole,     // "本项未记全，不计入综合评定。" or empty
        HasBarRole,
        BarColorRole,       // "#RRGGBB"; empty without a bar
    };
    Q_ENUM(Role)

    explicit ReportSubjectListModel(AssessmentSession& session, QObject* parent = nullptr);
    QHash<int, QByteArray> roleNames() const override;

private:
    void take();

    AssessmentSession& m_session;
};

class ReportDomainListModel : public ReportListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the report page.")

public:
    enum Role {
        CodeRole = Qt::UserRole + 1,
        HasRatioRole,
        RatioRole,          // 0 without a ratio
        FillColorRole,      // palette role: "ok", "warn" or "ink3"
        RatioTextRole,      // "85%" or "未测"
        AccessibleNameRole, // "… 相对参考线 85%" or "… 相对参考线 未测"
    };
    Q_ENUM(Role)

    explicit ReportDomainListModel(AssessmentSession& session, QObject* parent = nullptr);
    QHash<int, QByteArray> roleNames() const override;

private:
    void take();

    AssessmentSession& m_session;
};

class ReportFootnoteListModel : public ReportListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the report page.")

public:
    enum Role {
        SubjectIdRole = Qt::UserRole + 1,
        SourceLabelRole,
        WhyRole,
    };
    Q_ENUM(Role)

    // Every subject of the session, whatever its outcome.
    explicit ReportFootnoteListModel(const AssessmentSession& session, QObject* parent = nullptr);
    QHash<int, QByteArray> roleNames() const override;
};

class GradeLegendListModel : public ReportListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the report page.")

public:
    enum Role {
        BadgeRole = Qt::UserRole + 1,  // bundle image
        LabelRole,
        LabelColorRole,                // "#RRGGBB"; empty for the palette's ink
    };
    Q_ENUM(Role)

    explicit GradeLegendListModel(QObject* parent = nullptr);
    QHash<int, QByteArray> roleNames() const override;
};
