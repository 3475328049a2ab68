// The voice-over of a subject's prep pane: one narrator for as long as the pane is on screen,
// a narration when the pane comes up and again for each new subject, silence once it is gone.
#pragma once

#include "localnarrator.h"
#include "scheduler.h"
#include "subject.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>

class SoundCuePlayer;

class PrepNarration : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)

public:
    // Without a player nothing plays and the status keeps telling the reader to read.
    PrepNarration(Scheduler& scheduler, SoundCuePlayer* player, QObject* parent = nullptr);
    ~PrepNarration() override;

    // The pane came on screen with this subject: the narration starts once the caller has
    // returned (after the view update that showed the pane). The narrator is made the first time.
    void show(const TaskPlugin& plugin);
    // The pane now shows this subject. While on screen, another id narrates again; the same id
    // does nothing.
    void setSubject(const TaskPlugin& plugin);
    // The pane left the screen: the voice-over stops and a narration still waiting never starts.
    void hide();

    bool shown() const { return m_shown; }
    // The one narrator of the pane; null before the pane was first shown or without a player.
    LocalNarrator* narrator() const { return m_narrator.get(); }
    // The id of the subject the pane narrates.
    const std::string& subjectId() const { return m_id; }
    QString status() const;
    // True while a narration is queued and not yet started.
    bool pending() const { return m_pending.pending(); }

signals:
    void statusChanged();

private:
    void queue();
    void narrateNow(const std::string& id);

    Scheduler& m_scheduler;
    SoundCuePlayer* m_player;
    std::unique_ptr<LocalNarrator> m_narrator;
    bool m_shown = false;
    std::string m_id;
    std::string m_brief;
    ScheduledWork m_pending;
};
