#include "pcmaudio.h"
#include "testwav.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pcmaudio_test {

PcmSamples samples(int rate, int channels, std::vector<float> values)
{
    PcmSamples pcm;
    pcm.sampleRate = rate;
    pcm.channels = channels;
    pcm.samples = std::move(values);
    return pcm;
}

std::vector<float> floats(const QByteArray& bytes)
{
    std::vector<float> out(std::size_t(bytes.size()) / 4);
    std::memcpy(out.data(), bytes.constData(), out.size() * 4);
    return out;
}

TEST(PcmAudio, DecodesAWavFileAndKeepsOnlyWholeFrames)
{
    const QByteArray file = testwav::pcm16(0.01, 8000, QByteArray("LIST") + QByteArray("\4\0\0\0abcd", 8));
    const std::optional<PcmSamples> pcm = decodePcm(file);
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->sampleRate, 8000);
    EXPECT_EQ(pcm->channels, 1);
    ASSERT_EQ(pcm->frames(), 80);
    EXPECT_NEAR(pcm->samples[1], 8000 * std::sin(0.3) / 32768.0, 1e-4);

    // A data chunk ending in half a sample: the half sample is dropped.
    QByteArray odd = file + QByteArray(1, '\x7f');
    const qsizetype sizeAt = odd.indexOf("data") + 4;
    QByteArray size;
    testwav::put32(size, 161);
    odd.replace(sizeAt, 4, size);
    const std::optional<PcmSamples> oddPcm = decodePcm(odd);
    ASSERT_TRUE(oddPcm);
    EXPECT_EQ(oddPcm->frames(), 80);

    // A file cut short of what its data chunk declares is taken for an unreadable one.
    EXPECT_FALSE(decodePcm(file.left(file.size() - 21)));

    EXPECT_FALSE(decodePcm("RIFF\0\0\0\0WAVEjunk"));
    EXPECT_FALSE(readPcm("/nonexistent/cue.wav"));
}

TEST(PcmAudio, ConvertsChannelsRateAndEncoding)
{
    const PcmSamples mono = samples(8000, 1, {0.0f, 0.5f, -0.5f, 1.0f});
    EXPECT_EQ(floats(encodePcm(mono, 8000, 2, PcmEncoding::float32)),
              (std::vector<float>{0.0f, 0.0f, 0.5f, 0.5f, -0.5f, -0.5f, 1.0f, 1.0f}));
    // Doubling the rate puts the midpoints between the samples and ends on the last one.
    EXPECT_EQ(floats(encodePcm(mono, 16000, 1, PcmEncoding::float32)),
              (std::vector<float>{0.0f, 0.25f, 0.5f, 0.0f, -0.5f, 0.25f, 1.0f}));

    const PcmSamples stereo = samples(8000, 2, {1.0f, 0.0f, -1.0f, -0.5f});
    EXPECT_EQ(floats(encodePcm(stereo, 8000, 1, PcmEncoding::float32)), (std::vector<float>{0.5f, -0.75f}));
    // Channels beyond the source's stay silent rather than repeating a side.
    EXPECT_EQ(floats(encodePcm(stereo, 8000, 4, PcmEncoding::float32)),
              (std::vector<float>{1.0f, 0.0f, 0.0f, 0.0f, -1.0f, -0.5f, 0.0f, 0.0f}));

    const PcmSamples edges = samples(8000, 1, {-1.0f, 1.0f});
    EXPECT_EQ(encodePcm(edges, 8000, 1, PcmEncoding::int16), QByteArray("\x01\x80\xff\x7f", 4));
    EXPECT_EQ(encodePcm(edges, 8000, 1, PcmEncoding::uint8), QByteArray("\x01\xff", 2));
    EXPECT_EQ(encodePcm(edges, 8000, 1, PcmEncoding::int32), QByteArray("\x01\x00\x00\x80\xff\xff\xff\x7f", 8));
    EXPECT_TRUE(encodePcm(samples(8000, 1, {}), 8000, 1, PcmEncoding::int16).isEmpty());
}

// A device or a clip with a format no real sound has converts to nothing, and so does a clip that
// would take more memory than any sound needs.
TEST(PcmAudio, ConversionStaysWithinBounds)
{
    const PcmSamples tone = samples(8000, 1, std::vector<float>(400, 0.25f));
    struct Case { const char* name; PcmSamples pcm; int rate; int channels; bool converts; };
    const Case cases[] = {
        {"plain", tone, 48000, 2, true},
        {"the slowest and fastest rates", samples(8000, 8, std::vector<float>(800, 0.25f)), 192000, 8, true},
        {"a 1 Hz clip", samples(1, 1, std::vector<float>(400, 0.25f)), 48000, 2, false},
        {"a 9-channel clip", samples(8000, 9, std::vector<float>(900, 0.25f)), 48000, 2, false},
        {"a 1 Hz device", tone, 1, 2, false},
        {"a 200 kHz device", tone, 200000, 2, false},
        {"a 9-channel device", tone, 48000, 9, false},
        // 350 000 frames at 24 times the rate on 8 channels of 4 bytes: some 270 MB.
        {"past the size bound", samples(8000, 1, std::vector<float>(350000, 0.25f)), 192000, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!encodePcm(c.pcm, c.rate, c.channels, PcmEncoding::float32).isEmpty(), c.converts);
    }
}

} // namespace pcmaudio_test
