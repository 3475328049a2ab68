// The running page's model: the current subject's screen, made once each time the session enters
// the running phase, with its finish handed straight to the session.
#pragma once

#include "root/pagemodel.h"
#include "trialports.h"
#include "trialscreenmodel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class RunningPage : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page table for its phase.")
    // The current subject's screen; null without a current subject or outside the running phase.
    Q_PROPERTY(TrialScreenModel* screen READ screen NOTIFY screenChanged)

public:
    RunningPage(AssessmentSession& session, TrialPorts ports, QObject* parent = nullptr);
    ~RunningPage() override;

    TrialScreenModel* screen() const { return m_screen; }

    // The end page state's button: finishes the assessment.
    Q_INVOKABLE void endSession();

signals:
    void screenChanged();

private:
    // Follows the phase: a new screen on entering running, none after leaving it.
    void phaseChanged();
    void dropScreen();

    TrialPorts m_ports;
    bool m_running = false;
    QPointer<TrialScreenModel> m_screen;
};
