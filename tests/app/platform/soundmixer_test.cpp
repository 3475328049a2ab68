#include "soundmixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace soundmixer_test {

constexpr int kChannels = SoundMixer::kChannels;

// A sound of the given frames, left and right of their own: frame i is (i + 1) / 1000 on the left
// and minus that on the right, so that every frame and channel can be told apart.
std::shared_ptr<const SoundMixer::Samples> ramp(int frames)
{
    auto s = std::make_shared<SoundMixer::Samples>();
    for (int i = 0; i < frames; ++i) {
        s->push_back(float(i + 1) / 1000.0f);
        s->push_back(-float(i + 1) / 1000.0f);
    }
    return s;
}

// The mix of one block, with the timed starts it took.
struct Block {
    std::vector<float> samples;
    std::vector<std::uint64_t> timed;
    float left(int frame) const { return samples[std::size_t(frame * kChannels)]; }
    float right(int frame) const { return samples[std::size_t(frame * kChannels + 1)]; }
};

Block render(SoundMixer& mixer, int frames, double now = 100.0, bool takeChanges = true)
{
    Block b;
    b.samples.assign(std::size_t(frames * kChannels), 99.0f);
    std::vector<SoundMixer::Started> started;
    started.reserve(SoundMixer::kMostTimedPerBlock);
    mixer.render(b.samples.data(), frames, now, started, takeChanges);
    for (const SoundMixer::Started& s : started)
        b.timed.push_back(s.token);
    return b;
}

SoundMixer::Timed timed(std::uint64_t token)
{
    return SoundMixer::Timed{token, std::make_shared<std::atomic_bool>(false)};
}

// Between sounds the stream plays silence; a sound starts at the first frame of the next block,
// whole, and a replay cuts it and starts over, on the same stream.
TEST(SoundMixer, PlaysSilenceAndEveryStartFromItsFirstFrame)
{
    SoundMixer mixer;
    const SoundMixer::VoiceId cue = mixer.addVoice(ramp(6));
    Block quiet = render(mixer, 4);
    for (float v : quiet.samples)
        EXPECT_EQ(v, 0.0f);

    mixer.start(cue, SoundMixer::Placement::asItIs, 100.0);
    Block first = render(mixer, 4);
    EXPECT_FLOAT_EQ(first.left(0), 0.001f);
    EXPECT_FLOAT_EQ(first.right(0), -0.001f);
    EXPECT_FLOAT_EQ(first.left(3), 0.004f);
    Block rest = render(mixer, 4);
    EXPECT_FLOAT_EQ(rest.left(1), 0.006f);
    EXPECT_EQ(rest.left(2), 0.0f);
    EXPECT_EQ(mixer.sounding(), 0);

    // A replay mid-sound starts from the first frame again.
    mixer.start(cue, SoundMixer::Placement::asItIs, 100.0);
    render(mixer, 3);
    mixer.start(cue, SoundMixer::Placement::asItIs, 100.0);
    Block again = render(mixer, 2);
    EXPECT_FLOAT_EQ(again.left(0), 0.001f);
    EXPECT_FLOAT_EQ(again.left(1), 0.002f);
}

// A one-sided start has every channel of the sound in its ear and nothing in the other; the next
// start in the other ear, or as it is, changes only the samples.
TEST(SoundMixer, OneEarHoldsTheWholeSoundAndTheOtherNothing)
{
    struct Case {
        const char* name;
        SoundMixer::Placement placement;
        float left, right;  // the stereo sound's first frame: its channels cancel in one ear
    };
    const Case kCases[] = {
        {"left", SoundMixer::Placement::left, 0.0f, 0.0f},
        {"right", SoundMixer::Placement::right, 0.0f, 0.0f},
        {"as it is", SoundMixer::Placement::asItIs, 0.001f, -0.001f},
    };
    // A mono sound (both channels alike), as the bundle's cues are.
    auto mono = std::make_shared<SoundMixer::Samples>(SoundMixer::Samples{0.5f, 0.5f, 0.25f, 0.25f});
    SoundMixer mixer;
    const SoundMixer::VoiceId cue = mixer.addVoice(mono);
    const SoundMixer::VoiceId stereo = mixer.addVoice(ramp(2));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        mixer.start(cue, c.placement, 100.0);
        Block b = render(mixer, 3);
        const float heard = c.placement == SoundMixer::Placement::right ? b.right(0) : b.left(0);
        EXPECT_FLOAT_EQ(heard, 0.5f);
        EXPECT_FLOAT_EQ(c.placement == SoundMixer::Placement::right ? b.right(1) : b.left(1), 0.25f);
        if (c.placement == SoundMixer::Placement::left) {
            EXPECT_EQ(b.right(0), 0.0f);
        }
        if (c.placement == SoundMixer::Placement::right) {
            EXPECT_EQ(b.left(0), 0.0f);
        }
        EXPECT_EQ(b.left(2), 0.0f);

        mixer.start(stereo, c.placement, 100.0);
        Block s = render(mixer, 1);
        EXPECT_FLOAT_EQ(s.left(0), c.left);
        EXPECT_FLOAT_EQ(s.right(0), c.right);
    }
}

// Several sounds at once add up, each at its own level, and the sum never leaves -1 to 1; a bed
// loops until stopped, and a voice let go goes silent.
TEST(SoundMixer, MixesVoicesAtTheirLevelsLoopsAndStops)
{
    SoundMixer mixer;
    auto loud = std::make_shared<SoundMixer::Samples>(SoundMixer::Samples(8, 0.8f));
    auto bedSound = std::make_shared<SoundMixer::Samples>(SoundMixer::Samples{0.5f, 0.5f, 0.1f, 0.1f});
    const SoundMixer::VoiceId a = mixer.addVoice(loud);
    const SoundMixer::VoiceId b = mixer.addVoice(loud);
    const SoundMixer::VoiceId bed = mixer.addVoice(bedSound);
    mixer.setVolume(bed, 0.5f);
    mixer.setLooping(bed, true);
    mixer.start(bed, SoundMixer::Placement::asItIs, 100.0);
    Block bedOnly = render(mixer, 5);
    EXPECT_FLOAT_EQ(bedOnly.left(0), 0.25f);
    EXPECT_FLOAT_EQ(bedOnly.left(1), 0.05f);
    EXPECT_FLOAT_EQ(bedOnly.left(4), 0.25f);

    mixer.start(a, SoundMixer::Placement::asItIs, 100.0);
    mixer.start(b, SoundMixer::Placement::asItIs, 100.0);
    mixer.setVolume(bed, 0.0f);
    Block loudest = render(mixer, 2);
    EXPECT_EQ(loudest.left(0), 1.0f);
    EXPECT_EQ(mixer.sounding(), 3);

    mixer.stop(bed);
    mixer.removeVoice(a);
    Block after = render(mixer, 2);
    EXPECT_FLOAT_EQ(after.left(0), 0.8f);
    render(mixer, 4);
    EXPECT_EQ(mixer.sounding(), 0);
}

// A voice-over let go while it sounds: the stream's thread gives its samples back instead of
// freeing them, and the main thread frees them with its next call to the mixer.
TEST(SoundMixer, SamplesOfAVoiceGoneAreFreedOnTheMainThread)
{
    SoundMixer mixer;
    std::weak_ptr<const SoundMixer::Samples> held;
    {
        std::shared_ptr<const SoundMixer::Samples> voiceOver = ramp(100);
        held = voiceOver;
        const SoundMixer::VoiceId vo = mixer.addVoice(std::move(voiceOver));
        mixer.start(vo, SoundMixer::Placement::asItIs, 100.0);
        render(mixer, 4);
        mixer.removeVoice(vo);
    }
    Block after = render(mixer, 4);
    EXPECT_EQ(after.left(0), 0.0f);
    EXPECT_FALSE(held.expired()) << "freed on the stream's thread";
    mixer.addVoice(ramp(1));
    EXPECT_TRUE(held.expired()) << "never freed";
}

// Forty clips opened at once, each started timed in the same block: every one sounds, in lists
// the stream's thread did not grow; the starts beyond a block's room are told with the next.
TEST(SoundMixer, MoreVoicesAndTimedStartsThanItsRoomAllSound)
{
    SoundMixer mixer;
    constexpr int kVoices = 40;
    static_assert(kVoices > int(SoundMixer::kMostTimedPerBlock));
    for (int i = 0; i < kVoices; ++i)
        mixer.start(mixer.addVoice(ramp(100)), SoundMixer::Placement::asItIs, 100.0, timed(std::uint64_t(i + 1)));
    Block first = render(mixer, 2);
    EXPECT_EQ(first.timed.size(), SoundMixer::kMostTimedPerBlock);
    EXPECT_EQ(mixer.sounding(), int(SoundMixer::kMostTimedPerBlock));
    Block second = render(mixer, 2);
    EXPECT_EQ(second.timed.size(), kVoices - SoundMixer::kMostTimedPerBlock);
    EXPECT_EQ(mixer.sounding(), kVoices);
    // The later starts begin with their own block, from their first frame.
    EXPECT_FLOAT_EQ(second.left(0), float(SoundMixer::kMostTimedPerBlock) * 0.003f +
                                        float(kVoices - int(SoundMixer::kMostTimedPerBlock)) * 0.001f);
}

// A timed start is told with the block it begins; one that the main thread gave up (its onset
// was reported unknown) or that waited for the stream longer than a start may is never played.
TEST(SoundMixer, TellsTimedStartsAndDropsStaleOrAbandonedOnes)
{
    SoundMixer mixer;
    const SoundMixer::VoiceId cue = mixer.addVoice(ramp(10));
    const SoundMixer::VoiceId other = mixer.addVoice(ramp(10));
    mixer.start(cue, SoundMixer::Placement::left, 100.0, timed(7));
    mixer.start(other, SoundMixer::Placement::right, 100.0);
    SoundMixer::Timed late = timed(8);
    const SoundMixer::VoiceId third = mixer.addVoice(ramp(10));
    mixer.start(third, SoundMixer::Placement::left, 100.0, late);
    Block b = render(mixer, 2, 100.01);
    EXPECT_EQ(b.timed, (std::vector<std::uint64_t>{7, 8}));
    EXPECT_TRUE(render(mixer, 2).timed.empty());
    // Taken, a start can no longer be given up: the main thread that comes to give it up a moment
    // later finds it decided, and waits for its report instead of telling it unknown.
    EXPECT_TRUE(late.dropped->exchange(true)) << "a start that sounds was given up";

    struct Case {
        const char* name;
        double requestedAt;
        bool abandoned;
        bool plays;
    };
    const Case kCases[] = {
        {"taken in time", 200.0 - SoundMixer::kStaleStart + 0.01, false, true},
        {"waited too long for the stream", 200.0 - SoundMixer::kStaleStart - 0.01, false, false},
        {"given up by the main thread", 200.0, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SoundMixer fresh;
        const SoundMixer::VoiceId v = fresh.addVoice(ramp(10));
        SoundMixer::Timed t = timed(9);
        t.dropped->store(c.abandoned);
        fresh.start(v, SoundMixer::Placement::left, c.requestedAt, t);
        Block first = render(fresh, 3, 200.0);
        EXPECT_EQ(first.timed.size(), c.plays ? 1u : 0u);
        EXPECT_EQ(fresh.sounding(), c.plays ? 1 : 0);
        // A start given up stays silent later too.
        Block later = render(fresh, 3, 200.1);
        EXPECT_TRUE(later.timed.empty());
        EXPECT_EQ(fresh.sounding(), c.plays ? 1 : 0);
    }
}

// A new stream holds the changes back for its first blocks, and a server whose sink lay idle asks
// for the second of them only most of a second after the first: a start asked for as the stream
// came up waited for the stream, not for nothing, and plays once the stream takes changes; one that
// had waited longer than a start may before the stream came does not.
TEST(SoundMixer, AStartDoesNotAgeWhileANewStreamHoldsTheChangesBack)
{
    struct Case {
        const char* name;
        double requestedAt;
        bool plays;
    };
    // The stream's first block at 10.0, its second at 10.93, the changes taken from 11.1 on.
    const Case kCases[] = {
        {"asked for as the stream came up", 9.95, true},
        {"asked for while the stream held the changes", 10.5, true},
        {"waited too long before the stream came", 10.0 - SoundMixer::kStaleStart - 0.01, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SoundMixer mixer;
        const SoundMixer::VoiceId v = mixer.addVoice(ramp(10));
        mixer.start(v, SoundMixer::Placement::left, c.requestedAt);
        for (double t : {10.0, 10.93, 10.96, 10.99, 11.02, 11.05})
            if (t >= c.requestedAt)
                render(mixer, 2, t, false);
        EXPECT_EQ(mixer.sounding(), 0) << "a held block took the start";
        render(mixer, 2, 11.1);
        EXPECT_EQ(mixer.sounding(), c.plays ? 1 : 0);
    }
}

// The output is lost while a cue, a voice-over and the looping bed sound, and a new stream comes:
// its first blocks are silence, the cue and the voice-over are over (the cue, started again
// meanwhile, plays from its first frame), and the bed plays on from where it was.
TEST(SoundMixer, WhatSoundedWhenTheOutputWasLostIsNotPlayedOnButTheBed)
{
    // Mono sounds, as the bundle's are: frame i is (i + 1) / 1000 times the scale.
    const auto mono = [](int frames, float scale) {
        auto s = std::make_shared<SoundMixer::Samples>();
        for (int i = 0; i < frames; ++i)
            s->insert(s->end(), 2, scale * float(i + 1) / 1000.0f);
        return s;
    };
    SoundMixer mixer;
    const SoundMixer::VoiceId cue = mixer.addVoice(mono(100, 1.0f));
    const SoundMixer::VoiceId bed = mixer.addVoice(mono(10, 0.1f));
    const SoundMixer::VoiceId voiceOver = mixer.addVoice(mono(100, 10.0f));
    mixer.setLooping(bed, true);
    mixer.start(cue, SoundMixer::Placement::left, 100.0);
    mixer.start(bed, SoundMixer::Placement::right, 100.0);
    mixer.start(voiceOver, SoundMixer::Placement::left, 100.0);
    render(mixer, 4);
    EXPECT_EQ(mixer.sounding(), 3);

    mixer.outputLost();
    mixer.start(cue, SoundMixer::Placement::left, 101.0);
    for (int i = 0; i < 3; ++i) {
        Block warmUp = render(mixer, 4, 101.0 + 0.01 * i, false);
        for (float v : warmUp.samples)
            EXPECT_EQ(v, 0.0f) << "the first blocks of a new stream sounded";
    }
    Block back = render(mixer, 4, 101.1);
    // Left: the cue started again meanwhile, from its first frame, and nothing of the voice-over.
    EXPECT_FLOAT_EQ(back.left(0), 0.001f);
    EXPECT_FLOAT_EQ(back.left(3), 0.004f);
    // Right: the bed, from its fifth frame on, where it was when the output was lost.
    EXPECT_FLOAT_EQ(back.right(0), 0.0005f);
    EXPECT_FLOAT_EQ(back.right(3), 0.0008f);
    EXPECT_EQ(mixer.sounding(), 2);
}

} // namespace soundmixer_test
