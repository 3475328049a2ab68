// Presents a subject on its brief pane: publishes its brief text and plays its voice-over, if any.
#pragma once

#include <QObject>
#include <QString>

class SoundCuePlayer;
class TaskPlugin;

class LocalNarrator : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString narration READ narration NOTIFY narrationChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)

public:
    static const QString kPlayingStatus;  // "正在播放科目解说"
    static const QString kTextStatus;     // "科目说明见下方文字"

    explicit LocalNarrator(SoundCuePlayer& player, QObject* parent = nullptr);

    QString narration() const { return m_narration; }
    QString status() const { return m_status; }

    // Publishes the brief and plays "vo-" + id; the status tells whether a voice-over started.
    // Not told when the recording ends: the status stays until the next narration or stop().
    void narrate(const TaskPlugin& plugin);
    void narrate(const QString& subjectId, const QString& brief);
    // The same, from the main thread's queue once the caller has returned; dropped if this
    // narrator is destroyed before it runs.
    void narrateLater(const TaskPlugin& plugin);
    // For the pane leaving the screen: stops the voice-over and resets the status; the brief stays.
    Q_INVOKABLE void stop();

signals:
    void narrationChanged();
    void statusChanged();

private:
    void setNarration(const QString& text);
    void setStatus(const QString& text);

    SoundCuePlayer& m_player;
    QString m_narration;
    QString m_status = kTextStatus;
};
