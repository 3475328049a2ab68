// Reads the header of a WAV file, so that a sound can be known playable before it is played.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class QIODevice;

// The formats a clip may have. A header outside them makes the clip unreadable, so that no rate or
// channel count read from a file sizes a buffer beyond what real sound needs.
inline constexpr int kMinSampleRate = 8000;
inline constexpr int kMaxSampleRate = 192000;
inline constexpr int kMaxChannels = 8;

struct WavFormat {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    bool floatingPoint = false;
    std::int64_t dataBytes = 0;  // as the data chunk declares it
};

// The format of a RIFF/WAVE stream with PCM or float samples, a rate and a channel count within
// the bounds above and a data chunk that the stream holds whole; nothing otherwise. Reads from the
// device's current position, seeking over chunks it does not need; a sequential device, whose
// length is unknown, has no format.
std::optional<WavFormat> readWavHeader(QIODevice& device);
// The same for a file; nothing when the file cannot be read, is not a regular file or is larger
// than regularfile::kMaxWavFileBytes.
std::optional<WavFormat> readWavHeader(const QString& path);
