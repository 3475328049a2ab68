// Sound samples in memory: WAV decoding to float frames and conversion to what an audio device takes.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// Interleaved frames, every sample from -1 to 1.
struct PcmSamples {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;
    qsizetype frames() const { return channels > 0 ? qsizetype(samples.size()) / channels : 0; }
};

enum class PcmEncoding { uint8, int16, int32, float32 };

// The most bytes a clip converted for a device may take: some six minutes of 48 kHz stereo in
// 32-bit samples, far beyond every sound of the bundle.
inline constexpr qsizetype kMaxEncodedBytes = qsizetype{256} << 20;

// The samples of a PCM or float WAV file; nothing when the file is missing or not such a file
// (readWavHeader), which includes a data chunk that declares more than the file holds.
std::optional<PcmSamples> readPcm(const QString& path);
std::optional<PcmSamples> decodePcm(const QByteArray& wavFile);

// The samples at another rate (linear interpolation) and channel count (mono spread to every
// channel, several folded to mono, others copied by position with silence for the rest),
// encoded as interleaved little-endian bytes. Empty when either side's rate or channel count is
// outside the bounds of readWavHeader, or the result would exceed kMaxEncodedBytes.
QByteArray encodePcm(const PcmSamples& pcm, int sampleRate, int channels, PcmEncoding encoding);
