// Every subject of the session in running order, with the outcome it has so far: the list the
// pages and the sidebar show the subjects by.
#pragma once

#include "assessmentsession.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class SubjectListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page that lists the subjects.")

public:
    enum Role {
        SubjectIdRole = Qt::UserRole + 1,
        DomainRole,        // the domain's code ("VIS" …)
        DomainTitleRole,   // the domain's title
        NameRole,
        UnitRole,
        ReferenceRole,
        DirectionRole,     // "lowerBetter" or "higherBetter"
        BriefRole,
        WhyRole,
        SimplifiedRole,
        FinishedRole,        // the session holds an outcome for the subject
        UsableRole,          // that outcome is usable; false without one
        OutcomeDisplayRole,  // that outcome's display text; empty without one
    };
    Q_ENUM(Role)

    explicit SubjectListModel(AssessmentSession& session, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    // The outcome columns of every row follow the session's outcomes.
    void takeOutcomes();

    AssessmentSession& m_session;
    std::vector<std::optional<SubjectOutcome>> m_outcomes;  // by row
};
