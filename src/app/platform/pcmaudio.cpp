/*
 * Decodes WAV bytes to float samples and encodes such samples for an audio device. readPcm loads a
 * file and goes through decodePcm, which wraps the bytes in a buffer so that decodeFrom can read
 * header and data in sequence. encodePcm takes the result, finds each output frame's place in the
 * source, interpolates, maps the channels and writes each value through put. The functions share
 * no state.
 */
#include "pcmaudio.h"

#include "regularfile.h"
#include "wavfile.h"

#include <QBuffer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

float sampleAt(const unsigned char* p, const WavFormat& f)
{
    if (f.floatingPoint) {
        float v;
        std::memcpy(&v, p, 4);
        // Clamping lets NaN through, so NaN and infinities are turned into silence first.
        return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    }
    switch (f.bitsPerSample) {
    case 8:
        // Eight-bit samples are unsigned with silence at 128: 0 gives -1 and 255 gives 127/128.
        return (int(p[0]) - 128) / 128.0f;
    case 16:
        return float(std::int16_t(std::uint16_t(p[0] | p[1] << 8))) / 32768.0f;
    case 24: {
        // The three bytes fill the top of the word so that the shift back down by 8 extends the
        // sign: FF FF FF becomes -1, not 16777215.
        std::int32_t v = std::int32_t(std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 24);
        return float(v >> 8) / 8388608.0f;
    }
    default: {
        std::int32_t v = std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                      std::uint32_t(p[3]) << 24);
        return float(double(v) / 2147483648.0);
    }
    }
}

std::optional<PcmSamples> decodeFrom(QIODevice& device)
{
    const std::optional<WavFormat> format = readWavHeader(device);
    if (!format)
        return std::nullopt;
    const int bytesPerSample = format->bitsPerSample / 8;
    const qint64 frameBytes = qint64(bytesPerSample) * format->channels;
    // The header found the whole data chunk in the device.
    const QByteArray data = device.read(format->dataBytes);
    // Whole frames only: 10 bytes of 16-bit stereo give 2 frames, and the last 2 bytes are
    // dropped.
    const qint64 frames = data.size() / frameBytes;
    PcmSamples pcm;
    pcm.sampleRate = format->sampleRate;
    pcm.channels = format->channels;
    pcm.samples.resize(std::size_t(frames * format->channels));
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    for (std::size_t i = 0; i < pcm.samples.size(); ++i)
        pcm.samples[i] = sampleAt(bytes + qint64(i) * bytesPerSample, *format);
    return pcm;
}

void put(QByteArray& out, qsizetype at, float v, PcmEncoding encoding)
{
    v = std::clamp(v, -1.0f, 1.0f);
    char* p = out.data() + at;
    switch (encoding) {
    case PcmEncoding::uint8:
        // Maps -1, 0 and 1 to 1, 128 and 255, so byte 0 is never written.
        p[0] = char(std::uint8_t(std::lround(v * 127.0f) + 128));
        break;
    case PcmEncoding::int16: {
        const auto s = std::uint16_t(std::int16_t(std::lround(v * 32767.0f)));
        p[0] = char(s & 0xff);
        p[1] = char(s >> 8);
        break;
    }
    case PcmEncoding::int32: {
        // Computed in double because a float would round 2147483647 up to 2147483648, which does
        // not fit the signed type.
        const auto s = std::uint32_t(std::int32_t(std::llround(double(v) * 2147483647.0)));
        for (int b = 0; b < 4; ++b)
            p[b] = char((s >> (8 * b)) & 0xff);
        break;
    }
    case PcmEncoding::float32:
        std::memcpy(p, &v, 4);
        break;
    }
}

int bytesOf(PcmEncoding encoding)
{
    switch (encoding) {
    case PcmEncoding::uint8: return 1;
    case PcmEncoding::int16: return 2;
    default: return 4;
    }
}

} // namespace

std::optional<PcmSamples> readPcm(const QString& path)
{
    const std::optional<QByteArray> bytes = regularfile::read(path, regularfile::kMaxWavFileBytes);
    if (!bytes)
        return std::nullopt;
    return decodePcm(*bytes);
}

std::optional<PcmSamples> decodePcm(const QByteArray& wavFile)
{
    QBuffer buffer;
    buffer.setData(wavFile);
    buffer.open(QIODevice::ReadOnly);
    return decodeFrom(buffer);
}

QByteArray encodePcm(const PcmSamples& pcm, int sampleRate, int channels, PcmEncoding encoding)
{
    const auto withinBounds = [](int rate, int channelCount) {
        return rate >= kMinSampleRate && rate <= kMaxSampleRate && channelCount >= 1 && channelCount <= kMaxChannels;
    };
    const qsizetype inFrames = pcm.frames();
    // Checking the rates here also keeps the division below from meeting a zero.
    if (inFrames == 0 || !withinBounds(sampleRate, channels) || !withinBounds(pcm.sampleRate, pcm.channels))
        return {};
    const double step = double(pcm.sampleRate) / sampleRate;
    // The last output frame lies at or before the last source frame. With 4 frames going from
    // 24000 to 48000 Hz, step is 0.5 and the count is floor(3 / 0.5) + 1 = 7.
    const double frameCount = std::floor(double(inFrames - 1) / step) + 1;
    const int width = bytesOf(encoding);
    // The size is compared as a double, before the integer product that sizes the allocation.
    if (frameCount * channels * width > double(kMaxEncodedBytes))
        return {};
    const auto outFrames = qsizetype(frameCount);
    QByteArray out(outFrames * channels * width, Qt::Uninitialized);
    const auto in = [&](qsizetype frame, int channel) { return pcm.samples[std::size_t(frame * pcm.channels + channel)]; };
    for (qsizetype f = 0; f < outFrames; ++f) {
        // Multiplied afresh for each frame, so rounding errors do not add up over a long clip.
        const double at = f * step;
        const auto i0 = std::min(qsizetype(at), inFrames - 1);
        // The last source frame has no successor and is blended with itself.
        const qsizetype i1 = std::min(i0 + 1, inFrames - 1);
        const auto frac = float(at - double(i0));
        const auto source = [&](int channel) { return in(i0, channel) + (in(i1, channel) - in(i0, channel)) * frac; };
        for (int c = 0; c < channels; ++c) {
            float v = 0.0f;
            if (pcm.channels == 1) {
                v = source(0);
            } else if (channels == 1) {
                for (int k = 0; k < pcm.channels; ++k)
                    v += source(k);
                // The mean, not the sum, keeps the folded value within -1 to 1.
                v /= float(pcm.channels);
            } else if (c < pcm.channels) {
                v = source(c);
            }
            put(out, (f * channels + c) * width, v, encoding);
        }
    }
    return out;
}
