// The root view's routing: the page of the session's phase, made afresh from the page table on
// every change of phase.
#pragma once

#include "root/flowpages.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class PageRouter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app entry over its session.")
    // The model of the phase's page; never null.
    Q_PROPERTY(PageModel* page READ page NOTIFY pageChanged)
    // The QML file that draws it.
    Q_PROPERTY(QUrl view READ view NOTIFY pageChanged)

public:
    explicit PageRouter(PagePorts ports, QObject* parent = nullptr);
    ~PageRouter() override;

    PageModel* page() const { return m_page; }
    QUrl view() const { return m_view; }

signals:
    void pageChanged();

private:
    void phaseChanged();

    PagePorts m_ports;
    AssessmentSession::Phase m_phase;
    QPointer<PageModel> m_page;
    QUrl m_view;
};
