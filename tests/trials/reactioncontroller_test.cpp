#include "reactioncontroller.h"

#include "clockbound.h"
#include "reactionmodel.h"
#include "screenview.h"
#include "simulatedparticipant.h"
#include "trialharness.h"

#include <gtest/gtest.h>

namespace reactioncontroller_test {

// One reaction screen from the screen table on fake ports. Delayed blocks run as time passes;
// presses go in at exact times.
struct ReactionRun {
    TrialHarness h;
    ReactionController* reaction;

    explicit ReactionRun(const char* subject, std::optional<TrialKind> kind = std::nullopt, double startUptime = 100.0)
        : h(subject, kind, startUptime), reaction(&h.model<ReactionModel>().controller())
    {
    }

    // Time passes in 1 ms steps, without ticks, until a stimulus shows (at most 3 s); its frame is
    // presented at once unless the test presents it itself.
    void untilShown(bool framed = true)
    {
        for (int i = 0; i < 3000 && !reaction->showing() && !reaction->finished(); ++i)
            h.wait(0.001);
        if (framed && reaction->showing())
            h.frames.presentFrame(reaction->onset());
    }
    // A press on target i, `after` seconds after the current onset.
    void pressAfter(int target, double after)
    {
        const double t = reaction->onset() + after;
        h.clock.set(t);
        reaction->press(target, t);
    }
};

// B1: three rounds of ten with two rests; a foreperiod tap, a wrong target, a deadline and a tap
// under 100 ms among correct answers.
TEST(ReactionController, B1RunsThreeRoundsAndClassifiesEveryTrial)
{
    ReactionRun r("B1");
    r.h.start();
    EXPECT_EQ(r.reaction->roundText(), "第 1/3 轮 · 试次 1/10");
    EXPECT_EQ(r.reaction->instruction(), "等待目标亮起。亮起后立即点击；抢跑（<100ms）本试次作废。");
    bool sawFirstRest = false, sawSecondRest = false;
    ClockBound bound(r.h.clock, kWholeSubjectSeconds, "B1 finished");
    while (!r.reaction->finished() && bound.within()) {
        r.h.run(0.05);
        const ReactionController& c = *r.reaction;
        if (c.roundCycle().resting()) {
            if (c.roundCycle().round() == 2 && !sawFirstRest) {
                sawFirstRest = true;
                EXPECT_EQ(c.restTitle(), "第 1 轮完成 · 有效 7 次");
                EXPECT_EQ(r.h.model<ReactionModel>().goTitle(), "进入第 2 轮 →");
                const double elapsed = c.elapsed();
                r.h.run(1.0);
                EXPECT_EQ(r.reaction->elapsed(), elapsed);  // the clock stands still
            } else if (c.roundCycle().round() == 3 && !sawSecondRest) {
                sawSecondRest = true;
                EXPECT_EQ(c.restTitle(), "第 2 轮完成 · 有效 10 次");
                r.reaction->roundCycle().continueNow();
                EXPECT_FALSE(r.reaction->roundCycle().resting());
            }
            continue;
        }
        const int shown = static_cast<int>(c.data().sequenceSnapshots.size());
        if (shown == 2 && !c.showing() && c.data().anticipations == 0)
            r.reaction->press(0, r.h.clock.now());  // a foreperiod tap
        if (!c.showing())
            continue;
        const double since = r.h.clock.now() - c.onset();
        if (shown == 7 && since < 0.1)
            r.reaction->press(c.active(), r.h.clock.now());
        else if (shown == 3 && since >= 0.3)
            r.reaction->press((c.active() + 1) % 4, r.h.clock.now());
        else if (shown != 5 && since >= 0.3)
            r.reaction->press(c.active(), r.h.clock.now());
    }
    EXPECT_TRUE(sawFirstRest);
    EXPECT_TRUE(sawSecondRest);
    const TrialData& d = r.reaction->data();
    EXPECT_EQ(d.totalTrials, 30);
    EXPECT_EQ(d.correct, 27);
    EXPECT_EQ(d.wrong, 2);
    EXPECT_EQ(d.missed, 1);
    EXPECT_EQ(d.anticipations, 2);
    EXPECT_EQ(d.falseAlarms, 0);
    ASSERT_EQ(d.trialRTs.size(), 30u);
    EXPECT_FALSE(d.trialRTs[4]);
    EXPECT_LT(*d.trialRTs[6], 100);
    ASSERT_EQ(d.roundRTs.size(), 3u);
    EXPECT_EQ(d.roundRTs[0].size(), 7u);  // 10 less the wrong target, the miss and the early tap
    EXPECT_EQ(d.roundRTs[1].size(), 10u);
    EXPECT_EQ(d.roundRTs[2].size(), 10u);
    ASSERT_EQ(d.stamps.size(), 30u);
    EXPECT_EQ(d.stamps[2].correct, false);
    EXPECT_EQ(d.stamps[4].correct, false);
    EXPECT_EQ(d.stamps[6].correct, false);
    EXPECT_EQ(d.stamps[29].round, 3);
    for (const TrialStamp& s : d.stamps)
        EXPECT_EQ(s.onsetBasis, "frameAligned");
    EXPECT_EQ(d.sequenceSnapshots.size(), 30u);
    EXPECT_EQ(r.h.finishes, 1);
    EXPECT_EQ(r.h.rows.size(), 30u);
    EXPECT_TRUE(r.h.outcome->validity.usable);
    // No block is left to act after the finish.
    EXPECT_EQ(r.h.scheduler.pendingCount(), 0u);
}

TEST(ReactionController, TheClassesOfAResponseInTheirOrder)
{
    // Onsets at uptime 2.0 exactly: a foreperiod of 0.8 + 0.95 after a start at 0.25.
    struct Case {
        const char* name;
        const char* subject;
        std::vector<int> bits;  // inhibit bits, then the lit target
        int target;             // pressed; -1: none
        double after;
        int correct, wrong, anticipations, falseAlarms, missed;
        std::optional<bool> stamp;
        bool timed;  // a response time in trialRTs
    };
    const Case kCases[] = {
        {"99 ms is an anticipation", "B2", {}, 0, 0.099, 0, 0, 1, 0, 0, false, true},
        {"100 ms on the lit target is correct", "B2", {}, 0, 0.1, 1, 0, 0, 0, 0, true, true},
        {"an unlit target on B1", "B1", {2}, 1, 0.3, 0, 1, 0, 0, 0, false, true},
        {"a no-go tap", "E1", {0, 0}, 0, 0.3, 0, 1, 0, 1, 0, false, true},
        {"an early tap on a no-go trial is an anticipation first", "E1", {0, 0}, 0, 0.05, 0, 0, 1, 0, 0, false, true},
        {"a no-go trial left alone is withheld", "E1", {0, 0}, -1, 0, 0, 0, 0, 0, 0, true, false},
        {"a go trial left alone is missed", "E1", {1, 0, 0}, -1, 0, 0, 1, 0, 0, 1, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ReactionRun r(c.subject, std::nullopt, 0.25);
        r.h.random.reals = {0.95};
        r.h.random.ints = c.bits;
        r.reaction->start();
        r.h.wait(1.75);
        ASSERT_TRUE(r.reaction->showing());
        r.h.frames.presentFrame();
        ASSERT_EQ(r.reaction->onset(), 2.0);
        if (c.target >= 0)
            r.pressAfter(c.target, c.after);
        else
            r.h.wait(1.6);
        const TrialData& d = r.reaction->data();
        EXPECT_EQ(d.correct, c.correct);
        EXPECT_EQ(d.wrong, c.wrong);
        EXPECT_EQ(d.anticipations, c.anticipations);
        EXPECT_EQ(d.falseAlarms, c.falseAlarms);
        EXPECT_EQ(d.missed, c.missed);
        EXPECT_EQ(d.totalTrials, 1);
        EXPECT_EQ(r.reaction->trial(), 1);
        ASSERT_EQ(d.stamps.size(), 1u);
        EXPECT_EQ(d.stamps[0].correct, c.stamp);
        ASSERT_EQ(d.trialRTs.size(), 1u);
        EXPECT_EQ(d.trialRTs[0].has_value(), c.timed);
        if (c.timed)
            EXPECT_NEAR(*d.trialRTs[0], c.after * 1000, 1e-6);
        else
            EXPECT_NEAR(d.stamps[0].responseUptime, 3.6, 1e-12);
        EXPECT_EQ(r.h.cues, std::vector<std::optional<bool>>{c.stamp});
        // A tap waits 0.25 s before the next foreperiod; a deadline goes straight on.
        EXPECT_EQ(r.h.scheduler.pendingCount(), 1u);
        r.h.wait(c.target >= 0 ? 0.249 : 0.0);
        EXPECT_FALSE(r.reaction->showing());
    }
}

TEST(ReactionController, ATapWhileNothingIsShownIsAnAnticipationAndTheStimulusStillComes)
{
    ReactionRun r("B2");
    r.reaction->start();
    r.h.wait(0.5);
    r.reaction->press(0, r.h.clock.now());
    r.reaction->press(3, r.h.clock.now());  // not a target of B2: ignored
    const TrialData& d = r.reaction->data();
    EXPECT_EQ(d.anticipations, 1);
    EXPECT_TRUE(d.stamps.empty());
    EXPECT_EQ(r.reaction->trial(), 0);
    EXPECT_TRUE(r.h.cues.empty());
    r.h.wait(0.3);
    EXPECT_TRUE(r.reaction->showing());
    EXPECT_EQ(r.reaction->instruction(), "点击亮起的方位");
}

// Each trial draws its foreperiod, then (with inhibition) two bits, then its target.
TEST(ReactionController, RandomDrawsComeInTheirOrder)
{
    ReactionRun r("E1");
    r.h.random.reals = {0.5, 0.0};
    r.h.random.ints = {1, 1, 0, 0, 0};
    r.reaction->start();
    r.h.wait(1.29);
    EXPECT_FALSE(r.reaction->showing());
    r.h.wait(0.01);
    ASSERT_TRUE(r.reaction->showing());
    r.h.frames.presentFrame();
    EXPECT_FALSE(r.reaction->nogo());
    r.pressAfter(0, 0.3);
    r.untilShown();
    EXPECT_TRUE(r.reaction->nogo());
    EXPECT_EQ(r.reaction->active(), ReactionController::kNoGo);
    EXPECT_EQ(r.reaction->instruction(), "抑制作答");
    EXPECT_EQ(r.reaction->label(0), "■");
    EXPECT_EQ(r.reaction->data().sequenceSnapshots, (std::vector<std::vector<int>>{{0, 0}, {-1, 1}}));
    EXPECT_EQ(ReactionController::arrow(0) + ReactionController::arrow(1) + ReactionController::arrow(2) +
                  ReactionController::arrow(3) + ReactionController::arrow(6),
              "←↑→↓→");
}

// A tap at the last moment, when the deadline is already due: one of the two counts, never both,
// and exactly one next trial follows.
TEST(ReactionController, ATapAndTheDeadlineNeverBothCountAStimulus)
{
    ReactionRun r("B2");
    r.reaction->start();
    r.untilShown();
    r.pressAfter(0, 1.65);  // the deadline block is due but has not run yet
    r.h.wait(0.0);
    r.h.wait(1.1);
    const TrialData& d = r.reaction->data();
    EXPECT_EQ(d.totalTrials, 1);
    EXPECT_EQ(d.missed, 0);
    EXPECT_EQ(d.correct, 1);
    EXPECT_EQ(d.stamps.size(), 1u);
    EXPECT_EQ(d.sequenceSnapshots.size(), 2u);
    EXPECT_EQ(r.h.scheduler.pendingCount(), 1u);  // the deadline of the second stimulus, and nothing else
}

TEST(ReactionController, NoBlockActsAfterAnInterrupt)
{
    struct Case { const char* name; double after; };
    for (const Case& c : {Case{"in the foreperiod", 0.4}, Case{"while shown", 0.9}, Case{"in the pause", -1}}) {
        SCOPED_TRACE(c.name);
        ReactionRun r("B1");
        r.reaction->start();
        if (c.after >= 0) {
            r.h.wait(c.after);
        } else {
            r.untilShown();
            r.pressAfter(r.reaction->active(), 0.3);
            r.h.wait(0.1);
        }
        const TrialData before = r.reaction->data();
        r.h.screen->interrupt();
        EXPECT_TRUE(r.reaction->cancelled());
        EXPECT_FALSE(r.reaction->showing());
        EXPECT_EQ(r.h.scheduler.pendingCount(), 0u);
        r.h.run(6.0);
        r.reaction->press(0, r.h.clock.now());
        EXPECT_EQ(r.reaction->data().stamps.size(), before.stamps.size());
        EXPECT_EQ(r.reaction->data().sequenceSnapshots.size(), before.sequenceSnapshots.size());
        EXPECT_EQ(r.h.finishes, 1);
        EXPECT_EQ(r.h.outcome->validity.totalRounds, 3);
        EXPECT_EQ(r.h.outcome->validity.reasons, std::vector<std::string>{"interrupted"});
        EXPECT_TRUE(r.h.rows.empty());
    }
}

// The rest's button and the screen's appearance act once: a late or repeated press neither
// restarts the round count nor drops the armed trial.
TEST(ReactionController, TheRestButtonActsOnlyDuringTheRest)
{
    ReactionRun r("B1", kind::Reaction{4, 2, 2, false});
    r.reaction->start();
    r.reaction->start();
    EXPECT_EQ(r.h.scheduler.pendingCount(), 1u);
    r.reaction->roundCycle().continueNow();  // no rest yet
    EXPECT_EQ(r.h.scheduler.pendingCount(), 1u);
    for (int i = 0; i < 2; ++i) {
        r.untilShown();
        r.pressAfter(r.reaction->active(), 0.3);
    }
    r.h.wait(0.25);
    ASSERT_TRUE(r.reaction->roundCycle().resting());
    r.reaction->press(0, r.h.clock.now());  // the targets are not shown during the rest
    EXPECT_EQ(r.reaction->data().anticipations, 0);
    r.reaction->roundCycle().continueNow();
    ASSERT_FALSE(r.reaction->roundCycle().resting());
    const int seq = r.reaction->seq();
    r.untilShown();
    r.pressAfter(r.reaction->active(), 0.3);
    r.reaction->roundCycle().continueNow();  // pressed again in round 2, with the pause under way
    EXPECT_EQ(r.reaction->roundCycle().round(), 2);
    EXPECT_EQ(r.reaction->trial(), 1);
    EXPECT_EQ(r.reaction->rts().size(), 1u);
    EXPECT_EQ(r.reaction->data().roundRTs.size(), 1u);
    EXPECT_GT(r.reaction->seq(), seq);
    EXPECT_EQ(r.h.scheduler.pendingCount(), 1u);  // the pause, and no second foreperiod
    r.untilShown();
    r.pressAfter(r.reaction->active(), 0.3);
    r.h.wait(0.25);
    EXPECT_TRUE(r.reaction->finished());
    EXPECT_EQ(r.reaction->data().totalTrials, 4);
    EXPECT_EQ(r.h.finishes, 1);
}

TEST(ReactionController, ResponseTimesCountFromThePresentedFrameAndALateFrameGoesNowhere)
{
    ReactionRun r("B2");
    r.reaction->start();
    r.untilShown(false);
    const double shown = r.reaction->onset();
    r.h.clock.set(shown + 0.016);
    r.h.frames.presentFrame();
    EXPECT_NEAR(r.reaction->onset(), shown + 0.016, 1e-9);
    r.h.clock.set(shown + 0.316);
    r.reaction->press(0, shown + 0.316);
    const TrialData& d = r.reaction->data();
    EXPECT_NEAR(*d.trialRTs[0], 300, 1e-6);
    EXPECT_EQ(d.stamps[0].onsetBasis, "frameAligned");
    EXPECT_NEAR(*d.stamps[0].renderLatencyMs, 16, 1e-6);

    // The second stimulus is pressed 0.2 s after its frame, before that frame is reported: the
    // press waits for the report and is timed from the frame all the same.
    r.untilShown(false);
    const double second = r.reaction->onset();
    r.h.clock.set(second + 0.22);
    r.reaction->press(0, second + 0.22);
    EXPECT_EQ(d.stamps.size(), 1u);
    r.h.frames.presentFrame(second + 0.02);
    ASSERT_EQ(d.stamps.size(), 2u);
    EXPECT_NEAR(*d.trialRTs[1], 200, 1e-6);
    EXPECT_EQ(d.stamps[1].onsetBasis, "frameAligned");
    EXPECT_NEAR(*d.stamps[1].renderLatencyMs, 20, 1e-6);
    // Its frame reported again, late, moves nothing on the next stimulus.
    r.h.frames.presentFrame();
    r.untilShown();
    EXPECT_FALSE(d.pendingRenderLatencyMs);

    // The deadline counts from the stimulus being shown, not from its frame.
    r.pressAfter(0, 0.2);
    r.untilShown(false);
    const double last = r.reaction->onset();
    r.h.clock.set(last + 0.05);
    r.h.frames.presentFrame();
    r.h.wait(1.55);
    EXPECT_EQ(d.missed, 1);
    EXPECT_NEAR(d.stamps.back().responseUptime, last + 1.6, 1e-9);
    EXPECT_NEAR(d.stamps.back().onsetUptime, last + 0.05, 1e-9);
}

// One round that answers, times out, is anticipated before and after the onset and answers
// after a late frame: every row keeps the time of its own trial, whichever way the trials before
// it ended. The expected times come from the script, not from the screen's onset.
TEST(ReactionController, EveryRowKeepsTheResponseTimeOfItsOwnTrial)
{
    struct Step {
        const char* what;
        bool tapInForeperiod;  // an anticipation that records no trial
        double frameAfter;     // from the step that sees it shown to its presented frame, s
        int offset;            // the target pressed, from the lit one; -1: no press
        double after;          // from the presented frame to the press, s
        std::optional<double> rtMs;
        bool correct;
    };
    const auto none = std::nullopt;
    const Step kSteps[] = {
        {"answered", false, 0.0, 0, 0.31, 310.0, true},
        {"timed out", false, 0.0, -1, 0, none, false},
        {"tapped in the foreperiod, then anticipated", true, 0.0, 0, 0.06, 60.0, false},
        {"a wrong target", false, 0.0, 1, 0.42, 420.0, false},
        {"answered after a late frame", false, 0.016, 0, 0.25, 250.0, true},
    };
    ReactionRun r("B1", kind::Reaction{4, 1, static_cast<int>(std::size(kSteps)), false});
    r.h.random.ints = {0, 1, 2, 3, 0};
    r.reaction->start();
    std::vector<double> onsets, responses;
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.what);
        if (s.tapInForeperiod) {
            r.h.wait(0.3);
            ASSERT_FALSE(r.reaction->showing());
            r.reaction->press(0, r.h.clock.now());
        }
        r.untilShown(false);
        ASSERT_TRUE(r.reaction->showing());
        // Shown by its delayed block; the deadline counts from then.
        const double shownAt = r.reaction->onset();
        const double frameAt = r.h.clock.now() + s.frameAfter;
        r.h.clock.set(frameAt);
        r.h.frames.presentFrame(frameAt);
        onsets.push_back(frameAt);
        if (s.offset < 0) {
            r.h.wait(ReactionController::kDeadline);
            responses.push_back(shownAt + ReactionController::kDeadline);
        } else {
            const double t = frameAt + s.after;
            r.h.clock.set(t);
            r.reaction->press((r.reaction->active() + s.offset) % 4, t);
            responses.push_back(t);
        }
    }
    r.h.wait(1.0);
    ASSERT_EQ(r.h.finishes, 1);
    EXPECT_EQ(r.reaction->data().anticipations, 2);
    ASSERT_EQ(r.h.rows.size(), std::size(kSteps));
    std::vector<std::optional<double>> rtColumn;
    for (size_t k = 0; k < std::size(kSteps); ++k) {
        const Step& s = kSteps[k];
        const TaskResult& row = r.h.rows[k];
        SCOPED_TRACE(s.what);
        EXPECT_EQ(row.trialIndex, static_cast<int>(k));
        EXPECT_NEAR(row.stimulusOnsetUptime, onsets[k], 1e-9);
        EXPECT_NEAR(row.responseUptime, responses[k], 1e-9);
        EXPECT_EQ(row.correct, s.correct);
        EXPECT_EQ(row.rtMs.has_value(), s.rtMs.has_value());
        if (s.rtMs && row.rtMs) {
            EXPECT_NEAR(*row.rtMs, *s.rtMs, 1e-6);
        }
        rtColumn.push_back(row.rtMs);
    }
    // The capture's list of response times says the same, trial by trial.
    ASSERT_EQ(r.h.captured.size(), 1u);
    EXPECT_EQ(r.h.captured[0].trialRTs, rtColumn);
}

TEST(ReactionTrialView, B1ShowsFourArrowsAndTheLitOneTakesThePress)
{
    ScreenView<ReactionModel> v("B1");
    ASSERT_TRUE(v.root);
    ASSERT_TRUE(v.exposed);
    auto& model = v.h.model<ReactionModel>();
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(v.item(QStringLiteral("target%1").arg(i)), nullptr);
    EXPECT_EQ(model.labels(), (QStringList{"←", "↑", "→", "↓"}));
    v.h.random.ints = {2};
    v.h.wait(0.8);  // the block shows the stimulus; the view follows without a tick
    EXPECT_EQ(model.lit(), 2);
    QQuickItem* lit = findItem(v.item(QStringLiteral("target2")), QStringLiteral("face"));
    QQuickItem* unlit = findItem(v.item(QStringLiteral("target1")), QStringLiteral("face"));
    EXPECT_NE(lit->property("color").value<QColor>(), unlit->property("color").value<QColor>());
    EXPECT_EQ(v.text(QStringLiteral("instruction")), "点击亮起的方位");
    v.h.driver.present();  // the frame that shows it
    v.h.clock.advance(0.4);
    v.press(v.item(QStringLiteral("target2")));
    ASSERT_EQ(model.controller().data().stamps.size(), 1u);
    EXPECT_EQ(model.controller().data().correct, 1);
    EXPECT_EQ(model.lit(), -1);
    EXPECT_EQ(v.text(QStringLiteral("roundText")), "第 1/3 轮 · 试次 2/10");
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

TEST(ReactionTrialView, ANoGoTrialPutsTheStopMarkOnTheButton)
{
    ScreenView<ReactionModel> v("E1");
    ASSERT_TRUE(v.root);
    auto& model = v.h.model<ReactionModel>();
    EXPECT_EQ(model.options(), 1);
    QQuickItem* face = findItem(v.item(QStringLiteral("target0")), QStringLiteral("face"));
    const QColor waiting = face->property("color").value<QColor>();
    v.h.random.ints = {0, 0};
    v.h.wait(0.8);
    EXPECT_TRUE(model.nogo());
    EXPECT_NE(face->property("color").value<QColor>(), waiting);
    EXPECT_EQ(model.labels(), QStringList{"■"});
    EXPECT_EQ(v.text(QStringLiteral("instruction")), "抑制作答");
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

// B1, B2 and E1 taken on the real session by a candidate who answers 0.3 s after the frame that
// showed the stimulus and withholds on a stop mark.
TEST(EndToEnd, ReactionSubjectsFromPressesToTheRunsFile)
{
    SessionHarness h;
    SimulatedParticipant p(h);
    p.driver.frameLag = 0.008;
    p.checkIn();
    h.random.ints = {1, 0, 0, 0, 1, 2, 3};  // a few targets and bits; then 0s: no-go trials on E1
    for (const char* subject : {"B1", "B2", "E1"}) {
        SCOPED_TRACE(subject);
        TrialScreenModel& screen = p.begin(subject);
        ClockBound bound(h.clock, kWholeSubjectSeconds, "the subject finished");
        while (!screen.finished() && bound.within()) {
            p.driver.run(screen, 0.05);
            if (screen.finished())
                break;
            auto& reaction = p.screen<ReactionModel>();
            const ReactionController& c = reaction.controller();
            if (reaction.resting())
                continue;
            if (reaction.lit() >= 0 && c.onsetPresented() && h.clock.now() - c.onset() >= 0.3)
                reaction.press(reaction.lit(), p.eventMs());
        }
        p.run(0);
    }
    p.finishAssessment();

    std::map<std::string, int> rows, withheld;
    for (const Json& row : p.trialRows()) {
        if (row["kind"] != "trial")
            continue;
        const std::string subject = row["subjectId"];
        ++rows[subject];
        EXPECT_EQ(row["onsetBasis"], "frameAligned");
        // Shown by a delayed block between ticks: in the next frame, at most a tick and 8 ms on.
        EXPECT_GE(row["renderLatencyMs"].get<double>(), 0.0);
        EXPECT_LE(row["renderLatencyMs"].get<double>(), 58.0 + 1e-6);
        EXPECT_EQ(row["correct"], true);
        if (row.contains("rtMs")) {
            EXPECT_GE(row["rtMs"].get<double>(), 299.0);
            EXPECT_LT(row["rtMs"].get<double>(), 351.0);
        } else {
            ++withheld[subject];
        }
    }
    EXPECT_EQ(rows["B1"], 30);
    EXPECT_EQ(rows["B2"], 10);
    EXPECT_EQ(rows["E1"], 16);
    EXPECT_EQ(withheld["B1"], 0);
    EXPECT_GT(withheld["E1"], 0);
    for (const char* subject : {"B1", "B2", "E1"})
        EXPECT_TRUE(p.session->outcomes().at(subject).validity.usable) << subject;
}

} // namespace reactioncontroller_test
