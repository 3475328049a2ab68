#include "subject/prepnarration.h"

#include "soundcueplayer.h"
#include "weakly.h"

#include <QPointer>

PrepNarration::PrepNarration(Scheduler& scheduler, SoundCuePlayer* player, QObject* parent)
    : QObject(parent), m_scheduler(scheduler), m_player(player)
{
}

PrepNarration::~PrepNarration()
{
    hide();
}

void PrepNarration::show(const TaskPlugin& plugin)
{
    if (!m_narrator && m_player) {
        m_narrator = std::make_unique<LocalNarrator>(*m_player);
        connect(m_narrator.get(), &LocalNarrator::statusChanged, this, &PrepNarration::statusChanged);
    }
    m_shown = true;
    m_id = plugin.id();
    m_brief = plugin.brief();
    queue();
}

void PrepNarration::setSubject(const TaskPlugin& plugin)
{
    if (plugin.id() == m_id)
        return;
    m_id = plugin.id();
    m_brief = plugin.brief();
    if (m_shown)
        queue();
}

void PrepNarration::hide()
{
    m_pending.cancel();
    if (!m_shown)
        return;
    m_shown = false;
    if (m_narrator)
        m_narrator->stop();
}

QString PrepNarration::status() const
{
    return m_narrator ? m_narrator->status() : LocalNarrator::kTextStatus;
}

void PrepNarration::queue()
{
    // A newer narration replaces the waiting one.
    m_pending = m_scheduler.schedule(
        0, weakly(QPointer<PrepNarration>(this), [id = m_id](PrepNarration& self) { self.narrateNow(id); }));
}

void PrepNarration::narrateNow(const std::string& id)
{
    // The pane may have gone, or moved on to another subject, since the narration was queued:
    // a voice-over started then would play over the measurement.
    if (!m_shown || id != m_id || !m_narrator)
        return;
    m_narrator->narrate(QString::fromStdString(m_id), QString::fromStdString(m_brief));
}
