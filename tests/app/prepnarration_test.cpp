/*
 * Drives a narration pane by hand through a fake sound output and a manual scheduler, checking
 * when a subject's voice-over starts, stops or never opens. Showing a subject queues the
 * narration, settle() lets the queued work run, and the tests then read the fake output and the
 * pane's status text. Leaving out settle() between two calls stands for both happening in one turn
 * of the caller, which is how the dropped narrations are tested.
 */
#include "assetlocator.h"
#include "fakeclock.h"
#include "fakeplugin.h"
#include "fakesoundoutput.h"
#include "manualscheduler.h"
#include "soundcueplayer.h"
#include "subject/prepnarration.h"
#include "testwav.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace prepnarration_test {

class PrepNarrationTest : public ::testing::Test {
protected:
    // Only A1 and A2 get a recording; B9 is left without one on purpose for the missing-file test.
    // The files are written into the bundle after the members below have been built on its path.
    PrepNarrationTest()
    {
        testwav::writeWav(bundle.path(), "Sounds/vo-A1.wav");
        testwav::writeWav(bundle.path(), "Sounds/vo-A2.wav");
    }

    // The queued narration runs once the caller has returned; here, when the scheduler turns.
    void settle() { scheduler.advance(0); }
    // False both when no clip of that name was ever opened and when the latest one has stopped, so
    // tests that must tell these apart also check opened().
    bool voicePlaying(const char* name) const
    {
        auto clip = output.latest(name);
        return clip && clip->playing;
    }

    // The order of declaration matters: the locator needs the folder's path, the player holds on
    // to both locator and output, and the pane takes the scheduler and the player. Destruction
    // runs the other way, so the pane goes first.
    QTemporaryDir bundle;
    AssetLocator assets{bundle.path()};
    FakeSoundOutput output;
    SoundCuePlayer player{assets, output};
    FakeClock clock;
    ManualScheduler scheduler{clock};
    PrepNarration pane{scheduler, &player};
    const FakePlugin a1{FakePlugin::briefOnly("A1", "按顺序点击数字。")};
    const FakePlugin a2{FakePlugin::briefOnly("A2", "在干扰项中找出目标。")};
    const FakePlugin b9{FakePlugin::briefOnly("B9", "没有录音的科目。")};
};

// The pane comes up for A1: A1's voice-over plays once the view update is over, then the pane goes.
TEST_F(PrepNarrationTest, NarratesWhenShownAndFallsSilentWhenHidden)
{
    EXPECT_EQ(pane.narrator(), nullptr);
    EXPECT_EQ(pane.status(), "科目说明见下方文字");
    pane.show(a1);
    EXPECT_EQ(output.opened("vo-A1"), 0) << "not before the view update is over";
    settle();
    EXPECT_TRUE(voicePlaying("vo-A1"));
    EXPECT_EQ(pane.status(), "正在播放科目解说");
    ASSERT_NE(pane.narrator(), nullptr);
    EXPECT_EQ(pane.narrator()->narration(), "按顺序点击数字。");

    // No settle() here: hiding must silence the voice at once, not on the scheduler's next turn.
    pane.hide();
    EXPECT_FALSE(voicePlaying("vo-A1"));
    EXPECT_EQ(pane.status(), "科目说明见下方文字");
    EXPECT_EQ(pane.narrator()->narration(), "按顺序点击数字。") << "the text stays";
}

// A sidebar jump from A1 to A2 while the brief stays: the same narrator narrates A2.
TEST_F(PrepNarrationTest, KeepsItsNarratorAndRestartsOnlyForAnotherSubject)
{
    pane.show(a1);
    settle();
    LocalNarrator* narrator = pane.narrator();

    pane.setSubject(a1);
    EXPECT_FALSE(pane.pending()) << "the same id narrates nothing";
    EXPECT_EQ(output.opened("vo-A1"), 1);

    pane.setSubject(a2);
    settle();
    EXPECT_EQ(pane.narrator(), narrator);
    EXPECT_FALSE(voicePlaying("vo-A1"));
    EXPECT_TRUE(voicePlaying("vo-A2"));
    EXPECT_EQ(narrator->narration(), "在干扰项中找出目标。");
}

// The candidate taps start in the same turn as the brief came up: no voice-over during measuring.
TEST_F(PrepNarrationTest, ANarrationQueuedForAHiddenPaneNeverStarts)
{
    pane.show(a1);
    pane.hide();
    settle();
    EXPECT_EQ(output.opened("vo-A1"), 0);
    EXPECT_EQ(pane.status(), "科目说明见下方文字");
}

// Both calls come before the scheduler turns, so A1's queued narration is out of date when it
// would run and must not even open its clip.
TEST_F(PrepNarrationTest, ANarrationQueuedForTheSubjectBeforeIsDropped)
{
    pane.show(a1);
    pane.setSubject(a2);
    settle();
    EXPECT_EQ(output.opened("vo-A1"), 0);
    EXPECT_TRUE(voicePlaying("vo-A2"));
}

TEST_F(PrepNarrationTest, AHiddenPaneTakesTheNewSubjectButNarratesOnlyWhenShownAgain)
{
    pane.show(a1);
    settle();
    pane.hide();
    pane.setSubject(a2);
    settle();
    EXPECT_EQ(output.opened("vo-A2"), 0);
    // The pane already holds A2 here, yet showing it narrates; the rule that the same id narrates
    // nothing holds for setSubject() on a shown pane.
    pane.show(a2);
    settle();
    EXPECT_TRUE(voicePlaying("vo-A2"));
}

TEST_F(PrepNarrationTest, AMissingRecordingLeavesTheTextStatus)
{
    pane.show(b9);
    settle();
    EXPECT_EQ(pane.status(), "科目说明见下方文字");
    EXPECT_EQ(pane.narrator()->narration(), "没有录音的科目。");
}

// The pane goes with A2's narration still queued; the settle() after it proves that the queued
// work does not run for a pane that is gone.
TEST_F(PrepNarrationTest, APaneDestroyedWhileNarratingStopsTheVoice)
{
    auto shortLived = std::make_unique<PrepNarration>(scheduler, &player);
    shortLived->show(a1);
    settle();
    EXPECT_TRUE(voicePlaying("vo-A1"));
    shortLived->show(a2);
    shortLived.reset();
    settle();
    EXPECT_FALSE(voicePlaying("vo-A1"));
    EXPECT_EQ(output.opened("vo-A2"), 0);
}

TEST_F(PrepNarrationTest, WithoutAPlayerNothingPlays)
{
    PrepNarration silent(scheduler, nullptr);
    silent.show(a1);
    settle();
    silent.hide();
    EXPECT_EQ(silent.status(), "科目说明见下方文字");
    EXPECT_TRUE(output.clips().empty());
}

} // namespace prepnarration_test
