#include "localnarrator.h"

#include "soundcueplayer.h"
#include "subject.h"

#include <QMetaObject>

const QString LocalNarrator::kPlayingStatus = QStringLiteral("正在播放科目解说");
const QString LocalNarrator::kTextStatus = QStringLiteral("科目说明见下方文字");

LocalNarrator::LocalNarrator(SoundCuePlayer& player, QObject* parent) : QObject(parent), m_player(player) {}

void LocalNarrator::narrate(const TaskPlugin& plugin)
{
    narrate(QString::fromStdString(plugin.id()), QString::fromStdString(plugin.brief()));
}

void LocalNarrator::narrate(const QString& subjectId, const QString& brief)
{
    setNarration(brief);
    const bool started = m_player.playVoice(QStringLiteral("vo-") + subjectId);
    setStatus(started ? kPlayingStatus : kTextStatus);
}

void LocalNarrator::narrateLater(const TaskPlugin& plugin)
{
    // Copies, not the plugin: the queued call must not depend on anything that may be gone by then.
    // With this object as the context, Qt drops the call when the narrator is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, id = QString::fromStdString(plugin.id()), brief = QString::fromStdString(plugin.brief())] {
            narrate(id, brief);
        },
        Qt::QueuedConnection);
}

void LocalNarrator::stop()
{
    m_player.stopVoice();
    setStatus(kTextStatus);
}

void LocalNarrator::setNarration(const QString& text)
{
    if (m_narration == text)
        return;
    m_narration = text;
    emit narrationChanged();
}

void LocalNarrator::setStatus(const QString& text)
{
    if (m_status == text)
        return;
    m_status = text;
    emit statusChanged();
}
