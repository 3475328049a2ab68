#include "assetlocator.h"
#include "privatesoundserver.h"
#include "qtsoundoutput.h"
#include "soundcueplayer.h"
#include "testfiles.h"
#include "testwav.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace qtsoundoutput_test {

// Whatever the machine has (the CI machine has no sound card), every operation returns and nothing crashes.
TEST(QtSoundOutput, PlaysStopsLoopsAndDropsClips)
{
    QTemporaryDir bundle;
    const QString path = testwav::writeWav(bundle.path(), "Sounds/sfx-trial-correct.wav", 0.2);
    QtSoundOutput output;
    std::unique_ptr<SoundClip> clip = output.open(path);
    ASSERT_NE(clip, nullptr);
    clip->setVolume(0.5f);
    clip->playFromStart();
    clip->playFromStart();
    spin(50);
    clip->stop();
    clip->setLoopingForever(true);
    clip->playFromStart();
    clip->setVolume(0.0f);
    spin(50);
    clip.reset();
    spin(10);
}

TEST(QtSoundOutput, TheWholePlayerRunsOnTheRealOutput)
{
    QTemporaryDir bundle;
    for (const char* name : {"bgm-focus", "sfx-subject-start", "vo-A1"})
        testwav::writeWav(bundle.path(), QStringLiteral("Sounds/%1.wav").arg(name), 0.3);
    AssetLocator assets(bundle.path());
    QtSoundOutput output;
    SoundCuePlayer player(assets, output);

    player.startBed();
    EXPECT_TRUE(player.hasBed());
    player.play(SoundCue::subjectStart);
    player.play(SoundCue::subjectStart);
    // A valid file counts as started even when no device can sound it.
    EXPECT_TRUE(player.playVoice("vo-A1"));
    player.setMeasuring(true);
    spin(50);
    player.stopVoice();
    player.setMeasuring(false);
    player.stopBed();
    EXPECT_FALSE(player.hasBed());
    spin(10);
}

// Without a device, a cue returns at once (a hang is caught by the test's time limit) and asks the
// audio server for nothing; dropping a clip right after it was opened and played, with or without
// a device, leaves nothing running behind it.
TEST(QtSoundOutput, ManyCuesWithoutADeviceReturn)
{
    // A server without any output: Qt reaches it and finds no device.
    PrivateSoundServer server(false);
    QTemporaryDir bundle;
    const QString path = testwav::writeWav(bundle.path(), "sfx-trial-wrong.wav");
    QtSoundOutput output;
    if (QtSoundOutput::hasAudioDevice())
        GTEST_SKIP() << "this process has an audio device";
    const auto playAndDrop = [&] {
        auto clip = output.open(path);
        ASSERT_NE(clip, nullptr);
        for (int i = 0; i < 200; ++i)
            clip->playFromStart();
        for (int i = 0; i < 20; ++i)
            clip->playFromStartIn(i % 2 == 0 ? StereoSide::left : StereoSide::right);
        QCoreApplication::processEvents();
        clip.reset();
        for (int i = 0; i < 20; ++i)
            output.open(path)->playFromStart();
        QCoreApplication::processEvents();
    };
    playAndDrop();
    if (!server.failure().isEmpty())
        GTEST_SKIP() << "no private sound server to ask: " << server.failure().toStdString();
    EXPECT_EQ(server.playbackStreams(), 0);

    // Now with a device: every clip, played and dropped, takes its stream with it.
    ASSERT_TRUE(server.addSink());
    if (!server.qtUsesSink())
        GTEST_SKIP() << "Qt's audio backend started before the private server, earlier in this process: "
                        "run this test on its own";
    playAndDrop();
    const auto drained = [&] {
        for (int k = 0; k < 100; ++k) {
            if (server.playbackStreams() == 0)
                return true;
            spin(20);
        }
        return false;
    };
    EXPECT_TRUE(drained()) << "a stream is left on the server";
}

// The localisation cue in either ear, with or without a device: every start returns (a hang is
// caught by the test's time limit) and cuts the one before, one-sided or not.
TEST(QtSoundOutput, PlaysAClipInOneEarAndReturns)
{
    QTemporaryDir bundle;
    const QString path = testwav::writeWav(bundle.path(), "Sounds/sfx-subject-start.wav", 0.2);
    QtSoundOutput output;
    std::unique_ptr<SoundClip> clip = output.open(path);
    ASSERT_NE(clip, nullptr);
    for (int i = 0; i < 20; ++i)
        clip->playFromStartIn(i % 2 == 0 ? StereoSide::left : StereoSide::right);
    clip->playFromStart();
    clip->playFromStartIn(StereoSide::right);
    spin(50);
    clip->setVolume(0.2f);
    clip->stop();
    clip.reset();
    spin(10);
}

TEST(QtSoundOutput, OpensNothingThatIsNotASoundFile)
{
    QTemporaryDir bundle;
    EXPECT_EQ(QtSoundOutput().open(testwav::writeFile(bundle.path(), "vo-A1.wav", "not a wav file")), nullptr);
    EXPECT_EQ(QtSoundOutput().open(bundle.filePath("missing.wav")), nullptr);
}

} // namespace qtsoundoutput_test
