// The rows of the session's scorecard, one per subject in the scorecard's order; none while the
// session has no scorecard.
#pragma once

#include "assessmentsession.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

class ScoreRowListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page that shows the scorecard.")

public:
    enum Role {
        SubjectIdRole = Qt::UserRole + 1,
        DomainRole,  // the domain's code ("VIS" …)
        NameRole,
        HasRawRole,
        RawRole,  // undefined without a raw value
        UnitRole,
        HasVarianceRole,
        VarianceRole,  // undefined without a variance
        UsableRole,
        ReasonsRole,  // the validity's reasons, a list of texts
        ValidRoundsRole,
        TotalRoundsRole,
        NoteRole,
    };
    Q_ENUM(Role)

    explicit ScoreRowListModel(AssessmentSession& session, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void takeScorecard();

    AssessmentSession& m_session;
    std::vector<RawScoreRow> m_rows;
};
