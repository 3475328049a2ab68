/*
 * Drives sound and console feedback from its two inputs, trial stamps and assessment events, with
 * a fake output in place of real audio. A stamp passes through the record's feedback port to the
 * installed handler, which queues the cue; the cue sounds and writes its line once the test drains
 * the main queue. Events published on the bus act on the looping bed at once, without a drain.
 * Tests compare the captured console text with what the fake output opened and played.
 */
#include "assetlocator.h"
#include "fakesoundoutput.h"
#include "feedback.h"
#include "soundcueplayer.h"
#include "testwav.h"
#include "trialdata.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace feedback_test {

class FeedbackTest : public ::testing::Test {
protected:
    // Gives every cue a file, so a test that needs a silent cue has to remove that file before the
    // player first uses it.
    FeedbackTest()
    {
        for (SoundCue cue : kAllSoundCues)
            testwav::writeWav(bundle.path(), "Sounds/" + QString::fromUtf8(rawValue(cue)) + ".wav");
    }

    // The tests run no event loop, so queued cues stay where they are until this call delivers
    // them.
    static void drainMainQueue() { QCoreApplication::sendPostedEvents(); }

    // What the console shows while the block runs.
    template <typename F>
    static std::string consoleOf(F&& block)
    {
        ::testing::internal::CaptureStdout();
        // Work must be drained inside the block if its line is to be captured. Google Test allows
        // one stdout capture at a time, so calls to consoleOf() cannot be nested.
        block();
        return ::testing::internal::GetCapturedStdout();
    }

    // The order of these members matters: assets needs the folder's path, player is built from
    // assets and output, and effect from player, bus and port. Destruction runs in reverse, so
    // effect goes while everything it was given still exists.
    QTemporaryDir bundle;
    AssetLocator assets{bundle.path()};
    FakeSoundOutput output;
    SoundCuePlayer player{assets, output};
    DomainEventBus bus;
    TrialFeedbackPort port;
    FeedbackSideEffect effect{player, bus, port};
};

const DomainEvent kStarted = event::AssessmentStarted{CandidateRef{"C-261215-1234", Date{}}};
const DomainEvent kCompleted = event::AssessmentCompleted{};
const DomainEvent kErased = event::DataErasureRequested{"C-261215-1234"};
const DomainEvent kSubjectDone = event::SubjectCompleted{"A1", SubjectOutcome{}};

TEST_F(FeedbackTest, InstallingTwiceSubscribesOnceAndKeepsTheToken)
{
    effect.install();
    const auto token = effect.token();
    ASSERT_TRUE(token);
    effect.install();
    // An unchanged token and a single handler on the bus show that the second install() neither
    // replaced nor added a subscription.
    EXPECT_EQ(effect.token(), token);
    EXPECT_EQ(bus.handlerCount(), 1u);
    EXPECT_TRUE(port.hasHandler());

    // One handler: one stamp gives one cue.
    TrialData data;
    data.feedback = &port;
    const std::string console = consoleOf([&] {
        data.stamp(1.0, 1.4, true, 1, std::nullopt);
        drainMainQueue();
    });
    EXPECT_EQ(console, "[Feedback] cue=sfx-trial-correct count=1\n");
}

// Correct answers chime; wrong answers and answers that cannot be scored buzz.
TEST_F(FeedbackTest, EachStampQueuesItsCueAndWritesALine)
{
    effect.install();
    TrialData data;
    data.feedback = &port;
    std::string console = consoleOf([&] {
        data.stamp(1.0, 1.3, true, 1, std::nullopt);
        data.stamp(2.0, 2.3, false, 1, std::nullopt);
        // An answer without a verdict takes the wrong cue and shares its count, which is why the
        // third line below reads count=2.
        data.stamp(3.0, 3.3, std::nullopt, 1, std::nullopt);
        data.stamp(4.0, 4.3, true, 2, std::nullopt);
    });
    // Nothing sounds inside the stamp: the cue waits for the main queue.
    EXPECT_EQ(console, "");
    EXPECT_TRUE(output.plays().empty());
    EXPECT_EQ(data.stamps.size(), 4u);

    console = consoleOf(drainMainQueue);
    EXPECT_EQ(console,
              "[Feedback] cue=sfx-trial-correct count=1\n"
              "[Feedback] cue=sfx-trial-wrong count=1\n"
              "[Feedback] cue=sfx-trial-wrong count=2\n"
              "[Feedback] cue=sfx-trial-correct count=2\n");
    ASSERT_EQ(output.plays().size(), 4u);
    EXPECT_EQ(output.plays()[0].name, "sfx-trial-correct");
    EXPECT_EQ(output.plays()[1].name, "sfx-trial-wrong");
    EXPECT_EQ(output.plays()[2].name, "sfx-trial-wrong");
    // Two chimes were played from one opened sound, so the player reuses it and does not open the
    // file again.
    EXPECT_EQ(output.opened("sfx-trial-correct"), 1);
    EXPECT_EQ(effect.diagnostics().counts(),
              (std::map<std::string, int>{{"sfx-trial-correct", 2}, {"sfx-trial-wrong", 2}}));
}

TEST_F(FeedbackTest, AStampFromAnotherThreadPlaysOnTheMainThread)
{
    // Installs the trial handler directly, without effect.install(), since this test needs no bus
    // events.
    effect.trialFeedback().install();
    QThread* worker = QThread::create([this] {
        TrialData data;
        data.feedback = &port;
        data.stamp(1.0, 1.2, false, 1, std::nullopt);
    });
    worker->start();
    // The main thread is blocked here until the worker ends, so the cue can run no earlier than
    // the drain below. Waiting is also required before the delete, as a QThread must not be
    // destroyed while running.
    worker->wait();
    delete worker;
    const std::string console = consoleOf(drainMainQueue);
    EXPECT_EQ(console, "[Feedback] cue=sfx-trial-wrong count=1\n");
    EXPECT_EQ(output.plays().size(), 1u);
}

TEST_F(FeedbackTest, WithoutTheSoundFileTheLineIsStillWritten)
{
    QFile::remove(bundle.filePath("Sounds/sfx-trial-correct.wav"));
    // This first play writes its line outside the capture, so the captured one says count=2. The
    // count goes up even though nothing sounds.
    effect.trialFeedback().play(true);
    const std::string console = consoleOf([this] { effect.trialFeedback().play(true); });
    EXPECT_EQ(console, "[Feedback] cue=sfx-trial-correct count=2\n");
    EXPECT_TRUE(output.plays().empty());
}

// A candidate's first run, a retest, then the report: a new bed each start, silence at the end.
TEST_F(FeedbackTest, TheBedFollowsStartsRetestsAndTheEnd)
{
    effect.install();
    std::string console = consoleOf([this] { bus.publish(kStarted); });
    EXPECT_EQ(console, "[Feedback] cue=bgm count=1\n");
    ASSERT_TRUE(player.hasBed());
    // The console calls this cue bgm, while its file and the opened sound are named bgm-focus. The
    // record is kept to be read again after the player has let the sound go.
    const auto firstBed = output.latest("bgm-focus");
    EXPECT_TRUE(firstBed->playing);
    EXPECT_TRUE(firstBed->looping);
    EXPECT_FLOAT_EQ(firstBed->volume, 0.22f);

    console = consoleOf([this] {
        // A finished subject leaves the bed alone and writes no line: the capture holds the
        // restart's line and nothing else.
        bus.publish(kSubjectDone);
        bus.publish(kStarted);
    });
    EXPECT_EQ(console, "[Feedback] cue=bgm count=2\n");
    EXPECT_TRUE(firstBed->destroyed);
    EXPECT_TRUE(output.latest("bgm-focus")->playing);
    // The bed is opened afresh for a retest, unlike the trial cues, which are opened once and
    // replayed.
    EXPECT_EQ(output.opened("bgm-focus"), 2);

    console = consoleOf([this] { bus.publish(kCompleted); });
    // Stops are counted under their own name, so this is 1 although bgm has reached 2.
    EXPECT_EQ(console, "[Feedback] cue=bgm.stop count=1\n");
    EXPECT_FALSE(player.hasBed());
    EXPECT_FALSE(output.latest("bgm-focus")->playing);
}

TEST_F(FeedbackTest, ErasureStopsTheBedAndIsRecordedEvenWithoutOne)
{
    effect.install();
    bus.publish(kStarted);
    std::string console = consoleOf([this] { bus.publish(kErased); });
    EXPECT_EQ(console, "[Feedback] cue=bgm.stop count=1\n");
    EXPECT_FALSE(player.hasBed());
    console = consoleOf([this] { bus.publish(kErased); });
    // No bed is left to stop the second time, yet the line is written and the count rises, so the
    // record shows every erasure request.
    EXPECT_EQ(console, "[Feedback] cue=bgm.stop count=2\n");
}

TEST_F(FeedbackTest, WithoutABedFileTheStartIsStillRecorded)
{
    QFile::remove(bundle.filePath("Sounds/bgm-focus.wav"));
    effect.install();
    const std::string console = consoleOf([this] { bus.publish(kStarted); });
    EXPECT_EQ(console, "[Feedback] cue=bgm count=1\n");
    EXPECT_FALSE(player.hasBed());
}

TEST_F(FeedbackTest, AGoneSideEffectIgnoresEventsAndStamps)
{
    FakeSoundOutput ownOutput;
    SoundCuePlayer ownPlayer(assets, ownOutput);
    // A port of its own lets the test check that the handler is taken off. The bus is the
    // fixture's, whose own effect is never installed here, so any sound or line would have to come
    // from the one that is gone.
    TrialFeedbackPort ownPort;
    TrialData data;
    data.feedback = &ownPort;
    std::string console = consoleOf([&] {
        {
            FeedbackSideEffect gone(ownPlayer, bus, ownPort);
            gone.install();
            // Queued, but its side effect goes before the main queue runs it.
            data.stamp(1.0, 1.4, true, 1, std::nullopt);
        }
        drainMainQueue();
    });
    EXPECT_EQ(console, "");
    // Destruction clears the handler from the port, so the later stamp finds nobody to call. The
    // earlier stamp's cue was already queued and has to be dropped when the queue runs.
    EXPECT_FALSE(ownPort.hasHandler());
    console = consoleOf([&] {
        bus.publish(kStarted);
        data.stamp(2.0, 2.4, true, 1, std::nullopt);
        drainMainQueue();
    });
    EXPECT_EQ(console, "");
    EXPECT_FALSE(ownPlayer.hasBed());
    EXPECT_TRUE(ownOutput.plays().empty());
}

} // namespace feedback_test
