// The reference lines of the session's scorecard, in the scorecard's order; none while the session
// has no scorecard.
#pragma once

#include "assessmentsession.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

class ReferenceLineListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page that shows the scorecard.")

public:
    enum Role {
        SubjectIdRole = Qt::UserRole + 1,
        ValueRole,
        UnitRole,
        SourceRole,  // the source's raw value ("L1 …")
        IsHypothesisRole,
    };
    Q_ENUM(Role)

    explicit ReferenceLineListModel(AssessmentSession& session, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void takeScorecard();

    AssessmentSession& m_session;
    std::vector<ReferenceLine> m_lines;
};
