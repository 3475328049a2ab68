// The domain sidebar beside the content card: the session's subjects under their domains, each
// with its status, and the jump a row's tap asks the session for.
#pragma once

#include "assessmentsession.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

// One entry per domain header and per subject, in reading order: a domain's header, then its
// subjects.
class SidebarListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sidebar.")

public:
    enum Role {
        IsGroupRole = Qt::UserRole + 1,  // a domain header; every subject role is empty then
        DomainTitleRole,
        SubjectIdRole,
        NameRole,
        CurrentRole,
        StatusRole,             // "进行中", "待测", "已完成" or "未记全"
        HasValueRole,
        ValueRole,              // the display text of a usable outcome
        BackgroundColorRole,    // palette role, empty for none
        BackgroundOpacityRole,
        IdColorRole,            // palette role
        AccessibleNameRole,     // "选择科目 A1 …"
    };
    Q_ENUM(Role)

    explicit SidebarListModel(AssessmentSession& session, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The entry of the subject, or -1.
    int rowOf(const QString& subjectId) const;

private:
    // Outcomes, index and phase change what the subject entries say, never how many there are.
    void refresh();

    struct Entry {
        Domain domain;
        PluginPtr plugin;  // null for a domain header
    };
    AssessmentSession& m_session;
    std::vector<Entry> m_entries;
};

class DomainSidebarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app entry over its session.")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    // Stored outcomes over subjects, "0/18".
    Q_PROPERTY(QString headerCount READ headerCount NOTIFY headerCountChanged)
    Q_PROPERTY(SidebarListModel* entries READ entries CONSTANT)
    // The entry the list keeps in the middle: the current subject's, in every phase; -1 without one.
    Q_PROPERTY(int centredRow READ centredRow NOTIFY centredRowChanged)

public:
    explicit DomainSidebarModel(AssessmentSession& session, QObject* parent = nullptr);

    QString title() const;
    QString hint() const;
    QString headerCount() const;
    SidebarListModel* entries() { return &m_entries; }
    int centredRow() const;

    // A row's tap: the session's jump, which it ignores while a subject is running.
    Q_INVOKABLE void select(const QString& subjectId);

signals:
    void headerCountChanged();
    void centredRowChanged();

private:
    AssessmentSession& m_session;
    SidebarListModel m_entries;
};
