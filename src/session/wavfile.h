// Reads the header of a WAV file, so that a sound can be known playable before it is played.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class QIODevice;

struct WavFormat {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    bool floatingPoint = false;
    std::int64_t dataBytes = 0;  // as the data chunk declares it
};

// The format of a RIFF/WAVE stream with PCM or float samples and a data chunk; nothing otherwise.
// Reads from the device's current position, seeking over chunks it does not need.
std::optional<WavFormat> readWavHeader(QIODevice& device);
// The same for a file; nothing when the file cannot be read.
std::optional<WavFormat> readWavHeader(const QString& path);
