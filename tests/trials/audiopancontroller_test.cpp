#include "audiopancontroller.h"

#include "audiopanmodel.h"
#include "clockbound.h"
#include "simulatedparticipant.h"
#include "testwav.h"
#include "trialharness.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace audiopancontroller_test {

// One M1 screen from the screen table on fake ports, with or without the cue in its bundle; the
// delayed steps run as the test moves the clock.
struct AudioRun {
    TrialHarness h;
    AudioPanController* audio;

    explicit AudioRun(int trials = 20, bool withCue = true)
        : h("M1", kind::AudioPan{trials}), audio(&h.model<AudioPanModel>().controller())
    {
        if (withCue)
            testwav::writeWav(h.bundle.path(), QStringLiteral("Sounds/sfx-subject-start.wav"));
    }

    // Time passes; the delayed steps due meanwhile run.
    void wait(double seconds) { h.scheduler.advance(seconds); }
    // A tap on a side the given time after the current cue started.
    void tapAfter(double seconds, int side)
    {
        const double at = audio->onset() + seconds;
        wait(std::max(0.0, at - h.clock.now()));
        audio->answer(side, at);
    }
    // Waits for the cue of the current trial, 10 ms at a time.
    void untilCue()
    {
        for (int k = 0; k < 1000 && !audio->sounding() && !audio->finished(); ++k)
            wait(0.01);
    }
    // The side of the cue now sounding, and the other.
    int cued() const { return audio->side(); }
    int other() const { return -audio->side(); }
};

// The trials begun with the output holding each onset until the test tells it, up to the first
// cue, on the right: the uptime it was asked for.
double playHeldCue(AudioRun& r)
{
    r.h.output.holdOnsets();
    r.h.clock.set(256.0);
    r.h.random.reals = {0.75};
    r.h.random.ints = {1};
    r.audio->start();
    r.audio->begin();
    r.wait(0.75);
    return 256.75;
}

// A candidate localises twenty cues: right, wrong, too fast, a miss and a false start among them;
// each cue plays in the ear it names, and the subject is scored once.
TEST(AudioPanController, TwentyCuesPlayInTheirEarAndDeliverTheRecordingOnce)
{
    AudioRun r;
    // The first cues' waits; then the shortest.
    r.h.random.reals = {1.6, 0.7, 1.0};
    // The first cues' sides (1 is right); then left.
    r.h.random.ints = {1, 0, 1, 1};
    r.audio->start();
    ASSERT_TRUE(r.audio->hasAudio());
    EXPECT_EQ(r.audio->roundText(), "试次 1/20");
    EXPECT_EQ(r.audio->statusText(), "线索音随机呈现于左声道或右声道。");
    r.audio->begin();
    EXPECT_EQ(r.audio->statusText(), "等待线索音播放。听到后点击对应方位；抢跑（<100ms）本试次作废。");
    const double begun = r.h.clock.now();
    r.wait(1.59);
    EXPECT_FALSE(r.audio->sounding());
    r.wait(0.02);
    ASSERT_TRUE(r.audio->sounding());
    EXPECT_EQ(r.audio->onset(), begun + 1.6);
    EXPECT_EQ(r.audio->side(), AudioPanController::kRight);
    EXPECT_EQ(r.audio->statusText(), "已播放 · 请判断声音方位");
    for (int t = 0; t < 20; ++t) {
        r.untilCue();
        ASSERT_TRUE(r.audio->sounding()) << t;
        switch (t) {
        case 1: r.tapAfter(0.3124, r.other()); break;   // the wrong ear
        case 2: r.tapAfter(0.05, r.cued()); break;      // too fast to be a judgement
        case 3: r.wait(1.8); break;                     // no answer
        default: r.tapAfter(0.3124, r.cued()); break;
        }
        if (t == 4) {
            // A tap during the next wait: a false start, and the cue still comes.
            r.wait(0.5);
            r.audio->answer(AudioPanController::kLeft, r.h.clock.now());
        }
    }
    r.wait(0.45);

    ASSERT_TRUE(r.audio->finished());
    EXPECT_EQ(r.h.finishes, 1);
    EXPECT_EQ(r.h.captured.size(), 1u);
    const TrialData& d = r.audio->data();
    EXPECT_EQ(d.totalTrials, 20);
    EXPECT_EQ(d.correct, 17);
    EXPECT_EQ(d.wrong, 2);  // the wrong ear and the miss
    EXPECT_EQ(d.missed, 1);
    EXPECT_EQ(d.anticipations, 2);
    ASSERT_EQ(d.trialRTs.size(), 20u);
    EXPECT_FALSE(d.trialRTs[3]);
    EXPECT_NEAR(*d.trialRTs[2], 50, 1e-6);
    ASSERT_EQ(d.roundRTs.size(), 1u);
    EXPECT_EQ(d.roundRTs[0].size(), 17u);
    EXPECT_NEAR(d.roundRTs[0][0], 312.4, 1e-6);
    ASSERT_EQ(d.stamps.size(), 20u);
    for (const TrialStamp& s : d.stamps) {
        EXPECT_EQ(s.round, 1);
        EXPECT_EQ(s.onsetBasis, "submit");
        EXPECT_FALSE(s.renderLatencyMs);
    }
    EXPECT_EQ(d.stamps[1].correct, false);
    EXPECT_EQ(d.stamps[2].correct, false);
    EXPECT_EQ(d.stamps[3].correct, false);
    ASSERT_EQ(d.sequenceSnapshots.size(), 20u);
    EXPECT_EQ(d.sequenceSnapshots[0], std::vector<int>{1});
    EXPECT_EQ(d.sequenceSnapshots[1], std::vector<int>{-1});
    EXPECT_EQ(d.sequenceSnapshots[4], std::vector<int>{-1});

    // Every cue was played once, from the start, in the ear its snapshot names.
    std::vector<FakeSoundOutput::Play> cues;
    for (const auto& play : r.h.output.plays())
        if (play.name == "sfx-subject-start")
            cues.push_back(play);
    ASSERT_EQ(cues.size(), 20u);
    for (size_t i = 0; i < cues.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(cues[i].side);
        EXPECT_EQ(*cues[i].side, d.sequenceSnapshots[i][0] < 0 ? StereoSide::left : StereoSide::right);
    }
    // One clip of its own, opened once when the screen appeared.
    EXPECT_EQ(r.h.output.opened("sfx-subject-start"), 1);

    ASSERT_TRUE(r.h.outcome);
    EXPECT_EQ(r.h.outcome->subjectId, "M1");
    EXPECT_NEAR(*r.h.outcome->raw, 312.4, 1e-6);
    EXPECT_EQ(r.h.rows.size(), 20u);

    r.wait(5.0);
    r.audio->answer(AudioPanController::kLeft, r.h.clock.now());
    r.audio->begin();
    r.audio->interrupt();
    EXPECT_EQ(r.h.finishes, 1);
    EXPECT_EQ(r.audio->data().stamps.size(), 20u);
}

TEST(AudioPanController, TapsBeforeTheStartButtonChangeNothing)
{
    AudioRun r;
    r.audio->start();
    r.audio->answer(AudioPanController::kLeft, r.h.clock.now());
    r.wait(3.0);
    r.audio->answer(AudioPanController::kRight, r.h.clock.now());
    EXPECT_EQ(r.audio->data().anticipations, 0);
    EXPECT_TRUE(r.audio->flash().empty());
    EXPECT_FALSE(r.audio->waiting());
    EXPECT_TRUE(r.h.output.plays().empty());
    r.audio->begin();
    r.audio->begin();  // a second press of the start button starts nothing more
    EXPECT_EQ(r.h.scheduler.pendingCount(), 1u);
}

TEST(AudioPanController, TapsDuringTheWaitAreFalseStartsAndTheCueStillComesAtItsTime)
{
    AudioRun r;
    r.h.random.reals = {1.2};
    r.audio->start();
    r.audio->begin();
    const double begun = r.h.clock.now();
    r.wait(0.3);
    r.audio->answer(AudioPanController::kLeft, r.h.clock.now());
    EXPECT_EQ(r.audio->flash(), "抢跑：线索音未播放，本试次不计");
    r.wait(0.3);
    r.audio->answer(AudioPanController::kRight, r.h.clock.now());
    EXPECT_EQ(r.audio->data().anticipations, 2);
    EXPECT_TRUE(r.audio->data().stamps.empty());
    EXPECT_TRUE(r.h.cues.empty());
    EXPECT_EQ(r.audio->trial(), 0);
    r.wait(0.61);
    ASSERT_TRUE(r.audio->sounding());
    EXPECT_EQ(r.audio->onset(), begun + 1.2);
    // The line stays while the cue sounds, until its answer replaces it.
    EXPECT_EQ(r.audio->flash(), "抢跑：线索音未播放，本试次不计");
    // A tap that went down before the cue, handled after it started, is a false start too.
    r.h.clock.advance(0.01);
    r.audio->answer(AudioPanController::kLeft, begun + 1.19);
    EXPECT_EQ(r.audio->data().anticipations, 3);
    EXPECT_TRUE(r.audio->sounding());
    r.tapAfter(0.4, r.cued());
    EXPECT_EQ(r.audio->data().correct, 1);
}

TEST(AudioPanController, UnderAHundredMillisecondsIsAnAnticipationEvenOnTheCuedSide)
{
    struct Case {
        const char* name;
        double after;
        bool cuedSide;
        int correct, wrong, anticipations;
        const char* flash;
    };
    const Case kCases[] = {
        {"99 ms, the cued side", 0.099, true, 0, 0, 1, "<100ms 抢跑，本试次作废"},
        {"exactly 100 ms, the cued side", 0.1, true, 1, 0, 0, "✓ 100 ms"},
        {"exactly 100 ms, the other side", 0.1, false, 0, 1, 0, "方位误判"},
        {"312.4 ms, the cued side", 0.3124, true, 1, 0, 0, "✓ 312 ms"},
        {"312.6 ms, the cued side", 0.3126, true, 1, 0, 0, "✓ 313 ms"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        AudioRun r;
        // Times that doubles hold exactly, so 100 ms after the cue is exactly 100 ms.
        r.h.clock.set(256.0);
        r.h.random.reals = {0.75};
        r.audio->start();
        r.audio->begin();
        r.wait(0.75);
        ASSERT_TRUE(r.audio->sounding());
        ASSERT_EQ(r.audio->onset(), 256.75);
        r.tapAfter(c.after, c.cuedSide ? r.cued() : r.other());
        const TrialData& d = r.audio->data();
        EXPECT_EQ(d.correct, c.correct);
        EXPECT_EQ(d.wrong, c.wrong);
        EXPECT_EQ(d.anticipations, c.anticipations);
        EXPECT_EQ(r.audio->flash(), c.flash);
        ASSERT_EQ(d.trialRTs.size(), 1u);
        EXPECT_NEAR(*d.trialRTs[0], c.after * 1000, 1e-6);
        EXPECT_EQ(d.stamps[0].correct, c.correct == 1);
        EXPECT_EQ(r.audio->data().totalTrials, 1);
    }
}

TEST(AudioPanController, NoAnswerForOnePointEightSecondsIsAMissAtTheChecksTime)
{
    AudioRun r;
    r.audio->start();
    r.audio->begin();
    r.untilCue();
    const double onset = r.audio->onset();
    r.h.scheduler.advance(onset + 1.79 - r.h.clock.now());
    EXPECT_TRUE(r.audio->sounding());
    r.wait(0.02);
    const TrialData& d = r.audio->data();
    EXPECT_FALSE(r.audio->sounding());
    EXPECT_EQ(d.missed, 1);
    EXPECT_EQ(d.wrong, 1);
    ASSERT_EQ(d.trialRTs.size(), 1u);
    EXPECT_FALSE(d.trialRTs[0]);
    EXPECT_NEAR(d.stamps[0].responseUptime, onset + 1.8, 1e-9);
    EXPECT_EQ(r.audio->flash(), "超时未答");
    EXPECT_EQ(r.h.cues, (std::vector<std::optional<bool>>{false}));
    // The pause: taps are ignored, then the next wait begins.
    EXPECT_EQ(r.audio->statusText(), "本试次结束");
    r.wait(0.2);
    r.audio->answer(AudioPanController::kLeft, r.h.clock.now());
    EXPECT_EQ(d.anticipations, 0);
    EXPECT_EQ(d.totalTrials, 1);
    r.wait(0.25);
    EXPECT_TRUE(r.audio->waiting());
    EXPECT_TRUE(r.audio->flash().empty());
}

// The first cue is answered after 0.2 s and the next one comes after the shortest wait, before
// the first cue's 1.8 s are up: the first cue's check must not end the second.
TEST(AudioPanController, ALeftOverTimeOutCheckNeverEndsALaterCue)
{
    AudioRun r;
    r.h.random.reals = {0.7, 0.7};
    r.audio->start();
    r.audio->begin();
    r.untilCue();
    const double first = r.audio->onset();
    r.tapAfter(0.2, r.cued());
    r.wait(0.45 + 0.71);
    ASSERT_TRUE(r.audio->sounding());
    const double second = r.audio->onset();
    EXPECT_NEAR(second - first, 1.35, 1e-9);
    r.h.scheduler.advance(first + 1.8 - r.h.clock.now() + 0.01);  // past the first cue's check
    EXPECT_TRUE(r.audio->sounding());
    EXPECT_EQ(r.audio->data().missed, 0);
    r.h.scheduler.advance(second + 1.79 - r.h.clock.now());
    EXPECT_TRUE(r.audio->sounding());
    r.wait(0.02);
    EXPECT_FALSE(r.audio->sounding());
    EXPECT_EQ(r.audio->data().missed, 1);
    EXPECT_EQ(r.audio->trial(), 2);
}

TEST(AudioPanController, WithoutTheCueFileTheTrialsRunSilently)
{
    AudioRun r(3, false);
    r.audio->start();
    EXPECT_FALSE(r.audio->hasAudio());
    r.audio->begin();
    for (int t = 0; t < 3; ++t) {
        r.untilCue();
        ASSERT_TRUE(r.audio->sounding());
        if (t == 1)
            r.wait(1.8);
        else
            r.tapAfter(0.4, r.cued());
    }
    r.wait(0.45);
    ASSERT_TRUE(r.audio->finished());
    EXPECT_TRUE(r.h.output.plays().empty());
    EXPECT_EQ(r.audio->data().sequenceSnapshots.size(), 3u);
    EXPECT_EQ(r.audio->data().stamps.size(), 3u);
    EXPECT_EQ(r.audio->data().missed, 1);
    ASSERT_TRUE(r.h.outcome);
    EXPECT_NEAR(*r.h.outcome->raw, 400, 1e-6);
}

TEST(AudioPanController, InterruptingDuringAWaitCountsOneRoundAndNoCuePlaysAfter)
{
    AudioRun r;
    r.audio->start();
    r.audio->begin();
    r.wait(0.3);
    r.audio->interrupt();
    ASSERT_EQ(r.h.finishes, 1);
    EXPECT_EQ(r.h.outcome->validity.totalRounds, 1);
    EXPECT_TRUE(r.h.rows.empty());
    EXPECT_TRUE(r.h.captured.empty());
    r.wait(5.0);
    EXPECT_TRUE(r.h.output.plays().empty());
    EXPECT_FALSE(r.audio->sounding());
    EXPECT_EQ(r.h.finishes, 1);
}

// The cue's first sample left the output 40 ms after it was asked for: that is its onset, and the
// stamp says so, with the latency; taps that came before the output told it waited, and each is
// judged by its own time against the real onset.
TEST(AudioPanController, TheOnsetIsWhenTheCueLeftTheOutputAndEarlyTapsWaitForIt)
{
    struct Case {
        const char* name;
        double tapAfterRequest;  // the tap's own time, from the play request
        double toldAfter;        // when the output tells the onset, from the request
        int correct, anticipations;
        const char* flash;
    };
    const Case kCases[] = {
        // Before the cue came out: a false start, though it arrived while the cue was playing.
        {"a tap before the first sample", 0.03, 0.06, 0, 1, "抢跑：线索音未播放，本试次不计"},
        // 80 ms after the request is 40 ms after the onset: under 100 ms.
        {"a tap 40 ms after the first sample", 0.08, 0.09, 0, 1, "<100ms 抢跑，本试次作废"},
        {"a tap 312 ms after the first sample", 0.352, 0.4, 1, 0, "✓ 312 ms"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        AudioRun r;
        const double requested = playHeldCue(r);
        ASSERT_TRUE(r.audio->sounding());
        ASSERT_TRUE(r.h.output.onsetWaits());
        EXPECT_FALSE(r.audio->onsetPresented());
        // The tap arrives before the output has told the onset: it waits.
        r.wait(c.tapAfterRequest);
        r.audio->answer(r.cued(), requested + c.tapAfterRequest);
        EXPECT_EQ(r.audio->data().totalTrials, 0);
        EXPECT_EQ(r.audio->data().anticipations, 0);
        r.wait(c.toldAfter - c.tapAfterRequest);
        ASSERT_TRUE(r.h.output.tellOnset(requested + 0.04));
        EXPECT_DOUBLE_EQ(r.audio->onset(), requested + 0.04);
        const TrialData& d = r.audio->data();
        EXPECT_EQ(d.correct, c.correct);
        EXPECT_EQ(d.anticipations, c.anticipations);
        EXPECT_EQ(r.audio->flash(), c.flash);
        if (c.anticipations == 1 && c.correct == 0 && std::string(c.flash).starts_with("抢跑")) {
            // The false start leaves the cue to be answered.
            EXPECT_TRUE(r.audio->sounding());
            r.tapAfter(0.3, r.cued());
        }
        ASSERT_EQ(d.stamps.size(), 1u);
        EXPECT_DOUBLE_EQ(d.stamps[0].onsetUptime, requested + 0.04);
        EXPECT_EQ(d.stamps[0].onsetBasis, "frameAligned");
        ASSERT_TRUE(d.stamps[0].renderLatencyMs);
        EXPECT_NEAR(*d.stamps[0].renderLatencyMs, 40.0, 1e-6);
    }
}

// Three quick taps on the cued side, the first before the cue came out, all reach the screen
// before the output tells the onset: the record is the one the screen makes when the onset is
// told first, a false start, the answer, and nothing for the tap after the answer.
TEST(AudioPanController, SeveralTapsWaitingForTheOnsetAreJudgedInTheirOrder)
{
    for (bool tapsFirst : {true, false}) {
        SCOPED_TRACE(tapsFirst ? "taps first" : "onset first");
        AudioRun r;
        const double requested = playHeldCue(r);
        ASSERT_TRUE(r.audio->sounding());
        r.wait(0.4);
        if (!tapsFirst) {
            ASSERT_TRUE(r.h.output.tellOnset(requested + 0.04));
        }
        for (double after : {0.03, 0.3, 0.35})
            r.audio->answer(r.cued(), requested + after);
        if (tapsFirst) {
            ASSERT_TRUE(r.h.output.tellOnset(requested + 0.04));
        }
        const TrialData& d = r.audio->data();
        EXPECT_EQ(d.anticipations, 1);
        EXPECT_EQ(d.correct, 1);
        EXPECT_EQ(d.totalTrials, 1);
        ASSERT_EQ(d.stamps.size(), 1u);
        EXPECT_NEAR(d.stamps[0].responseUptime - d.stamps[0].onsetUptime, 0.26, 1e-9);
        EXPECT_EQ(r.audio->flash(), "✓ 260 ms");
        EXPECT_FALSE(r.audio->sounding());
    }
}

// The output could not tell when the cue came out (no sound server, or it went away): the onset
// is the play request, the stamp says "submit" with no latency, and a tap that waited is judged
// against the request.
TEST(AudioPanController, AnOnsetTheOutputCannotTellIsTheRequestAndStampsSubmit)
{
    AudioRun r;
    r.h.output.holdOnsets();
    r.h.random.reals = {0.7};
    r.audio->start();
    r.audio->begin();
    r.wait(0.7);
    ASSERT_TRUE(r.audio->sounding());
    const double requested = r.h.clock.now();
    r.wait(0.25);
    r.audio->answer(r.cued(), requested + 0.25);
    EXPECT_EQ(r.audio->data().totalTrials, 0);
    r.wait(0.5);
    ASSERT_TRUE(r.h.output.tellOnset(std::nullopt));
    const TrialData& d = r.audio->data();
    ASSERT_EQ(d.stamps.size(), 1u);
    EXPECT_DOUBLE_EQ(d.stamps[0].onsetUptime, requested);
    EXPECT_EQ(d.stamps[0].onsetBasis, "submit");
    EXPECT_FALSE(d.stamps[0].renderLatencyMs);
    ASSERT_EQ(d.trialRTs.size(), 1u);
    EXPECT_NEAR(*d.trialRTs[0], 250, 1e-6);
}

// The cue came out 0.3 s after it was asked for (a stalled server): the candidate still has the
// whole 1.8 s from the onset, and a miss is stamped at the check's time.
TEST(AudioPanController, TheMissWindowCountsFromTheOnset)
{
    AudioRun r;
    r.h.output.holdOnsets();
    r.h.random.reals = {0.7};
    r.audio->start();
    r.audio->begin();
    r.wait(0.7);
    const double requested = r.h.clock.now();
    // No time-out runs while the onset is not known.
    r.wait(2.0);
    EXPECT_TRUE(r.audio->sounding());
    ASSERT_TRUE(r.h.output.tellOnset(requested + 0.3));
    r.h.scheduler.advance(requested + 0.3 + 1.79 - r.h.clock.now());
    EXPECT_TRUE(r.audio->sounding());
    r.wait(0.02);
    EXPECT_FALSE(r.audio->sounding());
    const TrialData& d = r.audio->data();
    EXPECT_EQ(d.missed, 1);
    ASSERT_EQ(d.stamps.size(), 1u);
    EXPECT_NEAR(d.stamps[0].responseUptime, requested + 0.3 + 1.8, 1e-9);
    EXPECT_DOUBLE_EQ(d.stamps[0].onsetUptime, requested + 0.3);
}

// A screen that goes while its cue's onset is still to come is told nothing later: an onset
// reported after an interrupt changes no recording and arms no time-out.
TEST(AudioPanController, AnOnsetToldAfterTheScreenFinishedDoesNothing)
{
    AudioRun r;
    r.h.output.holdOnsets();
    r.audio->start();
    r.audio->begin();
    r.untilCue();
    ASSERT_TRUE(r.h.output.onsetWaits());
    r.audio->interrupt();
    EXPECT_FALSE(r.h.output.tellOnset(r.h.clock.now()));
    r.wait(3.0);
    EXPECT_EQ(r.h.finishes, 1);
    EXPECT_TRUE(r.audio->data().stamps.empty());
}

TEST(AudioPanModel, DelayedStepsReachTheViewAsTheyHappen)
{
    TrialHarness h("M1");
    h.random.reals = {1.0};
    auto& model = h.model<AudioPanModel>();
    QSignalSpy status(&model, &AudioPanModel::statusTextChanged);
    h.start();
    EXPECT_FALSE(model.started());
    EXPECT_EQ(model.roundText(), "试次 1/20");
    model.begin();
    EXPECT_TRUE(model.started());
    EXPECT_EQ(model.statusText(), "等待线索音播放。听到后点击对应方位；抢跑（<100ms）本试次作废。");
    // No tick: the cue alone changes the line.
    h.wait(1.0);
    EXPECT_EQ(model.statusText(), "已播放 · 请判断声音方位");
    h.clock.advance(0.25);
    const int cued = model.controller().side();
    model.answer(cued, h.eventMs());
    EXPECT_EQ(model.flash(), "✓ 250 ms");
    EXPECT_EQ(model.statusText(), "本试次结束");
    EXPECT_EQ(model.roundText(), "试次 2/20");
    h.wait(0.45);
    EXPECT_EQ(model.flash(), "");
    EXPECT_GE(status.count(), 4);
}

// A candidate takes M1 on the real session: each cue answered 0.35 s after it plays, the third
// on the wrong side; the cues play in their ears and the run's file holds one row per cue.
TEST(AudioPanEndToEnd, M1FromCuesToTheRunsFile)
{
    SessionHarness h;
    SimulatedParticipant p(h);
    p.checkIn();
    p.begin("M1");
    p.screen<AudioPanModel>().begin();
    for (int trial = 0; trial < 20; ++trial) {
        ClockBound bound(h.clock, kStageSeconds, "a cue sounding");
        while (!p.screen<AudioPanModel>().controller().sounding() && bound.within())
            p.run(0.05);
        p.run(0.35);
        auto& audio = p.screen<AudioPanModel>();
        const int cued = audio.controller().side();
        audio.answer(trial == 2 ? -cued : cued, p.eventMs());
    }
    p.run(0.5);
    ASSERT_EQ(p.session->phase(), AssessmentSession::Phase::result);
    p.finishAssessment();

    int cues = 0;
    for (const auto& play : h.output.plays())
        if (play.name == "sfx-subject-start" && play.side)
            ++cues;
    EXPECT_EQ(cues, 20);

    const std::vector<Json> rows = p.trialRows();
    ASSERT_EQ(rows.size(), 1u + 20u + 1u + 1u);
    int wrong = 0;
    for (int i = 1; i <= 20; ++i) {
        const Json& row = rows[static_cast<size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(row["subjectId"], "M1");
        EXPECT_EQ(row["round"], 1);
        EXPECT_EQ(row["onsetBasis"], "submit");
        EXPECT_NEAR(row["rtMs"].get<double>(), 350, 50);
        wrong += row["correct"] == false;
    }
    EXPECT_EQ(wrong, 1);
    ASSERT_TRUE(p.session->lastOutcome());
    EXPECT_TRUE(p.session->lastOutcome()->validity.usable);
}

} // namespace audiopancontroller_test
