/*
 * Drives the E2 arrow task through foreperiod, lit window, judgement and rest, first at the
 * controller, then in the QML view, then in a whole session down to its stored rows. The
 * controller tests script the random draws and set a fake clock by hand, so a foreperiod of 0.5 s
 * from the start at 128.0 lights the arrow at 128.5. A tick lights the arrow, the presented frame
 * moves its onset, and a tap or a later tick resolves the trial and draws the next foreperiod. A
 * script must therefore be in place before the call that draws from it.
 */
#include "satcontroller.h"

#include "clockbound.h"
#include "roundcycle.h"
#include "satmodel.h"
#include "screenview.h"
#include "simulatedparticipant.h"
#include "trialharness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace satcontroller_test {

// One E2 screen from the screen table on fake ports, ticked and pressed at exact times.
struct SatRun {
    TrialHarness h;
    // Points into the model that h holds, so h has to be declared, and so constructed, first.
    SatController* sat;

    explicit SatRun(std::optional<TrialKind> kind = std::nullopt)
        : h("E2", kind, 128.0), sat(&h.model<SatModel>().controller())
    {
    }

    void tickAt(double t)
    {
        h.clock.set(t);
        sat->tick();
    }
    // The press is stamped with the moment it arrives; a press delivered later than its stamp has
    // to go through the model instead.
    void pressAt(int button, double t)
    {
        h.clock.set(t);
        sat->press(button, t);
    }
};

// Sixteen trials in two rounds of eight with one rest; a wrong arrow and a window that runs out
// among correct answers 0.3 s after each target lit.
TEST(SatController, E2RunsTwoRoundsOfEightWithOneRest)
{
    SatRun r;
    EXPECT_EQ(r.sat->roundCycle().rounds(), 2);
    r.h.start();
    EXPECT_EQ(r.sat->roundText(), "第 1/2 轮 · 试次 1/16");
    int taps = 0;
    bool sawRest = false;
    // Limits the loop by the fake clock, so a subject that never finishes fails the test instead
    // of hanging it.
    ClockBound bound(r.h.clock, kWholeSubjectSeconds, "the subject finished");
    while (!r.sat->finished() && bound.within()) {
        r.h.run(0.02);
        const SatController& c = *r.sat;
        if (c.roundCycle().resting()) {
            if (!sawRest) {
                sawRest = true;
                EXPECT_EQ(c.roundCycle().restTitle(), "第 1 轮完成");
                EXPECT_EQ(c.roundCycle().round(), 2);
                // The trial number has already moved on during the rest: eight are done, so the
                // text says 9.
                EXPECT_EQ(c.roundText(), "第 2/2 轮 · 试次 9/16");
                const double elapsed = c.elapsed();
                r.h.run(1.0);
                EXPECT_NEAR(r.sat->elapsed(), elapsed + 1.0, 1e-6);  // the clock runs on
            }
            // Nothing is pressed during the rest, so it has to end by itself on a tick.
            continue;
        }
        if (!c.showing() || r.h.clock.now() - c.onset() < 0.3)
            continue;
        // Each target leaves one snapshot as it lights, so the size is the number, from 1, of the
        // target now lit.
        const int shown = static_cast<int>(c.data().sequenceSnapshots.size());
        if (shown == 4)
            continue;  // left to run out
        ++taps;
        // Adding 1 modulo 4 names an arrow other than the lit one, whichever that is: 3 becomes 0.
        r.sat->press(shown == 2 ? (c.active() + 1) % 4 : c.active(), r.h.clock.now());
    }
    EXPECT_TRUE(sawRest);
    const TrialData& d = r.sat->data();
    EXPECT_EQ(d.totalTrials, 16);
    EXPECT_EQ(d.correct, 14);
    EXPECT_EQ(d.wrong, 2);
    EXPECT_EQ(d.missed, 1);
    // A miss is counted in wrong as well as in missed, so taking it off leaves the trials that
    // were tapped: 14 + 2 - 1 = 15.
    EXPECT_EQ(d.correct + d.wrong - d.missed, taps);
    ASSERT_EQ(d.roundRTs.size(), 2u);
    // Round times keep correct answers alone: round 1 loses its wrong second trial and its missed
    // fourth, 8 - 2 = 6.
    EXPECT_EQ(d.roundRTs[0].size(), 6u);
    EXPECT_EQ(d.roundRTs[1].size(), 8u);
    EXPECT_EQ(d.stamps.size(), 16u);
    EXPECT_EQ(d.sequenceSnapshots.size(), 16u);
    // The fourth trial ran out, so it keeps its place in the list but holds no time.
    EXPECT_FALSE(d.trialRTs[3]);
    EXPECT_EQ(d.stamps[8].round, 2);
    EXPECT_EQ(d.anticipations + d.falseAlarms + d.hits, 0);
    EXPECT_EQ(r.h.finishes, 1);
    EXPECT_EQ(r.h.rows.size(), 16u);
    EXPECT_TRUE(r.h.outcome->validity.usable);
    // Nothing lights after the finish.
    r.h.run(3.0);
    EXPECT_EQ(r.sat->data().sequenceSnapshots.size(), 16u);
}

TEST(SatController, TheWindowIsClosedByTheTickAndATapIsJudgedByItsButtonAlone)
{
    struct Case {
        const char* name;
        int button;   // -1: no tap
        double after;
        int correct, wrong, missed;
    };
    const Case kCases[] = {
        {"the lit arrow at 0.69 s", 0, 0.69, 1, 0, 0},
        {"the lit arrow at 0.71 s, before the closing tick", 0, 0.71, 1, 0, 0},
        {"another arrow", 2, 0.3, 0, 1, 0},
        {"no tap: the first tick past 0.7 s closes it", -1, 0, 0, 1, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SatRun r;
        r.h.random.reals = {0.5};
        r.h.random.ints = {0};
        r.sat->start();
        r.tickAt(128.48);
        EXPECT_FALSE(r.sat->showing());
        r.tickAt(128.5);
        ASSERT_TRUE(r.sat->showing());
        ASSERT_EQ(r.sat->active(), 0);
        // The frame is reported at the same 128.5 as the tick, so onset and tick agree and the
        // window's 0.7 s end at 129.2.
        r.h.frames.presentFrame();
        r.tickAt(129.18);
        ASSERT_TRUE(r.sat->showing());
        if (c.button >= 0) {
            // Set before the press because resolving the trial draws the next foreperiod at once.
            r.h.random.reals = {0.9};
            r.pressAt(c.button, 128.5 + c.after);
        } else {
            r.h.random.reals = {0.9};
            // 0.71 s after the onset, the first tick past the window's end.
            r.tickAt(129.21);
        }
        const TrialData& d = r.sat->data();
        EXPECT_FALSE(r.sat->showing());
        EXPECT_EQ(d.correct, c.correct);
        EXPECT_EQ(d.wrong, c.wrong);
        EXPECT_EQ(d.missed, c.missed);
        EXPECT_EQ(d.totalTrials, 1);
        ASSERT_EQ(d.stamps.size(), 1u);
        EXPECT_EQ(d.stamps[0].correct, c.correct == 1);
        if (c.button >= 0) {
            EXPECT_NEAR(*d.trialRTs[0], c.after * 1000, 1e-6);
            // A wrong tap still has its time in trialRTs, 300 ms here, but adds nothing to the
            // round's rts.
            EXPECT_EQ(r.sat->rts().size(), static_cast<size_t>(c.correct));
        } else {
            EXPECT_FALSE(d.trialRTs[0]);
            // With no tap, the closing tick stands in as the response time, and the next
            // foreperiod counts from it: 129.21 + 0.9 = 130.11.
            EXPECT_EQ(d.stamps[0].responseUptime, 129.21);
        }
        // The next foreperiod runs from the resolving moment.
        EXPECT_NEAR(r.sat->nextAt(), d.stamps[0].responseUptime + 0.9, 1e-9);
    }
}

TEST(SatController, TheForeperiodLiesInTheClosedRangeFromPointFourToPointNine)
{
    struct Case { double drawn; double foreperiod; };
    // A draw outside the range ends at the nearer limit: 0.0 gives 0.4, so the arrow is due at
    // 128.4, and 5.0 gives 0.9, so 128.9.
    for (const Case& c : {Case{0.0, 0.4}, Case{0.4, 0.4}, Case{0.65, 0.65}, Case{0.9, 0.9}, Case{5.0, 0.9}}) {
        SCOPED_TRACE(c.drawn);
        SatRun r;
        r.h.random.reals = {c.drawn};
        r.sat->start();
        EXPECT_NEAR(r.sat->nextAt(), 128 + c.foreperiod, 1e-12);
    }
}

TEST(SatController, TapsWhileNothingIsLitChangeNothing)
{
    SatRun r(kind::Sat{2, 700});
    r.h.random.reals = {0.5};
    r.sat->start();
    r.pressAt(0, 128.2);  // foreperiod
    EXPECT_EQ(r.sat->data().totalTrials, 0);
    EXPECT_TRUE(r.sat->data().stamps.empty());
    EXPECT_EQ(r.sat->windowProgress(128.2), 0.0);
    r.tickAt(128.5);
    r.pressAt(7, 128.6);  // not a button
    EXPECT_TRUE(r.sat->showing());
    // No frame was reported here, so progress counts from the tick at 128.5: 0.35 s of 0.7 s is
    // one half.
    EXPECT_NEAR(r.sat->windowProgress(128.85), 0.5, 1e-9);
    // 0.71 / 0.7 would be just over 1; the progress stops at 1 so the bar cannot overfill.
    EXPECT_EQ(r.sat->windowProgress(129.21), 1.0);  // run out, the closing tick not yet here
    EXPECT_EQ(r.h.cues.size(), 0u);
}

// A press stamped before the arrow's frame was on screen, though it arrives while the arrow is
// lit, answers nothing, whether the frame's report reaches the loop before the press or after it;
// the arrow waits for a press that came after it.
TEST(SatController, APressStampedBeforeTheOnsetIsIgnored)
{
    struct Case {
        const char* name;
        bool framePresented;  // at 128.52, reported before the press arrives (else just after it)
        double pressedAt;     // the event's own time
    };
    const Case kCases[] = {
        {"before the tick that lit it, frame reported after the press", false, 128.49},
        {"before the tick that lit it, frame in", true, 128.49},
        {"after the tick, before the frame that showed it, reported after the press", false, 128.51},
        {"after the tick, before the frame that showed it, frame in", true, 128.51},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SatRun r;
        auto& model = r.h.model<SatModel>();
        r.h.random.reals = {0.5, 0.5};
        // Arrow 1 is lit and button 1 is pressed below, so the stamp is the one reason for the
        // press to be ignored.
        r.h.random.ints = {1};
        r.sat->start();
        r.tickAt(128.5);
        ASSERT_TRUE(r.sat->showing());
        if (c.framePresented) {
            r.h.clock.set(128.52);
            r.h.frames.presentFrame();
        }
        r.h.clock.set(128.56);
        // The model takes the event's time in milliseconds. A stamp of 128.51 is later than the
        // tick at 128.5, so comparing it with the tick's time would accept it; it must be held
        // against the frame at 128.52.
        model.press(1, std::round(c.pressedAt * 1000.0));
        // Reported at 128.56 but presented at 128.52: the onset takes the presentation time, not
        // the time of the report.
        if (!c.framePresented)
            r.h.frames.presentFrame(128.52);
        EXPECT_NEAR(r.sat->onset(), 128.52, 1e-9);
        EXPECT_TRUE(r.sat->showing());
        EXPECT_EQ(r.sat->data().totalTrials, 0);
        EXPECT_TRUE(r.sat->data().trialRTs.empty());
        EXPECT_TRUE(r.sat->data().stamps.empty());
        EXPECT_TRUE(r.h.cues.empty());
        r.h.clock.set(128.8);
        model.press(1, 128750);  // within the event's millisecond: 128.7505
        const TrialData& d = r.sat->data();
        ASSERT_EQ(d.stamps.size(), 1u);
        EXPECT_EQ(d.correct, 1);
        // 128.7505 - 128.52 gives 230.5 ms; counted from the tick it would be 250.5 ms.
        EXPECT_NEAR(*d.trialRTs[0], (128.7505 - r.sat->onset()) * 1000.0, 1e-6);
        EXPECT_GT(*d.trialRTs[0], 200.0);
    }
}

TEST(SatController, TheWindowCountsFromThePresentedFrame)
{
    SatRun r;
    r.h.random.reals = {0.5};
    r.sat->start();
    r.tickAt(128.5);
    r.h.clock.set(128.52);
    r.h.frames.presentFrame();
    EXPECT_NEAR(r.sat->onset(), 128.52, 1e-9);
    // This is already 0.7 s after the tick that lit the arrow, so a window counted from the tick
    // would be used up here.
    r.tickAt(129.2);  // 0.68 s after the frame
    EXPECT_TRUE(r.sat->showing());
    r.tickAt(129.23);
    EXPECT_FALSE(r.sat->showing());
    const TrialStamp& s = r.sat->data().stamps.at(0);
    EXPECT_EQ(s.onsetBasis, "frameAligned");
    // The latency is the gap from the lighting tick to the frame, 128.52 - 128.5.
    EXPECT_NEAR(*s.renderLatencyMs, 20, 1e-6);
    EXPECT_NEAR(s.onsetUptime, 128.52, 1e-9);
}

// The rest's button acts once, during the rest: pressed again in the next round it neither
// empties the round's times nor draws a new foreperiod.
TEST(SatController, TheRestButtonActsOnlyDuringTheRest)
{
    SatRun r;
    r.h.random.reals = std::vector<double>(20, 0.4);
    r.sat->start();
    r.sat->roundCycle().continueNow();  // no rest yet
    EXPECT_NEAR(r.sat->nextAt(), 128.4, 1e-12);
    double t = 128.4;
    ClockBound bound(r.h.clock, kWholeSubjectSeconds, "at the rest");
    while (!r.sat->roundCycle().resting() && bound.within()) {
        r.tickAt(t);
        ASSERT_TRUE(r.sat->showing());
        r.h.frames.presentFrame();
        r.pressAt(r.sat->active(), t + 0.2);
        // Matches the controller's own pace: 0.2 s to the answer plus the scripted foreperiod of
        // 0.4 s, so each tick of the loop finds an arrow due.
        t += 0.6;
    }
    EXPECT_EQ(r.sat->trial(), 8);
    const double rest = r.sat->roundCycle().restSince();
    r.pressAt(0, rest + 0.1);  // nothing is lit during the rest
    EXPECT_EQ(r.sat->data().totalTrials, 8);
    r.h.clock.set(rest + 1.0);
    r.sat->roundCycle().continueNow();
    ASSERT_FALSE(r.sat->roundCycle().resting());
    // The new round draws its foreperiod from the press of the button: 1.0 + 0.4 after the rest
    // began.
    EXPECT_NEAR(r.sat->nextAt(), rest + 1.4, 1e-9);
    r.tickAt(rest + 1.4);
    r.h.frames.presentFrame();
    r.pressAt(r.sat->active(), rest + 1.6);
    ASSERT_EQ(r.sat->rts().size(), 1u);
    const double next = r.sat->nextAt();
    r.sat->roundCycle().continueNow();  // pressed again in round 2
    r.tickAt(rest + RoundRest::seconds);  // and the rest's 3 s pass
    // Starting the round again would have emptied rts, which holds the current round's times, and
    // moved nextAt.
    EXPECT_EQ(r.sat->rts().size(), 1u);
    EXPECT_EQ(r.sat->nextAt(), next);
    EXPECT_EQ(r.sat->roundCycle().round(), 2);
    EXPECT_EQ(r.sat->data().roundRTs.size(), 1u);
}

TEST(SatController, InterruptCountsItsPlannedRounds)
{
    SatRun r;
    r.h.start();
    // Too short for a trial to end: the least foreperiod and the window together take 0.4 + 0.7 =
    // 1.1 s.
    r.h.run(1.0);
    r.h.screen->interrupt();
    ASSERT_EQ(r.h.finishes, 1);
    EXPECT_EQ(r.h.outcome->validity.totalRounds, 2);
    EXPECT_TRUE(r.h.rows.empty());
    r.h.run(2.0);
    EXPECT_EQ(r.h.finishes, 1);
}

TEST(SATTrialView, TheBarFillsWhileTheArrowIsLit)
{
    ScreenView<SatModel> v("E2");
    ASSERT_TRUE(v.root);
    ASSERT_TRUE(v.exposed);
    auto& model = v.h.model<SatModel>();
    EXPECT_EQ(v.text(QStringLiteral("instruction")), "在窗口内准确应答；点错或超时均记为失误");
    QQuickItem* bar = v.item(QStringLiteral("windowBar"));
    QQuickItem* fill = v.item(QStringLiteral("windowFill"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->height(), 10);
    EXPECT_EQ(fill->width(), 0);
    // The arrow is drawn when it lights, so a script set after the screen appeared still decides
    // the first one.
    v.h.random.ints = {3};
    v.h.run(0.42);
    ASSERT_EQ(model.lit(), 3);
    v.h.run(0.36);  // 0.36 s of a 0.7 s window
    // The tolerance of 0.02 is a share of the bar, about 14 ms of the window.
    EXPECT_NEAR(fill->width() / bar->width(), 0.36 / 0.7, 0.02);
    QQuickItem* lit = v.item(QStringLiteral("button3"));
    EXPECT_NE(lit->property("color").value<QColor>(), v.item(QStringLiteral("button0"))->property("color").value<QColor>());
    v.press(lit);
    EXPECT_EQ(model.controller().data().correct, 1);
    EXPECT_EQ(fill->width(), 0);
    EXPECT_EQ(v.text(QStringLiteral("roundText")), "第 1/2 轮 · 试次 2/16");
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

// E2 on the real session: every lit arrow answered 0.25 s after its frame, the rest waited out.
TEST(EndToEnd, E2FromPressesToTheRunsFile)
{
    SessionHarness h;
    SimulatedParticipant p(h);
    p.driver.frameLag = 0.006;
    p.checkIn();
    TrialScreenModel& screen = p.begin("E2");
    ClockBound bound(h.clock, kWholeSubjectSeconds, "E2 finished");
    while (!screen.finished() && bound.within()) {
        p.driver.run(screen, 0.02);
        if (screen.finished())
            break;
        auto& sat = p.screen<SatModel>();
        const SatController& c = sat.controller();
        // Until the frame is reported the onset is the tick's time, so waiting for the report
        // makes the 0.25 s count from the frame. During the rest nothing is lit and no press is
        // sent.
        if (sat.lit() >= 0 && c.onsetPresented() && h.clock.now() - c.onset() >= 0.25)
            sat.press(sat.lit(), p.eventMs());
    }
    p.run(0);
    p.finishAssessment();

    int trials = 0;
    for (const Json& row : p.trialRows()) {
        // The file holds rows of other kinds too, which must not move the trial index.
        if (row["kind"] != "trial")
            continue;
        SCOPED_TRACE(trials);
        EXPECT_EQ(row["subjectId"], "E2");
        EXPECT_EQ(row["round"], trials < 8 ? 1 : 2);
        EXPECT_EQ(row["correct"], true);
        EXPECT_EQ(row["onsetBasis"], "frameAligned");
        EXPECT_NEAR(row["renderLatencyMs"].get<double>(), 6.0, 1e-6);
        // The loop looks every 0.02 s, so a tap falls 250 to 270 ms after the frame; the extra
        // millisecond at each end allows for event times in whole milliseconds.
        EXPECT_GE(row["rtMs"].get<double>(), 249.0);
        EXPECT_LT(row["rtMs"].get<double>(), 271.0);
        ++trials;
    }
    EXPECT_EQ(trials, 16);
    EXPECT_NEAR(*p.session->outcomes().at("E2").raw, 100.0, 1e-9);
}

} // namespace satcontroller_test
