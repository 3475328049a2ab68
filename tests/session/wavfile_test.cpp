/*
 * Checks which WAV headers readWavHeader takes and which it turns down with an empty optional.
 * Most cases start from a small good file built in memory by testwav, have a few header bytes
 * overwritten by patched, and go through parse, which reads them from a buffer instead of the
 * disk. The patches rely on fixed byte offsets, so they hold only while the fmt chunk directly
 * follows the 12-byte RIFF header.
 */
#include "wavfile.h"
#include "testwav.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace wavfile_test {

std::optional<WavFormat> parse(QByteArray bytes)
{
    // The buffer reads the parameter's own copy through a pointer, so that copy has to outlive it;
    // as a parameter it does.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return readWavHeader(buffer);
}

// Overwrites bytes at an offset of a copy.
QByteArray patched(QByteArray bytes, int at, QByteArray with)
{
    // As many bytes go out as come in, so the length and all later offsets stay put and patches
    // can be nested.
    bytes.replace(at, with.size(), with);
    return bytes;
}

TEST(WavFile, ReadsTheFormatOfAPcmFile)
{
    const auto format = parse(testwav::pcm16(0.1, 8000));
    // Stops the test here on an empty result, since the lines below dereference it.
    ASSERT_TRUE(format);
    EXPECT_EQ(format->channels, 1);
    EXPECT_EQ(format->sampleRate, 8000);
    EXPECT_EQ(format->bitsPerSample, 16);
    EXPECT_FALSE(format->floatingPoint);
    // 0.1 s at 8000 Hz is 800 samples, at 2 bytes each for one channel.
    EXPECT_EQ(format->dataBytes, 1600);
}

TEST(WavFile, AcceptsOnlyDecodableHeaders)
{
    const QByteArray good = testwav::pcm16();
    // The fmt chunk starts at 12; its body at 20: tag, channels, rate, byte rate, align, bits (at 34).
    QByteArray oddList = "LIST";
    testwav::put32(oddList, 3);
    // RIFF pads an odd-sized chunk to an even length: the size says 3, yet 4 bytes follow. The
    // explicit length keeps the closing zero.
    oddList += QByteArray("abc\0", 4);
    // The same chunks with data first.
    const QByteArray dataFirst = good.left(12) + good.mid(36) + good.mid(12, 24);
    const QByteArray floatTag = patched(patched(good, 20, QByteArray("\x03\x00", 2)), 34, QByteArray("\x20\x00", 2));
    struct Case { const char* name; QByteArray bytes; bool playable; };
    const Case cases[] = {
        {"pcm", good, true},
        {"an odd-sized chunk before fmt", testwav::pcm16(0.05, 8000, oddList), true},
        {"32-bit float", floatTag, true},
        {"empty", QByteArray(), false},
        {"not RIFF", patched(good, 0, "RIFX"), false},
        {"not WAVE", patched(good, 8, "AVI "), false},
        {"compressed tag", patched(good, 20, QByteArray("\x55\x00", 2)), false},
        {"no channels", patched(good, 22, QByteArray("\x00\x00", 2)), false},
        {"12-bit samples", patched(good, 34, QByteArray("\x0c\x00", 2)), false},
        {"cut inside fmt", good.left(30), false},
        {"no data chunk", good.left(36), false},
        {"data before fmt", dataFirst, false},
        {"a chunk running past the end", patched(testwav::pcm16(0.05, 8000, oddList), 16, QByteArray("\xff\xff\x00\x00", 4)), false},
        {"a PNG", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse(c.bytes).has_value(), c.playable);
    }
}

// A header may claim any rate, channel count or length; only what real sound has is taken.
TEST(WavFile, HeadersOutOfRangeAreUnreadable)
{
    const QByteArray good = testwav::pcm16(0.1, 8000);
    // Only the one field changes; the byte rate and block align keep their old values, so the
    // accepted cases also need a reader that tolerates the mismatch.
    const auto with32 = [&](int at, std::uint32_t value) {
        QByteArray bytes;
        testwav::put32(bytes, value);
        return patched(good, at, bytes);
    };
    const auto with16 = [&](int at, std::uint16_t value) {
        QByteArray bytes;
        testwav::put16(bytes, value);
        return patched(good, at, bytes);
    };
    // Rate at 24, channels at 22, the data chunk's size at 40.
    struct Case { const char* name; QByteArray bytes; bool playable; };
    const Case cases[] = {
        {"1 Hz", with32(24, 1), false},
        {"7 999 Hz", with32(24, 7999), false},
        {"8 000 Hz", with32(24, 8000), true},
        {"192 000 Hz", with32(24, 192000), true},
        {"192 001 Hz", with32(24, 192001), false},
        {"the largest rate a header holds", with32(24, 0xFFFFFFFF), false},
        {"8 channels", with16(22, 8), true},
        {"9 channels", with16(22, 9), false},
        {"65 535 channels", with16(22, 0xFFFF), false},
        {"data as long as the file holds", with32(40, 1600), true},
        {"data one byte past the end", with32(40, 1601), false},
        {"data of 4 GiB", with32(40, 0xFFFFFFFF), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse(c.bytes).has_value(), c.playable);
    }
}

TEST(WavFile, AnUnreadableFileHasNoFormat)
{
    // The overload taking a path reports a file it cannot open in the same way, as an empty
    // optional.
    EXPECT_FALSE(readWavHeader(QStringLiteral("/nonexistent/vo-A1.wav")));
}

} // namespace wavfile_test
