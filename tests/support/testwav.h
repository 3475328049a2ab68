// Writes small WAV files and other bundle files for tests that need a bundle folder.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cmath>
#include <cstdint>

namespace testwav {

inline void put16(QByteArray& b, std::uint16_t v)
{
    b.append(char(v & 0xff)).append(char(v >> 8));
}

inline void put32(QByteArray& b, std::uint32_t v)
{
    put16(b, std::uint16_t(v & 0xffff));
    put16(b, std::uint16_t(v >> 16));
}

// A mono 16-bit PCM file of the samples (data holds them little-endian); extra chunks (id + body)
// may go before the fmt chunk.
inline QByteArray mono16(const QByteArray& data, int rate, const QByteArray& leadingChunk = {})
{
    QByteArray body = "WAVE";
    body += leadingChunk;
    body += "fmt ";
    put32(body, 16);
    put16(body, 1);         // PCM
    put16(body, 1);         // channels
    put32(body, std::uint32_t(rate));
    put32(body, std::uint32_t(rate * 2));
    put16(body, 2);         // block align
    put16(body, 16);        // bits
    body += "data";
    put32(body, std::uint32_t(data.size()));
    body += data;
    QByteArray file = "RIFF";
    put32(file, std::uint32_t(body.size()));
    return file + body;
}

// A mono 16-bit PCM tone; extra chunks (id + body) may go before the fmt chunk.
inline QByteArray pcm16(double seconds = 0.05, int rate = 8000, const QByteArray& leadingChunk = {})
{
    QByteArray data;
    const int frames = int(seconds * rate);
    for (int i = 0; i < frames; ++i)
        put16(data, std::uint16_t(std::int16_t(8000 * std::sin(i * 0.3))));
    return mono16(data, rate, leadingChunk);
}

// Writes bytes to root/relativePath, making the folders on the way.
inline QString writeFile(const QString& root, const QString& relativePath, const QByteArray& bytes)
{
    const QString path = QDir(root).filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    return QFileInfo(path).absoluteFilePath();
}

inline QString writeWav(const QString& root, const QString& relativePath, double seconds = 0.05)
{
    return writeFile(root, relativePath, pcm16(seconds));
}

} // namespace testwav
