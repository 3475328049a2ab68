// The model behind one flow page: made from the session each time its phase is entered, and
// dropped when the phase is left, so a page's own state always starts afresh. A page's model
// derives from it and takes the session (and whatever else its row in the page table hands it)
// in its constructor.
#pragma once

#include "assessmentsession.h"
#include "qtext.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <string_view>

class PageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page table for its phase.")
    // The phase the page was made for, by its case name ("checkIn" …).
    Q_PROPERTY(QString phase READ phaseName CONSTANT)
    // The header title of that phase ("签到" …).
    Q_PROPERTY(QString title READ title CONSTANT)

public:
    // For the session's phase at this moment.
    explicit PageModel(AssessmentSession& session, QObject* parent = nullptr);

    AssessmentSession& session() const { return m_session; }
    AssessmentSession::Phase phase() const { return m_phase; }
    QString phaseName() const;
    QString title() const;

protected:
    AssessmentSession& m_session;

private:
    const AssessmentSession::Phase m_phase;
};
