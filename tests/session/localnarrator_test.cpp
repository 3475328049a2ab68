/*
 * Runs LocalNarrator on a real SoundCuePlayer over a fake output, so a narration can be followed
 * from the subject's brief to the state of its clip and the volume of the bed. The temporary
 * bundle has recordings for A1 and A2 and none for B9, which decides between the playing status
 * and the text-only one. Narration is tried at once, interrupted, and from Qt's event queue.
 */
#include "assetlocator.h"
#include "fakeplugin.h"
#include "fakesoundoutput.h"
#include "localnarrator.h"
#include "soundcueplayer.h"
#include "subject.h"
#include "testwav.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace localnarrator_test {

class LocalNarratorTest : public ::testing::Test {
protected:
    LocalNarratorTest()
    {
        testwav::writeWav(bundle.path(), "Sounds/bgm-focus.wav");
        testwav::writeWav(bundle.path(), "Sounds/vo-A1.wav");
        testwav::writeWav(bundle.path(), "Sounds/vo-A2.wav");
        // The bed comes after its file is written, since the player opens it from the bundle.
        // bedVolume() dereferences the bed's clip and relies on this call.
        player.startBed();
    }

    float bedVolume() const { return output.latest("bgm-focus")->volume; }

    // The order of these members matters: assets takes the bundle's path, and player is built on
    // assets and output, so it is also destroyed before them.
    QTemporaryDir bundle;
    AssetLocator assets{bundle.path()};
    FakeSoundOutput output;
    SoundCuePlayer player{assets, output};
    const FakePlugin a1{FakePlugin::briefOnly("A1", "按 1 到 25 的顺序点击数字。")};
    const FakePlugin a2{FakePlugin::briefOnly("A2", "在干扰项中找出目标。")};
    const FakePlugin b9{FakePlugin::briefOnly("B9", "没有录音的科目。")};
};

TEST_F(LocalNarratorTest, StartsWithTheTextStatus)
{
    LocalNarrator narrator(player);
    EXPECT_EQ(narrator.narration(), "");
    EXPECT_EQ(narrator.status(), "科目说明见下方文字");
}

TEST_F(LocalNarratorTest, ASubjectWithARecordingIsReadAloudOverADuckedBed)
{
    LocalNarrator narrator(player);
    QSignalSpy statusSpy(&narrator, &LocalNarrator::statusChanged);
    QSignalSpy narrationSpy(&narrator, &LocalNarrator::narrationChanged);
    narrator.narrate(a1);
    EXPECT_EQ(narrator.narration(), "按 1 到 25 的顺序点击数字。");
    EXPECT_EQ(narrator.status(), "正在播放科目解说");
    // Going from text to playing is one change, so each signal fires once.
    EXPECT_EQ(statusSpy.count(), 1);
    EXPECT_EQ(narrationSpy.count(), 1);
    EXPECT_TRUE(output.latest("vo-A1")->playing);
    EXPECT_FLOAT_EQ(bedVolume(), 0.05f);
}

TEST_F(LocalNarratorTest, ASubjectWithoutARecordingIsTextOnlyAndSilencesTheLastOne)
{
    LocalNarrator narrator(player);
    narrator.narrate(a1);
    narrator.narrate(b9);
    EXPECT_EQ(narrator.narration(), "没有录音的科目。");
    EXPECT_EQ(narrator.status(), "科目说明见下方文字");
    // B9 has nothing to play, but the voice of A1 must still end, which also brings the bed back
    // from 0.05 to 0.22.
    EXPECT_TRUE(output.latest("vo-A1")->destroyed);
    EXPECT_FLOAT_EQ(bedVolume(), 0.22f);
}

// The sidebar jumps from one brief to the next: only the new subject is heard.
TEST_F(LocalNarratorTest, SwitchingSubjectsStopsTheFirstVoiceOverBeforeTheSecond)
{
    LocalNarrator narrator(player);
    narrator.narrate(a1);
    narrator.narrate(a2);
    const auto first = output.latest("vo-A1");
    EXPECT_TRUE(first->destroyed);
    // The fake's record outlives the clip, so it can still tell that the clip was stopped once
    // before it went.
    EXPECT_EQ(first->stops, 1);
    EXPECT_TRUE(output.latest("vo-A2")->playing);
    EXPECT_EQ(narrator.status(), "正在播放科目解说");
}

TEST_F(LocalNarratorTest, LeavingThePaneStopsTheVoiceButKeepsTheBrief)
{
    LocalNarrator narrator(player);
    narrator.narrate(a1);
    narrator.stop();
    EXPECT_EQ(narrator.status(), "科目说明见下方文字");
    // The brief is text on the pane and stays; stopping resets the status and the voice alone.
    EXPECT_EQ(narrator.narration(), "按 1 到 25 的顺序点击数字。");
    EXPECT_FALSE(player.hasVoice());
    EXPECT_FLOAT_EQ(bedVolume(), 0.22f);
}

TEST_F(LocalNarratorTest, AQueuedNarrationStartsAfterTheCallerReturns)
{
    LocalNarrator narrator(player);
    narrator.narrateLater(a1);
    // Until the event queue is run, neither the text nor the voice has changed.
    EXPECT_EQ(narrator.narration(), "");
    EXPECT_FALSE(player.hasVoice());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(narrator.status(), "正在播放科目解说");
    EXPECT_TRUE(player.hasVoice());
}

// The pane was closed before its narration got its turn: nothing is heard.
TEST_F(LocalNarratorTest, AQueuedNarrationOfAGonePaneNeverStarts)
{
    auto* narrator = new LocalNarrator(player);
    narrator->narrateLater(a1);
    // Qt drops the events posted to a QObject when it is destroyed. The narrator is on the heap so
    // that it can go before the queue is run.
    delete narrator;
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(player.hasVoice());
    // The recording was not even opened, which is more than being silent.
    EXPECT_EQ(output.opened("vo-A1"), 0);
    EXPECT_FLOAT_EQ(bedVolume(), 0.22f);
}

} // namespace localnarrator_test
