#include "qtsoundoutput.h"

#include "pcmaudio.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>
#include <cstring>

namespace {

// Hands the sink the clip's bytes from the start, over and over when looping.
class PcmSource final : public QIODevice {
public:
    explicit PcmSource(const QByteArray& bytes) : m_bytes(bytes) {}

    void restart(bool looping)
    {
        m_at = 0;
        m_looping = looping;
        if (!isOpen())
            open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return (m_looping ? m_bytes.size() : m_bytes.size() - m_at) + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        qint64 done = 0;
        while (done < max && !m_bytes.isEmpty()) {
            if (m_at >= m_bytes.size()) {
                if (!m_looping)
                    break;
                m_at = 0;
            }
            const qint64 n = std::min(max - done, qint64(m_bytes.size()) - m_at);
            std::memcpy(data + done, m_bytes.constData() + m_at, std::size_t(n));
            done += n;
            m_at += n;
        }
        return done;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
    bool m_looping = false;
};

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
        if (!m_sink || m_device != device)
            openSink(device);
        m_sink->stop();
        m_source->restart(m_looping);
        m_sink->setVolume(m_volume);
        m_sink->start(m_source.get());
    }
    void stop() override
    {
        if (m_sink)
            m_sink->stop();
    }
    void setVolume(float volume) override
    {
        m_volume = std::clamp(volume, 0.0f, 1.0f);
        if (m_sink)
            m_sink->setVolume(m_volume);
    }
    void setLoopingForever(bool looping) override { m_looping = looping; }

private:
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
        m_sink = std::make_unique<QAudioSink>(device, format);
        m_device = device;
    }
    void release()
    {
        // The sink reads from the source: it goes first.
        if (m_sink)
            m_sink->stop();
        m_sink.reset();
        m_source.reset();
    }

    PcmSamples m_pcm;
    QAudioDevice m_device;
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
