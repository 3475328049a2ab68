// The consent page's model: the fixed notice, the actions of the page state, agree and decline.
#pragma once

#include "checkin/consenttexts.h"
#include "root/pagemodel.h"
#include "root/rowlistmodel.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ConsentPage : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page table for its phase.")
    // numeral, text.
    Q_PROPERTY(QAbstractItemModel* notice READ notice CONSTANT)
    // title, primary: the buttons below the notice, for act(row).
    Q_PROPERTY(QAbstractItemModel* actions READ actions CONSTANT)
    // Empty until the guardian declined.
    Q_PROPERTY(QString declinedNote READ declinedNote NOTIFY declinedNoteChanged)

public:
    explicit ConsentPage(AssessmentSession& session, QObject* parent = nullptr);

    QAbstractItemModel* notice() { return &m_notice; }
    QAbstractItemModel* actions() { return &m_actions; }
    QString declinedNote() const { return m_declinedNote; }

    // Consent through the session: the consent file is written and calibration follows.
    Q_INVOKABLE void agree();
    // No consent: the flag false, then the permission state; no file, the phase stays.
    Q_INVOKABLE void decline();
    // The action in that row of actions; a row that is not there does nothing.
    Q_INVOKABLE void act(int row);

signals:
    void declinedNoteChanged();

private:
    void refresh();

    RowListModel<ConsentTexts::NoticeItem> m_notice;
    RowListModel<ConsentTexts::Action> m_actions;
    QString m_declinedNote;
};
