#include "soundcueplayer.h"

#include "assetlocator.h"
#include "soundoutput.h"
#include "wavfile.h"

namespace {

const QString kWav = QStringLiteral("wav");

// Replaces a clip: the old one stops before it goes.
void replace(std::unique_ptr<SoundClip>& slot, std::unique_ptr<SoundClip> next)
{
    if (slot)
        slot->stop();
    slot = std::move(next);
}

} // namespace

SoundCuePlayer::SoundCuePlayer(AssetLocator& assets, SoundOutput& output) : m_assets(assets), m_output(output) {}

SoundCuePlayer::~SoundCuePlayer()
{
    replace(m_voice, nullptr);
    replace(m_bgm, nullptr);
}

std::unique_ptr<SoundClip> SoundCuePlayer::open(const QString& name)
{
    const std::optional<QString> path = m_assets.url(name, kWav);
    if (!path || !readWavHeader(*path))
        return nullptr;
    return m_output.open(*path);
}

std::unique_ptr<SoundClip> SoundCuePlayer::openClip(const QString& name)
{
    return open(name);
}

SoundClip* SoundCuePlayer::player(SoundCue cue)
{
    const QString name = QString::fromUtf8(rawValue(cue));
    // The file is looked for first, so a cue whose file has gone is silent even with a kept clip.
    if (!m_assets.url(name, kWav))
        return nullptr;
    if (auto kept = m_cache.find(cue); kept != m_cache.end())
        return kept->second.get();
    std::unique_ptr<SoundClip> clip = open(name);
    if (!clip)
        return nullptr;
    SoundClip* raw = clip.get();
    m_cache.emplace(cue, std::move(clip));
    return raw;
}

void SoundCuePlayer::play(SoundCue cue)
{
    if (!m_enabled)
        return;
    if (SoundClip* clip = player(cue))
        clip->playFromStart();
}

void SoundCuePlayer::startBed()
{
    if (!m_enabled)
        return;
    std::unique_ptr<SoundClip> bed = open(QString::fromUtf8(rawValue(SoundCue::bgm)));
    if (!bed)
        return;
    // The bed starts at its normal level even while measuring; the next setMeasuring corrects it.
    bed->setLoopingForever(true);
    bed->setVolume(kBedVolume);
    bed->playFromStart();
    replace(m_bgm, std::move(bed));
}

void SoundCuePlayer::stopBed()
{
    replace(m_bgm, nullptr);
}

void SoundCuePlayer::setMeasuring(bool measuring)
{
    m_measuring = measuring;
    if (m_bgm)
        m_bgm->setVolume(bedLevel());
}

bool SoundCuePlayer::playVoice(const QString& name)
{
    stopVoice();
    if (!m_enabled)
        return false;
    std::unique_ptr<SoundClip> voice = open(name);
    if (!voice)
        return false;
    if (!m_measuring && m_bgm)
        m_bgm->setVolume(kDuckedVolume);
    voice->setVolume(kVoiceVolume);
    voice->playFromStart();
    replace(m_voice, std::move(voice));
    return true;
}

void SoundCuePlayer::stopVoice()
{
    replace(m_voice, nullptr);
    // A voice-over that ended by itself leaves the bed ducked until this call.
    if (m_bgm)
        m_bgm->setVolume(bedLevel());
}
