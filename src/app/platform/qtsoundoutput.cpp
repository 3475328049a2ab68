#include "qtsoundoutput.h"

#include "pcmaudio.h"
#include "pcmsource.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include <algorithm>
#include <array>
#include <optional>

namespace {

PcmEncoding encodingOf(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8: return PcmEncoding::uint8;
    case QAudioFormat::Int32: return PcmEncoding::int32;
    case QAudioFormat::Float: return PcmEncoding::float32;
    default: return PcmEncoding::int16;
    }
}

// The buffer every stream of a clip asks the server for. A replay is queued behind it, so it is the
// most of an earlier play still heard before the new one starts; it must stay well above the 20 ms
// the sink writes at a time, or the sink never writes and the clip stays silent.
constexpr qint64 kStreamBufferUs = 100'000;

// One QAudioSink with the sources it plays from, kept for the life of its clip. Its stream stays
// open from one play of a source to the next: a replay starts the source over, and the server,
// which holds what the sink has queued, plays it as it comes, however briefly the busy main thread
// gets to feed it; the main thread makes no round trip to the server per play. A new stream for
// every play, twenty a second on the tracking screens, would block the main thread until the server
// had made it, and on a busy machine the server may not mix it at all before the next play removes it.
//
// A stream is made again only to play another source (the other ear) or after a stop. The sink is
// stopped before every start: the PulseAudio sink queues more feeding of its stream to itself, and a
// feed that arrives once the stream is gone finds the sink stopped and does nothing (it would abort
// the process in a sink that is still active). Every start asks for the same buffer: started again,
// a sink asks for what it was granted the time before, and the server, which keeps part of any
// asked buffer as its own latency, grants less at every start, until the clip stays silent.
class SinkPlayer {
public:
    SinkPlayer(const QAudioDevice& device, const QAudioFormat& format)
        : m_sink(new QAudioSink(device, format)), m_bufferSize(format.bytesForDuration(kStreamBufferUs)),
          m_device(device), m_format(format)
    {
    }
    // Stopped, and deleted from the event loop: the PulseAudio sink's destructor runs the queued
    // events of the whole thread, which must not run inside the code that let the clip go (an
    // event-bus handler, the narrator). The sources are the sink's children and go with it.
    ~SinkPlayer()
    {
        m_sink->stop();
        m_sink->deleteLater();
    }
    SinkPlayer(const SinkPlayer&) = delete;
    SinkPlayer& operator=(const SinkPlayer&) = delete;

    const QAudioDevice& device() const { return m_device; }
    // A source of the samples in the sink's format.
    PcmSource* source(const PcmSamples& pcm) const
    {
        return new PcmSource(encodePcm(pcm, m_format.sampleRate(), m_format.channelCount(),
                                       encodingOf(m_format.sampleFormat())),
                             m_sink);
    }
    void playFromStart(PcmSource& source, bool looping, float volume)
    {
        m_sink->setVolume(volume);
        if (m_playing == &source && m_sink->state() != QAudio::StoppedState) {
            source.rewind(looping);
            return;
        }
        m_sink->stop();
        m_sink->setBufferSize(m_bufferSize);
        source.restart(looping);
        m_sink->start(&source);
        m_playing = m_sink->state() == QAudio::StoppedState ? nullptr : &source;
    }
    void stop()
    {
        m_sink->stop();
        m_playing = nullptr;
    }
    void setVolume(float volume) { m_sink->setVolume(volume); }

private:
    QAudioSink* m_sink;
    qsizetype m_bufferSize;
    QAudioDevice m_device;
    QAudioFormat m_format;
    // The source the open stream plays, if one is open.
    const PcmSource* m_playing = nullptr;
};

// The format of the clip's rate in the channels asked for, or what the device prefers.
QAudioFormat formatFor(const QAudioDevice& device, int sampleRate, int channels)
{
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    return device.isFormatSupported(format) ? format : device.preferredFormat();
}

class QtSoundClip final : public SoundClip {
public:
    explicit QtSoundClip(PcmSamples pcm) : m_pcm(std::move(pcm)) {}

    void playFromStart() override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        // No device: nothing could sound, and opening a sink would only fail.
        if (device.isNull() || m_pcm.frames() == 0)
            return;
        if (!m_whole || m_whole->player.device() != device) {
            m_sided.reset();
            m_whole.emplace(device, formatFor(device, m_pcm.sampleRate, m_pcm.channels));
            m_whole->source = m_whole->player.source(m_pcm);
        }
        if (m_sided)
            m_sided->player.stop();
        m_whole->player.playFromStart(*m_whole->source, m_looping, m_volume);
    }
    void stop() override
    {
        if (m_whole)
            m_whole->player.stop();
        if (m_sided)
            m_sided->player.stop();
    }
    void setVolume(float volume) override
    {
        m_volume = std::clamp(volume, 0.0f, 1.0f);
        if (m_whole)
            m_whole->player.setVolume(m_volume);
        if (m_sided)
            m_sided->player.setVolume(m_volume);
    }
    void setLoopingForever(bool looping) override { m_looping = looping; }
    void playFromStartIn(StereoSide side) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull() || m_pcm.frames() == 0)
            return;
        if (!m_sided || m_sided->player.device() != device) {
            // The two one-sided versions are made once; only their encoding follows the device.
            if (!m_oneSided)
                m_oneSided = std::array<PcmSamples, 2>{oneSided(m_pcm, StereoSide::left),
                                                       oneSided(m_pcm, StereoSide::right)};
            m_sided.emplace(device, formatFor(device, m_pcm.sampleRate, 2));
            m_sided->left = m_sided->player.source((*m_oneSided)[0]);
            m_sided->right = m_sided->player.source((*m_oneSided)[1]);
        }
        // One sound at a time, as with playFromStart.
        if (m_whole)
            m_whole->player.stop();
        m_sided->player.playFromStart(side == StereoSide::left ? *m_sided->left : *m_sided->right, false,
                                      m_volume);
    }

private:
    // The sink that plays the clip as it is, and its source.
    struct Whole {
        Whole(const QAudioDevice& device, const QAudioFormat& format) : player(device, format) {}
        SinkPlayer player;
        PcmSource* source = nullptr;
    };
    // A two-channel sink with the sound heard in the left ear only and in the right ear only.
    struct Sided {
        Sided(const QAudioDevice& device, const QAudioFormat& format) : player(device, format) {}
        SinkPlayer player;
        PcmSource* left = nullptr;
        PcmSource* right = nullptr;
    };

    PcmSamples m_pcm;
    std::optional<std::array<PcmSamples, 2>> m_oneSided;
    std::optional<Whole> m_whole;
    std::optional<Sided> m_sided;
    float m_volume = 1.0f;
    bool m_looping = false;
};

} // namespace

std::unique_ptr<SoundClip> QtSoundOutput::open(const QString& path)
{
    std::optional<PcmSamples> pcm = readPcm(path);
    if (!pcm)
        return nullptr;
    return std::make_unique<QtSoundClip>(std::move(*pcm));
}

bool QtSoundOutput::hasAudioDevice()
{
    return !QMediaDevices::defaultAudioOutput().isNull();
}
