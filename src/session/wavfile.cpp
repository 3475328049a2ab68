/*
 * Walks the chunks of a RIFF stream, keeps the format found in the "fmt " chunk and stops at the
 * data chunk, whose declared size completes the result. The path overload reads the file into
 * memory under a size limit and runs the same walk over that buffer.
 */
#include "wavfile.h"

#include "regularfile.h"

#include <QBuffer>
#include <QIODevice>

namespace {

constexpr int kFormatPcm = 1;
constexpr int kFormatFloat = 3;
constexpr int kFormatExtensible = 0xFFFE;

std::uint32_t u32(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    // Assembles the little-endian value byte by byte, independent of the host's byte order and of
    // alignment: 44 AC 00 00 gives 44100. The caller makes sure that four bytes are there.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t u16(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return std::uint16_t(p[0] | p[1] << 8);
}

std::optional<WavFormat> parseFmt(const QByteArray& body)
{
    if (body.size() < 16)
        return std::nullopt;
    // An extensible body under 26 bytes keeps its own tag, which the check for known tags then
    // refuses.
    int tag = u16(body, 0);
    // The extensible form names the plain tag in the first two bytes of its sub-format.
    if (tag == kFormatExtensible && body.size() >= 26)
        tag = u16(body, 24);
    WavFormat f;
    f.channels = u16(body, 2);
    f.sampleRate = int(u32(body, 4));
    f.bitsPerSample = u16(body, 14);
    f.floatingPoint = tag == kFormatFloat;
    const bool knownTag = tag == kFormatPcm || tag == kFormatFloat;
    const bool knownBits = f.floatingPoint ? f.bitsPerSample == 32
                                           : (f.bitsPerSample == 8 || f.bitsPerSample == 16 ||
                                              f.bitsPerSample == 24 || f.bitsPerSample == 32);
    // A rate too large for int has turned negative in the cast and fails the lower bound.
    const bool knownShape = f.channels >= 1 && f.channels <= kMaxChannels && f.sampleRate >= kMinSampleRate &&
                            f.sampleRate <= kMaxSampleRate;
    if (!knownTag || !knownBits || !knownShape)
        return std::nullopt;
    return f;
}

} // namespace

std::optional<WavFormat> readWavHeader(QIODevice& device)
{
    const QByteArray riff = device.read(12);
    if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        return std::nullopt;
    std::optional<WavFormat> format;
    while (true) {
        const QByteArray header = device.read(8);
        if (header.size() < 8)
            return std::nullopt;
        const QByteArray id = header.left(4);
        const std::uint32_t size = u32(header, 4);
        if (id == "fmt ") {
            // The size comes from the file, so it is bounded before it decides how much is read.
            if (size > 1024)
                return std::nullopt;
            // Takes the padding byte along, so the next header starts at the right place: a size
            // of 17 reads 18 bytes.
            const QByteArray body = device.read(size + (size & 1));
            if (body.size() < qsizetype(size))
                return std::nullopt;
            format = parseFmt(body);
            if (!format)
                return std::nullopt;
        } else if (id == "data") {
            // Samples before their format cannot be decoded.
            if (!format)
                return std::nullopt;
            // The position is now just behind the chunk header, so the difference is what the
            // stream still holds for samples.
            if (device.isSequential() || qint64(size) > device.size() - device.pos())
                return std::nullopt;
            format->dataBytes = size;
            return format;
        } else {
            // Chunks are padded to an even length.
            const qint64 next = device.pos() + qint64(size) + (size & 1);
            // The sum is made in 64 bits; in 32 bits a size of 0xFFFFFFFF plus its padding would
            // wrap to 0.
            if (device.isSequential() || next > device.size() || !device.seek(next))
                return std::nullopt;
        }
    }
}

std::optional<WavFormat> readWavHeader(const QString& path)
{
    std::optional<QByteArray> bytes = regularfile::read(path, regularfile::kMaxWavFileBytes);
    if (!bytes)
        return std::nullopt;
    // The buffer works on these bytes without owning them, so they have to outlive it.
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    return readWavHeader(buffer);
}
