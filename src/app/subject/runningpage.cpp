/*
 * Keeps one trial screen alive for as long as the session is in its running phase. Entering the
 * phase builds the view from the current plugin and wires its finish to the session, which may in
 * turn change the phase and drop the screen.
 */
#include "subject/runningpage.h"

#include "assessmentsession.h"
#include "trialscreenmodel.h"
#include "trialscreens.h"
#include "weakly.h"

RunningPage::RunningPage(AssessmentSession& session, TrialPorts ports, QObject* parent)
    : PageModel(session, parent), m_ports(ports)
{
    connect(&session, &AssessmentSession::phaseChanged, this, &RunningPage::phaseChanged);
    phaseChanged();
}

RunningPage::~RunningPage()
{
    // Deleted at once, while the page's own members still exist, instead of later by QObject's
    // child cleanup.
    delete m_screen.data();
}

void RunningPage::endSession()
{
    m_session.finish();
}

void RunningPage::phaseChanged()
{
    const bool running = m_session.phase() == AssessmentSession::Phase::running;
    // Only crossing the running boundary counts, so a repeated signal neither rebuilds nor drops a
    // screen in use.
    if (running == m_running)
        return;
    m_running = running;
    dropScreen();
    if (running) {
        if (const PluginPtr plugin = m_session.currentPlugin()) {
            QPointer<AssessmentSession> session(&m_session);
            GenericTrialView view = plugin->makeView(
                m_session.context(),
                weakly(session, [](AssessmentSession& s, const SubjectOutcome& outcome,
                                   const std::vector<TaskResult>& trials) { s.handleSubjectFinish(outcome, trials); }));
            m_screen = makeTrialScreen(std::move(view), m_ports, this);
        }
    }
    emit screenChanged();
}

void RunningPage::dropScreen()
{
    // Later, not now: the screen may be the one whose finish moved the phase.
    if (m_screen)
        m_screen->deleteLater();
    m_screen = nullptr;
}
