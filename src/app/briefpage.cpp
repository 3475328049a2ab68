/*
 * Holds the plugin of the session's current subject and answers the page's properties from it. The
 * constructor takes the plugin current at that moment, then listens to the session's index; a
 * changed plugin replaces the held one and subjectChanged makes the bindings read again. With no
 * plugin held, the texts are empty, the reference is 0 and simplified is false.
 */
#include "briefpage.h"

BriefPage::BriefPage(AssessmentSession& session, QObject* parent)
    : PageModel(session, parent), m_plugin(session.currentPlugin())
{
    connect(&session, &AssessmentSession::indexChanged, this, &BriefPage::indexChanged);
}

void BriefPage::indexChanged()
{
    PluginPtr plugin = m_session.currentPlugin();
    // An index change that leaves the same plugin current, or still none, emits nothing.
    if (plugin == m_plugin)
        return;
    m_plugin = std::move(plugin);
    emit subjectChanged();
}

QString BriefPage::subjectId() const { return m_plugin ? QString::fromStdString(m_plugin->id()) : QString(); }
QString BriefPage::domain() const { return m_plugin ? qtext(domainCode(m_plugin->domain())) : QString(); }
// The leading :: reaches the free function; without it the name would find this getter, which
// takes no argument.
QString BriefPage::domainTitle() const { return m_plugin ? qtext(::domainTitle(m_plugin->domain())) : QString(); }
QString BriefPage::name() const { return m_plugin ? QString::fromStdString(m_plugin->name()) : QString(); }
QString BriefPage::unit() const { return m_plugin ? QString::fromStdString(m_plugin->unit()) : QString(); }
double BriefPage::reference() const { return m_plugin ? m_plugin->reference() : 0; }
QString BriefPage::direction() const { return m_plugin ? qtext(scoreDirectionRaw(m_plugin->direction())) : QString(); }
QString BriefPage::brief() const { return m_plugin ? QString::fromStdString(m_plugin->brief()) : QString(); }
QString BriefPage::why() const { return m_plugin ? QString::fromStdString(m_plugin->why()) : QString(); }
bool BriefPage::simplified() const { return m_plugin && m_plugin->simplified(); }
