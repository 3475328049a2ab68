// Checks the built app bundle: every sound and picture the screens look up is there, in the form
// the players and image loaders expect.
#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace bundle_test {

// Fixed when the test is compiled: a bundle moved elsewhere afterwards shows up as missing files.
const std::string kBundle = PINEWICK_BUNDLE_DIR;

std::string soundPath(const std::string& name) { return kBundle + "/Sounds/" + name + ".wav"; }
std::string imagePath(const std::string& name) { return kBundle + "/Images/" + name + ".png"; }

// A file that cannot be opened gives an empty vector, not an error, so callers must check the size
// before they index into it.
std::vector<unsigned char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The caller must have four bytes at p. The top byte is widened before its shift because a value
// of 128 or more would not fit a signed int. The bytes 44 AC 00 00 (hex) give 68 + 172·256 =
// 44100.
uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

struct Wav {
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
    std::vector<int16_t> first;  // the first channel's samples

    // first holds one sample per frame, so the length does not depend on the channel count: 88200
    // samples at 44100 are 2 seconds. A rate of 0 gives infinity or NaN, which fails the upper
    // bound in expectPlayable.
    double seconds() const { return double(first.size()) / rate; }
};

// Reads a RIFF/WAVE file chunk by chunk; empty when the container or its fmt/data chunks are broken.
std::optional<Wav> readWav(const std::string& path)
{
    const std::vector<unsigned char> bytes = readFile(path);
    // The size test comes first so that the header bytes exist. The stored RIFF size leaves out
    // its own first 8 bytes, so a cut-off file or one with extra bytes at the end is refused.
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF"
        || std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE"
        || le32(&bytes[4]) != bytes.size() - 8)
        return std::nullopt;
    Wav wav;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id(bytes.begin() + at, bytes.begin() + at + 4);
        const size_t size = le32(&bytes[at + 4]);
        const size_t body = at + 8;
        if (body + size > bytes.size())
            return std::nullopt;
        // A longer fmt chunk is accepted and its extra bytes ignored. A shorter one is skipped
        // like an unknown chunk, and the data chunk then fails for want of a format.
        if (id == "fmt " && size >= 16) {
            wav.format = le16(&bytes[body]);
            wav.channels = le16(&bytes[body + 2]);
            wav.rate = le32(&bytes[body + 4]);
            const uint32_t byteRate = le32(&bytes[body + 8]);
            const uint16_t blockAlign = le16(&bytes[body + 12]);
            wav.bits = le16(&bytes[body + 14]);
            // The derived fields must agree: 16-bit stereo at 44100 needs a blockAlign of 4 and a
            // byteRate of 176400. Refusing 0 channels also keeps the remainder in the data branch
            // from dividing by zero.
            if (wav.channels == 0 || blockAlign != wav.channels * wav.bits / 8 || byteRate != wav.rate * blockAlign)
                return std::nullopt;
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat || wav.bits != 16 || size % (2 * wav.channels) != 0)
                return std::nullopt;
            // Steps a whole frame at a time, 4 bytes for stereo, so peak, rms and the edge checks
            // see the first channel alone.
            for (size_t i = body; i < body + size; i += 2 * wav.channels)
                wav.first.push_back(int16_t(le16(&bytes[i])));
            return wav;
        }
        // RIFF chunks start at even offsets: a 5-byte body is followed by a pad byte that its size
        // does not count.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

// Relative to full scale: a strongest sample of −16384 gives 0.5, no samples give 0.
double peak(const Wav& wav)
{
    int most = 0;
    for (int16_t s : wav.first)
        most = std::max(most, std::abs(int(s)));
    return most / 32768.0;
}

// The squares are summed as double since a few loud samples would already overflow an int. The
// floor of 1 on the count makes an empty recording 0 instead of NaN.
double rms(const Wav& wav)
{
    double sum = 0;
    for (int16_t s : wav.first)
        sum += double(s) * s;
    return std::sqrt(sum / std::max<size_t>(1, wav.first.size())) / 32768.0;
}

// The checks every sound file must pass: PCM 44.1 kHz 16-bit, a plausible length and a clear,
// unclipped level. Cues and voice-overs also start and end near silence, so they never click.
void expectPlayable(const std::string& name, double minSeconds, double maxSeconds, bool quietEdges)
{
    SCOPED_TRACE(name);
    const std::optional<Wav> wav = readWav(soundPath(name));
    // A failed assertion leaves this function only, so the caller's loop still checks its
    // remaining sounds.
    ASSERT_TRUE(wav) << "missing or not a RIFF/WAVE file: " << soundPath(name);
    EXPECT_EQ(wav->format, 1) << "not plain PCM";
    EXPECT_EQ(wav->rate, 44100u);
    EXPECT_EQ(wav->bits, 16);
    EXPECT_TRUE(wav->channels == 1 || wav->channels == 2);
    EXPECT_GE(wav->seconds(), minSeconds);
    EXPECT_LE(wav->seconds(), maxSeconds);
    EXPECT_GE(peak(*wav), 0.25) << "too quiet";
    EXPECT_LT(peak(*wav), 1.0) << "clipped";
    // Peak alone would pass a single loud click in silence; the average level does not.
    EXPECT_GE(rms(*wav), 0.02) << "mostly silent";
    // front and back need at least one sample. The limit of 330 is about 1% of full scale.
    if (quietEdges && !wav->first.empty()) {
        EXPECT_LE(std::abs(int(wav->first.front())), 330);
        EXPECT_LE(std::abs(int(wav->first.back())), 330);
    }
}

const char* const kSubjectIds[] = {"A1", "A2", "B1", "B2", "C1", "C2", "D1", "D2", "E1",
                                   "E2", "F1", "F2", "G1", "H2", "J1", "L1", "M1", "N1"};

TEST(BundleSounds, CuesAreShortClearPcm)
{
    struct Case { const char* name; double minSeconds; double maxSeconds; };
    const Case kCases[] = {
        {"sfx-subject-start", 0.1, 1.0},
        {"sfx-subject-end", 0.1, 1.0},
        // plays after every response: it must be over before the next one
        {"sfx-trial-correct", 0.03, 0.3},
        {"sfx-trial-wrong", 0.05, 0.5},
        {"sfx-report-ready", 0.3, 3.0},
    };
    for (const Case& c : kCases)
        expectPlayable(c.name, c.minSeconds, c.maxSeconds, true);
}

// The edges need not be quiet because the bed loops; the next test checks the seam instead.
TEST(BundleSounds, BedIsLongPcm)
{
    expectPlayable("bgm-focus", 8, 120, false);
}

// The bed plays on an endless loop: where its end runs into its start there must be no click,
// so neither the step nor the change of slope there may exceed what happens inside the file.
TEST(BundleSounds, BedLoopSeamHasNoClick)
{
    const std::optional<Wav> wav = readWav(soundPath("bgm-focus"));
    ASSERT_TRUE(wav);
    const std::vector<int16_t>& s = wav->first;
    ASSERT_GT(s.size(), 3u);
    const size_t n = s.size();
    // Wraps the index around the loop. Adding n before the second remainder handles negatives:
    // with n = 4, −1 becomes 3.
    auto at = [&](long i) { return double(s[size_t((i % long(n) + long(n)) % long(n))]); };
    auto step = [&](long i) { return std::abs(at(i + 1) - at(i)); };
    auto bend = [&](long i) { return std::abs(at(i + 1) - 2 * at(i) + at(i - 1)); };

    double maxStep = 0, maxBend = 0;
    // Keeps i − 1 and i + 1 inside the file, so the seam cannot raise the limits it is measured
    // against.
    for (long i = 1; i + 1 < long(n); ++i) {
        maxStep = std::max(maxStep, step(i));
        maxBend = std::max(maxBend, bend(i));
    }
    const long last = long(n) - 1;
    EXPECT_LE(step(last), maxStep) << "step from the last sample to the first";
    EXPECT_LE(bend(last), maxBend);
    EXPECT_LE(bend(0), maxBend);
}

TEST(BundleSounds, EverySubjectHasItsOwnVoiceOver)
{
    std::set<std::vector<int16_t>> distinct;
    for (const char* id : kSubjectIds) {
        const std::string name = std::string("vo-") + id;
        expectPlayable(name, 1.0, 30.0, true);
        // A missing recording adds nothing to the set, so it also makes the final count fall
        // short.
        if (const std::optional<Wav> wav = readWav(soundPath(name)))
            distinct.insert(wav->first);
    }
    // Eighteen briefs, eighteen recordings: none is a copy of another.
    EXPECT_EQ(distinct.size(), std::size(kSubjectIds));
}

TEST(BundleImages, EveryPictureDecodesAtItsSize)
{
    struct Case { const char* name; int width; int height; bool opaque; };
    const Case kCases[] = {
        {"cine-arena", 1920, 1200, true},
        {"cine-panel", 1920, 1200, true},
        {"cine-hud", 1920, 1200, true},
        {"cine-hero", 1920, 1200, true},
        {"cine-corridor", 1920, 1200, true},
        {"icon-domain-visual", 256, 256, false},
        {"icon-domain-reaction", 256, 256, false},
        {"icon-domain-control", 256, 256, false},
        {"cine-emblem", 256, 256, false},
        {"brand-joystick", 256, 256, false},
        {"harbourmint-logo", 352, 112, false},
        {"badge-grade-d", 128, 128, false},
        {"badge-grade-c", 128, 128, false},
        {"badge-grade-b", 128, 128, false},
        {"badge-grade-a", 128, 128, false},
        {"badge-grade-s", 128, 128, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> bytes = readFile(imagePath(c.name));
        const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        // Stops the whole test at the first missing picture, and guarantees the 8 bytes that the
        // signature comparison reads.
        ASSERT_GE(bytes.size(), sizeof signature) << "missing: " << imagePath(c.name);
        EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), bytes.begin())) << "not a PNG";

        const QImage image(QString::fromStdString(imagePath(c.name)), "PNG");
        ASSERT_FALSE(image.isNull()) << "does not decode";
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
        // Backdrops fill the screen; marks, emblems and badges sit on the page with clear corners.
        if (c.opaque)
            EXPECT_FALSE(image.hasAlphaChannel());
        else
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);

        std::set<QRgb> colours;
        // Samples a coarse grid: 1920 by 1200 is read every 30 pixels across and 18 down. The
        // minimum step of 1 keeps the loops moving for pictures under 64 pixels.
        for (int y = 0; y < image.height(); y += std::max(1, image.height() / 64))
            for (int x = 0; x < image.width(); x += std::max(1, image.width() / 64))
                colours.insert(image.pixel(x, y));
        EXPECT_GE(colours.size(), 16u) << "looks blank";
    }
}

// The report's legend tells the bands apart by colour: each badge wears its band's colour.
TEST(BundleImages, BadgesWearTheirBandColours)
{
    struct Case { const char* name; QRgb band; };
    const Case kCases[] = {
        {"badge-grade-c", 0x2F7BFF},
        {"badge-grade-b", 0xF08A24},
        {"badge-grade-a", 0x7A45E0},
        {"badge-grade-s", 0xE03636},
    };
    // A point inside the hexagon, above the letter.
    auto sample = [](const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 5); };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const QImage image(QString::fromStdString(imagePath(c.name)), "PNG");
        ASSERT_FALSE(image.isNull());
        const QColor seen = sample(image);
        const int hueGap = std::abs(seen.hsvHue() - QColor(c.band).hsvHue());
        // Hue is an angle, so 355 against the red band's 0 is a gap of 5, not 355.
        EXPECT_LE(std::min(hueGap, 360 - hueGap), 12) << seen.name().toStdString();
        // Needed beside the hue: a grey pixel reports hue −1, which would pass as close to red.
        EXPECT_GE(seen.hsvSaturation(), 100);
    }
    // This badge is white and has no meaningful hue, so it is judged by high brightness and low
    // saturation.
    const QImage white(QString::fromStdString(imagePath("badge-grade-d")), "PNG");
    ASSERT_FALSE(white.isNull());
    const QColor seen = sample(white);
    EXPECT_GE(seen.value(), 220) << seen.name().toStdString();
    EXPECT_LE(seen.hsvSaturation(), 30);
}

} // namespace bundle_test
