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

class QtSoundClip final : public SoundClip {
public:
    explicit QtSoundClip(PcmSamples pcm) : m_pcm(std::move(pcm)) {}
    ~QtSoundClip() override { release(); }

    void playFromStart() override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        // No device: nothing could sound, and opening a sink would only fail.
        if (device.isNull() || m_pcm.frames() == 0)
            return;
        if (!m_source || m_device != device)
            openSink(device);
        stopSided();
        startFresh(m_sink, m_device, m_format, *m_source, m_looping);
    }
    void stop() override
    {
        if (m_sink)
            m_sink->stop();
        stopSided();
    }
    void setVolume(float volume) override
    {
        m_volume = std::clamp(volume, 0.0f, 1.0f);
        if (m_sink)
            m_sink->setVolume(m_volume);
        if (m_sided.sink)
            m_sided.sink->setVolume(m_volume);
    }
    void setLoopingForever(bool looping) override { m_looping = looping; }
    void playFromStartIn(StereoSide side) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull() || m_pcm.frames() == 0)
            return;
        if (!m_sided.left || m_sided.device != device)
            openSided(device);
        // One sound at a time, as with playFromStart.
        if (m_sink)
            m_sink->stop();
        startFresh(m_sided.sink, m_sided.device, m_sided.format,
                   side == StereoSide::left ? *m_sided.left : *m_sided.right, false);
    }

private:
    // Every start gets a sink of its own, the one before gone first. A QAudioSink started again asks
    // the PulseAudio server for the buffer it was granted the time before, and the server, which
    // keeps part of any asked buffer as its own latency, grants less at every start: after a handful
    // of starts the buffer is smaller than what the sink writes at a time, nothing more is written
    // and the clip stays silent.
    void startFresh(std::unique_ptr<QAudioSink>& sink, const QAudioDevice& device, const QAudioFormat& format,
                    PcmSource& source, bool looping)
    {
        // The sink reads from the source: it goes before the source starts over.
        sink.reset();
        source.restart(looping);
        sink = std::make_unique<QAudioSink>(device, format);
        sink->setVolume(m_volume);
        sink->start(&source);
    }

    void openSink(const QAudioDevice& device)
    {
        release();
        QAudioFormat format;
        format.setSampleRate(m_pcm.sampleRate);
        format.setChannelCount(m_pcm.channels);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format))
            format = device.preferredFormat();
        m_source = std::make_unique<PcmSource>(
            encodePcm(m_pcm, format.sampleRate(), format.channelCount(), encodingOf(format.sampleFormat())));
        m_format = format;
        m_device = device;
    }
    void release()
    {
        // The sink reads from the source: it goes first.
        if (m_sink)
            m_sink->stop();
        m_sink.reset();
        m_source.reset();
        releaseSided();
    }
    // A two-channel sink with the sound heard in the left ear only and in the right ear only.
    void openSided(const QAudioDevice& device)
    {
        releaseSided();
        // The two one-sided versions are made once; only their encoding follows the device.
        if (!m_oneSided)
            m_oneSided = std::array<PcmSamples, 2>{oneSided(m_pcm, StereoSide::left), oneSided(m_pcm, StereoSide::right)};
        QAudioFormat format;
        format.setSampleRate(m_pcm.sampleRate);
        format.setChannelCount(2);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format))
            format = device.preferredFormat();
        const auto encoded = [&](const PcmSamples& pcm) {
            return std::make_unique<PcmSource>(
                encodePcm(pcm, format.sampleRate(), format.channelCount(), encodingOf(format.sampleFormat())));
        };
        m_sided.left = encoded((*m_oneSided)[0]);
        m_sided.right = encoded((*m_oneSided)[1]);
        m_sided.format = format;
        m_sided.device = device;
    }
    void stopSided()
    {
        if (m_sided.sink)
            m_sided.sink->stop();
    }
    void releaseSided()
    {
        stopSided();
        m_sided.sink.reset();
        m_sided.left.reset();
        m_sided.right.reset();
    }

    // The one-sided sink and the two sources it plays from.
    struct Sided {
        QAudioDevice device;
        QAudioFormat format;
        std::unique_ptr<PcmSource> left;
        std::unique_ptr<PcmSource> right;
        std::unique_ptr<QAudioSink> sink;
    };

    PcmSamples m_pcm;
    std::optional<std::array<PcmSamples, 2>> m_oneSided;
    Sided m_sided;
    QAudioDevice m_device;
    QAudioFormat m_format;
    std::unique_ptr<PcmSource> m_source;
    std::unique_ptr<QAudioSink> m_sink;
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
