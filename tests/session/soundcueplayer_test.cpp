/*
 * Drives SoundCuePlayer with real files in a temporary bundle and a fake output that records the
 * clips it opens, starts, stops and destroys. Three kinds of sound are covered: short cues, which
 * are kept once opened, a looping bed and a single voice-over. Much of the file is about how they
 * affect each other, since the bed's volume depends on whether a voice is heard and whether a
 * measurement runs. Removing or spoiling files shows what each kind does when its sound cannot be
 * had.
 */
#include "assetlocator.h"
#include "fakesoundoutput.h"
#include "soundcueplayer.h"
#include "testwav.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace soundcueplayer_test {

class SoundCuePlayerTest : public ::testing::Test {
protected:
    SoundCuePlayerTest()
    {
        for (SoundCue cue : kAllSoundCues)
            testwav::writeWav(bundle.path(), "Sounds/" + QString::fromUtf8(rawValue(cue)) + ".wav");
        testwav::writeWav(bundle.path(), "Sounds/vo-A1.wav");
        testwav::writeWav(bundle.path(), "Sounds/vo-B1.wav");
    }

    // Needs a bed to have been started on this output, as the latest clip is dereferenced
    // unchecked.
    float bedVolume() const { return output.latest("bgm-focus")->volume; }

    QTemporaryDir bundle;
    AssetLocator assets{bundle.path()};
    FakeSoundOutput output;
    SoundCuePlayer player{assets, output};
};

TEST(SoundCue, RawValuesAreTheFileBaseNames)
{
    const std::pair<SoundCue, std::string_view> expected[] = {
        {SoundCue::subjectStart, "sfx-subject-start"}, {SoundCue::subjectEnd, "sfx-subject-end"},
        {SoundCue::trialCorrect, "sfx-trial-correct"}, {SoundCue::trialWrong, "sfx-trial-wrong"},
        {SoundCue::reportReady, "sfx-report-ready"},   {SoundCue::bgm, "bgm-focus"},
    };
    for (const auto& [cue, raw] : expected) {
        EXPECT_EQ(rawValue(cue), raw);
        EXPECT_EQ(soundCueFromRaw(raw), cue);
    }
    // The name of the enumerator is no raw value: the bed is known by "bgm-focus" alone.
    EXPECT_EQ(soundCueFromRaw("bgm"), std::nullopt);
    EXPECT_EQ(soundCueFromRaw(""), std::nullopt);
}

// Two quick correct answers: the second cuts the first and starts again from the beginning.
TEST_F(SoundCuePlayerTest, ACueIsOpenedOnceAndRestartedOnEachPlay)
{
    // Asking for the player already opens the clip. The two plays then use that same one, hence
    // one opening but two starts.
    SoundClip* first = player.player(SoundCue::trialCorrect);
    ASSERT_NE(first, nullptr);
    player.play(SoundCue::trialCorrect);
    player.play(SoundCue::trialCorrect);
    EXPECT_EQ(player.player(SoundCue::trialCorrect), first);
    EXPECT_EQ(output.opened("sfx-trial-correct"), 1);
    EXPECT_EQ(output.latest("sfx-trial-correct")->starts, 2);
}

TEST_F(SoundCuePlayerTest, AMissingOrUnplayableFileIsSilent)
{
    QFile::remove(bundle.filePath("Sounds/sfx-report-ready.wav"));
    // This file exists and begins like a WAV, so it passes a look-up by name and fails only when
    // it is opened.
    testwav::writeFile(bundle.path(), "Sounds/sfx-subject-end.wav", "RIFF but not really");
    player.play(SoundCue::reportReady);
    player.play(SoundCue::subjectEnd);
    EXPECT_EQ(player.player(SoundCue::reportReady), nullptr);
    EXPECT_EQ(player.player(SoundCue::subjectEnd), nullptr);
    EXPECT_TRUE(output.clips().empty());

    // Nothing was kept for the broken file: a good one in its place plays.
    testwav::writeWav(bundle.path(), "Sounds/sfx-subject-end.wav");
    player.play(SoundCue::subjectEnd);
    EXPECT_EQ(output.latest("sfx-subject-end")->starts, 1);
}

TEST_F(SoundCuePlayerTest, AKeptCueIsSilentOnceItsFileIsGone)
{
    player.play(SoundCue::trialWrong);
    QFile::remove(bundle.filePath("Sounds/sfx-trial-wrong.wav"));
    player.play(SoundCue::trialWrong);
    // The file is looked for on every play, even when its clip is already open, so the count of
    // starts stays at 1.
    EXPECT_EQ(output.latest("sfx-trial-wrong")->starts, 1);
}

TEST_F(SoundCuePlayerTest, TheBedLoopsAtItsVolumeAndIsReplacedByTheNextBed)
{
    player.startBed();
    ASSERT_TRUE(player.hasBed());
    const auto first = output.latest("bgm-focus");
    EXPECT_TRUE(first->looping);
    EXPECT_TRUE(first->playing);
    EXPECT_FLOAT_EQ(first->volume, 0.22f);

    // Unlike a cue, the bed is opened anew on each start. The old clip must be gone by then, or
    // two beds would sound together.
    player.startBed();
    const auto second = output.latest("bgm-focus");
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->destroyed);
    EXPECT_FALSE(first->playing);
    EXPECT_TRUE(second->playing);

    player.stopBed();
    EXPECT_FALSE(player.hasBed());
    EXPECT_TRUE(second->destroyed);
    EXPECT_FALSE(second->playing);
}

TEST_F(SoundCuePlayerTest, MeasuringMutesTheBedAndAVoiceOverDoesNotLiftIt)
{
    player.startBed();
    player.setMeasuring(true);
    EXPECT_FLOAT_EQ(bedVolume(), 0.0f);
    EXPECT_TRUE(player.playVoice("vo-A1"));
    // Muting wins over ducking: the voice would set the bed to 0.05, and ending it to 0.22, but
    // while measuring both leave it at 0.
    EXPECT_FLOAT_EQ(bedVolume(), 0.0f);
    player.stopVoice();
    EXPECT_FLOAT_EQ(bedVolume(), 0.0f);
    player.setMeasuring(false);
    EXPECT_FLOAT_EQ(bedVolume(), 0.22f);
}

TEST_F(SoundCuePlayerTest, AVoiceOverDucksTheBedUntilItIsStopped)
{
    player.startBed();
    EXPECT_TRUE(player.playVoice("vo-A1"));
    // The bed goes down from 0.22 to 0.05 under the voice, which itself plays at full volume and
    // does not loop.
    EXPECT_FLOAT_EQ(bedVolume(), 0.05f);
    const auto voice = output.latest("vo-A1");
    EXPECT_TRUE(voice->playing);
    EXPECT_FLOAT_EQ(voice->volume, 1.0f);
    EXPECT_FALSE(voice->looping);
    player.stopVoice();
    EXPECT_FLOAT_EQ(bedVolume(), 0.22f);
    EXPECT_TRUE(voice->destroyed);
    EXPECT_FALSE(player.hasVoice());
}

TEST_F(SoundCuePlayerTest, ANewVoiceOverStopsThePreviousOne)
{
    player.startBed();
    ASSERT_TRUE(player.playVoice("vo-A1"));
    ASSERT_TRUE(player.playVoice("vo-B1"));
    EXPECT_TRUE(output.latest("vo-A1")->destroyed);
    EXPECT_TRUE(output.latest("vo-B1")->playing);
    // The bed stays ducked across the change from one voice to the next.
    EXPECT_FLOAT_EQ(bedVolume(), 0.05f);

    // No file: the previous voice-over is stopped all the same and the bed comes back.
    EXPECT_FALSE(player.playVoice("vo-Z9"));
    EXPECT_TRUE(output.latest("vo-B1")->destroyed);
    EXPECT_FALSE(player.hasVoice());
    EXPECT_FLOAT_EQ(bedVolume(), 0.22f);
}

TEST_F(SoundCuePlayerTest, ABedStartedWhileMeasuringWaitsForTheNextMeasuringChange)
{
    player.setMeasuring(true);
    player.startBed();
    EXPECT_FLOAT_EQ(bedVolume(), 0.22f);
    // The value is the same as before, but the call must still set the volume again. Returning
    // early on an unchanged value would leave this bed audible at 0.22 during the measurement.
    player.setMeasuring(true);
    EXPECT_FLOAT_EQ(bedVolume(), 0.0f);
}

TEST_F(SoundCuePlayerTest, NothingPlaysWhenDisabled)
{
    player.setEnabled(false);
    player.play(SoundCue::subjectStart);
    player.startBed();
    // A disabled player reports that no voice was started, though the recording is there.
    EXPECT_FALSE(player.playVoice("vo-A1"));
    EXPECT_TRUE(output.plays().empty());
    EXPECT_FALSE(player.hasBed());
}

TEST_F(SoundCuePlayerTest, WithoutABedFileTheEarlierBedKeepsPlaying)
{
    player.startBed();
    QFile::remove(bundle.filePath("Sounds/bgm-focus.wav"));
    player.startBed();
    // The new file is looked for before the old bed is let go, so a failed start changes nothing.
    // A voice-over does the opposite and stops the earlier one first.
    EXPECT_EQ(output.opened("bgm-focus"), 1);
    EXPECT_TRUE(output.latest("bgm-focus")->playing);
}

// Clips belong to the output that made them: none outlives its player.
TEST_F(SoundCuePlayerTest, APlayerTakesItsClipsWithIt)
{
    // Declared outside the block so that its records can still be read after the player has been
    // destroyed.
    FakeSoundOutput other;
    {
        SoundCuePlayer own(assets, other);
        own.startBed();
        own.play(SoundCue::subjectStart);
        ASSERT_TRUE(own.playVoice(QStringLiteral("vo-A1")));
    }
    for (const char* name : {"bgm-focus", "sfx-subject-start", "vo-A1"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(other.latest(name));
        EXPECT_TRUE(other.latest(name)->destroyed);
    }
    EXPECT_FALSE(other.latest("bgm-focus")->playing);
    // The fixture's own output saw none of this; the clips were opened on the output given to the
    // second player.
    EXPECT_EQ(output.opened("bgm-focus"), 0);
}

} // namespace soundcueplayer_test
