// The brief page's model: the session's current subject, which follows the session's index.
#pragma once

#include "pagemodel.h"

class BriefPage : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page table for its phase.")
    // False when the index points at no subject; every other value is then empty or 0.
    Q_PROPERTY(bool hasSubject READ hasSubject NOTIFY subjectChanged)
    Q_PROPERTY(QString subjectId READ subjectId NOTIFY subjectChanged)
    // The domain's code ("VIS" …) and title.
    Q_PROPERTY(QString domain READ domain NOTIFY subjectChanged)
    Q_PROPERTY(QString domainTitle READ domainTitle NOTIFY subjectChanged)
    Q_PROPERTY(QString name READ name NOTIFY subjectChanged)
    Q_PROPERTY(QString unit READ unit NOTIFY subjectChanged)
    Q_PROPERTY(double reference READ reference NOTIFY subjectChanged)
    // "lowerBetter" or "higherBetter".
    Q_PROPERTY(QString direction READ direction NOTIFY subjectChanged)
    Q_PROPERTY(QString brief READ brief NOTIFY subjectChanged)
    Q_PROPERTY(QString why READ why NOTIFY subjectChanged)
    Q_PROPERTY(bool simplified READ simplified NOTIFY subjectChanged)

public:
    explicit BriefPage(AssessmentSession& session, QObject* parent = nullptr);

    bool hasSubject() const { return m_plugin != nullptr; }
    QString subjectId() const;
    QString domain() const;
    QString domainTitle() const;
    QString name() const;
    QString unit() const;
    double reference() const;
    QString direction() const;
    QString brief() const;
    QString why() const;
    bool simplified() const;

signals:
    void subjectChanged();

private:
    void indexChanged();

    PluginPtr m_plugin;
};
