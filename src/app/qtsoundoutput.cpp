#include "qtsoundoutput.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace {

class QtSoundClip final : public SoundClip {
public:
    explicit QtSoundClip(const QString& path) : m_effect(new QSoundEffect)
    {
        // Loading starts here, so the first play does not wait for the file.
        m_effect->setSource(QUrl::fromLocalFile(path));
    }
    ~QtSoundClip() override
    {
        m_effect->stop();
        delete m_effect;
    }

    void playFromStart() override
    {
        // No device: nothing could sound, and some backends retry a connection on every play.
        if (!QtSoundOutput::hasAudioDevice())
            return;
        // QSoundEffect has no seek: stopping first makes the next play start from the beginning.
        m_effect->stop();
        m_effect->play();
    }
    void stop() override { m_effect->stop(); }
    void setVolume(float volume) override { m_effect->setVolume(volume); }
    void setLoopingForever(bool looping) override { m_effect->setLoopCount(looping ? QSoundEffect::Infinite : 1); }

private:
    QSoundEffect* m_effect;
};

} // namespace

std::unique_ptr<SoundClip> QtSoundOutput::open(const QString& path)
{
    return std::make_unique<QtSoundClip>(path);
}

bool QtSoundOutput::hasAudioDevice()
{
    return !QMediaDevices::defaultAudioOutput().isNull();
}
