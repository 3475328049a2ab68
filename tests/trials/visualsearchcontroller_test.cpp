#include "visualsearchcontroller.h"

#include "clockbound.h"
#include "roundcycle.h"
#include "screenview.h"
#include "simulatedparticipant.h"
#include "testwav.h"
#include "trialharness.h"
#include "visualsearchmodel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace visualsearchcontroller_test {

using Phase = VisualSearchController::Phase;

// One A2 screen from the screen table on fake ports, with cue files to play; driven at the
// controller with ticks and presses at exact times.
struct SearchRun {
    TrialHarness h;
    VisualSearchController* search;

    explicit SearchRun(int trials = 8)
        : h("A2", kind::Grid{16, false, trials}), search(&h.model<VisualSearchModel>().controller())
    {
        for (SoundCue cue : {SoundCue::trialCorrect, SoundCue::trialWrong})
            testwav::writeWav(h.bundle.path(), "Sounds/" + QString::fromUtf8(rawValue(cue)) + ".wav");
    }

    void tickAt(double t)
    {
        h.clock.set(t);
        search->tick();
    }
    void pressAt(int cell, double t)
    {
        h.clock.set(t);
        search->press(cell, t);
    }
    int firstOf(int kind) const
    {
        const auto& cells = search->cells();
        return static_cast<int>(std::find(cells.begin(), cells.end(), kind) - cells.begin());
    }
    // Arms 0.5 s before shown and ticks the search display in at exactly shown, with its frame
    // presented at once unless the test presents it itself.
    void showAt(double shown, bool framed = true)
    {
        pressAt(firstOf(VisualSearchController::solid), shown - 0.5);
        tickAt(shown - 0.25);  // 0.25 s after arming: still waiting
        ASSERT_EQ(search->phase(), Phase::waiting);
        tickAt(shown);
        ASSERT_EQ(search->phase(), Phase::searching);
        if (framed)
            h.frames.presentFrame();
    }
    // Cue names the screen played itself, in order.
    std::vector<std::string> plays() const
    {
        std::vector<std::string> names;
        for (const auto& play : h.output.plays())
            names.push_back(play.name.toStdString());
        return names;
    }
};

// Eight trials: found, too fast, missed, then found with the rest waited out or skipped by the
// button; each trial is its own round and the subject finishes on the eighth without a banner.
TEST(VisualSearchController, A2RunsEightTrialsEachItsOwnRound)
{
    SearchRun r;
    r.search->start();
    EXPECT_EQ(r.search->roundText(), "第 1/8 次");
    EXPECT_EQ(r.search->instruction(), "先点一个实心方块");
    double t = 128;
    for (int trial = 1; trial <= 8; ++trial) {
        SCOPED_TRACE(trial);
        r.showAt(t);
        EXPECT_EQ(r.search->instruction(), "点空心方块。空心圆不是");
        if (trial == 2) {
            r.pressAt(r.search->target(), t + 0.125);
        } else if (trial == 3) {
            r.tickAt(t + 3.95);
            r.tickAt(t + 4.0);
        } else {
            r.pressAt(r.search->target(), t + 0.5);
        }
        if (trial == 8)
            break;
        ASSERT_EQ(r.search->phase(), Phase::between);
        EXPECT_EQ(r.search->roundText(), "试次之间");
        const double rest = r.search->roundCycle().restSince();
        if (trial % 2 == 0) {
            r.search->roundCycle().continueNow();
        } else {
            r.tickAt(rest + RoundRest::seconds - 0.05);
            EXPECT_EQ(r.search->phase(), Phase::between);
            r.tickAt(rest + RoundRest::seconds);
        }
        ASSERT_EQ(r.search->phase(), Phase::arming);
        t = std::ceil(r.h.clock.now()) + 4;
    }
    ASSERT_TRUE(r.search->finished());
    EXPECT_EQ(r.search->phase(), Phase::resolved);
    EXPECT_EQ(r.h.finishes, 1);

    const TrialData& d = r.search->data();
    EXPECT_EQ(d.correct, 6);
    EXPECT_EQ(d.anticipations, 1);
    EXPECT_EQ(d.missed, 1);
    EXPECT_EQ(d.correct + d.anticipations + d.missed, 8);
    EXPECT_EQ(d.totalTrials, 8);
    EXPECT_EQ(d.wrong, 0);
    ASSERT_EQ(d.trialRTs.size(), 8u);
    EXPECT_NEAR(*d.trialRTs[0], 500, 1e-6);
    EXPECT_NEAR(*d.trialRTs[1], 125, 1e-6);
    EXPECT_FALSE(d.trialRTs[2]);
    EXPECT_EQ(d.roundTimes.size(), 6u);
    EXPECT_EQ(d.sequenceSnapshots.size(), 16u);
    ASSERT_EQ(d.stamps.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(d.stamps[static_cast<size_t>(i)].round, i + 1);
    EXPECT_EQ(d.stamps[1].correct, false);
    EXPECT_EQ(d.stamps[2].correct, false);
    EXPECT_EQ(d.stamps[3].correct, true);
    // The per-trial feedback heard every stamp; the screen's own cues are the arming taps.
    EXPECT_EQ(r.h.cues.size(), 8u);
    EXPECT_EQ(r.plays(), std::vector<std::string>(8, "sfx-trial-correct"));

    ASSERT_EQ(r.h.rows.size(), 8u);
    EXPECT_EQ(r.h.rows[4].round, 5);
    EXPECT_EQ(r.h.outcome->subjectId, "A2");

    // Nothing after the finish.
    r.tickAt(r.h.clock.now() + 5);
    r.search->roundCycle().continueNow();
    r.pressAt(0, r.h.clock.now());
    EXPECT_EQ(r.h.finishes, 1);
    EXPECT_EQ(r.search->data().stamps.size(), 8u);
}

TEST(VisualSearchController, TheFloorTheTimeoutAndTheResultLines)
{
    struct Case {
        const char* name;
        double answeredAfter;  // < 0: never answered
        int correct, anticipations, missed;
        const char* title;
    };
    const Case kCases[] = {
        {"0.15 s is a find", 0.15, 1, 0, 0, "找到了 · 150 ms"},
        {"0.149 s is too fast", 0.149, 0, 1, 0, "这一下太快，不像搜到的，不计入"},
        {"a half millisecond rounds away from zero", 0.3125, 1, 0, 0, "找到了 · 313 ms"},
        {"unanswered at 4.0 s is a miss", -1, 0, 0, 1, "这一次没在四秒内找到"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SearchRun r(2);
        r.search->start();
        r.showAt(128);
        if (c.answeredAfter >= 0) {
            r.pressAt(r.search->target(), 128 + c.answeredAfter);
        } else {
            r.tickAt(131.95);
            EXPECT_EQ(r.search->phase(), Phase::searching);
            r.tickAt(132);
        }
        const TrialData& d = r.search->data();
        EXPECT_EQ(d.correct, c.correct);
        EXPECT_EQ(d.anticipations, c.anticipations);
        EXPECT_EQ(d.missed, c.missed);
        EXPECT_EQ(r.search->gapTitle(), c.title);
        ASSERT_EQ(d.stamps.size(), 1u);
        EXPECT_EQ(d.stamps[0].correct, c.correct == 1);
        EXPECT_EQ(d.stamps[0].onsetUptime, 128);
        if (c.answeredAfter >= 0) {
            EXPECT_NEAR(*d.trialRTs[0], c.answeredAfter * 1000, 1e-6);
        } else {
            EXPECT_FALSE(d.trialRTs[0]);
            EXPECT_EQ(d.stamps[0].responseUptime, 132);
        }
        EXPECT_EQ(d.roundTimes.size(), static_cast<size_t>(c.correct));
    }
}

TEST(VisualSearchController, WrongTapsAreCountedAndTheSearchGoesOn)
{
    SearchRun r;
    r.search->start();
    const int circle = r.firstOf(VisualSearchController::circle);
    r.pressAt(circle, 128);  // a circle while arming
    EXPECT_EQ(r.search->data().wrong, 1);
    EXPECT_EQ(r.search->phase(), Phase::arming);
    EXPECT_EQ(r.plays(), std::vector<std::string>{"sfx-trial-wrong"});

    const int solid = r.firstOf(VisualSearchController::solid);
    r.pressAt(solid, 128.5);
    EXPECT_EQ(r.search->armed(), solid);
    EXPECT_EQ(r.search->onsetAt(), 128.5 + 0.28);
    EXPECT_EQ(r.search->instruction(), "盯住。空心方块马上出现");
    r.pressAt(solid, 128.6);  // waiting: nothing
    r.pressAt(circle, 128.7);
    EXPECT_EQ(r.search->data().wrong, 1);
    EXPECT_EQ(r.search->phase(), Phase::waiting);

    r.tickAt(128.8);
    ASSERT_EQ(r.search->phase(), Phase::searching);
    r.h.frames.presentFrame();
    EXPECT_NE(r.search->target(), solid);  // the first candidate other than the armed cell
    EXPECT_EQ(r.search->cells()[static_cast<size_t>(r.search->target())], VisualSearchController::hollowSquare);
    EXPECT_EQ(r.search->data().sequenceSnapshots.back(), std::vector<int>{r.search->target()});
    r.pressAt(solid, 129.0);  // the armed square while searching
    const int otherCircle = r.search->target() == circle ? r.firstOf(VisualSearchController::circle) : circle;
    r.pressAt(otherCircle, 129.1);
    r.pressAt(99, 129.2);  // out of range: ignored
    EXPECT_EQ(r.search->data().wrong, 3);
    EXPECT_EQ(r.search->phase(), Phase::searching);
    EXPECT_TRUE(r.search->data().stamps.empty());
    r.pressAt(r.search->target(), 129.3);
    EXPECT_NEAR(*r.search->data().trialRTs[0], 500, 1e-6);
    EXPECT_EQ(r.plays(), (std::vector<std::string>{"sfx-trial-wrong", "sfx-trial-correct", "sfx-trial-wrong",
                                                   "sfx-trial-wrong"}));
    EXPECT_EQ(r.search->cellLabel(r.search->target()), "空心方块");
    EXPECT_EQ(r.search->cellLabel(circle == r.search->target() ? otherCircle : circle), "空心圆");
    EXPECT_EQ(r.search->cellLabel(solid), "实心方块");
    EXPECT_EQ(r.search->cellLabel(16), "空格");
}

// The armed cell is never the target, even when it is the first cell.
TEST(VisualSearchController, TheTargetIsDrawnAmongTheOtherCells)
{
    SearchRun r;
    // A layout draw of 0 at every step, then the pick: candidate 0.
    r.search->start();
    const int solid = r.firstOf(VisualSearchController::solid);
    r.h.random.ints = {0};
    r.pressAt(solid, 128);
    r.tickAt(128.3);
    const int expected = solid == 0 ? 1 : 0;
    EXPECT_EQ(r.search->target(), expected);
    // With every other cell in index order, a draw of 14 picks the last one.
    SearchRun last;
    last.search->start();
    last.pressAt(last.firstOf(VisualSearchController::solid), 128);
    last.h.random.ints = {14};
    last.tickAt(128.3);
    EXPECT_EQ(last.search->target(), last.firstOf(VisualSearchController::solid) == 15 ? 14 : 15);
}

TEST(VisualSearchController, TheClockStandsStillBetweenTrialsAndTheButtonActsOnlyThen)
{
    SearchRun r(3);
    r.h.clock.set(120);
    r.search->start();
    r.search->roundCycle().continueNow();  // not between trials: nothing
    EXPECT_EQ(r.search->data().sequenceSnapshots.size(), 1u);
    r.showAt(128);
    r.pressAt(r.search->target(), 128.5);
    r.tickAt(129);
    const double stopped = r.search->elapsed();
    EXPECT_NEAR(stopped, 8.0, 1e-9);  // the last tick before the rest
    r.tickAt(130);
    EXPECT_EQ(r.search->elapsed(), stopped);
    r.search->roundCycle().continueNow();
    EXPECT_EQ(r.search->phase(), Phase::arming);
    const std::vector<int> layout = r.search->cells();
    r.search->roundCycle().continueNow();  // pressed again: no reshuffle
    r.tickAt(131.6);               // past the 3 s: no second start
    EXPECT_EQ(r.search->cells(), layout);
    EXPECT_EQ(r.search->data().sequenceSnapshots.size(), 3u);
    EXPECT_EQ(r.search->trial(), 2);
    r.search->start();  // a second appearance
    EXPECT_EQ(r.search->data().sequenceSnapshots.size(), 3u);
}

TEST(VisualSearchController, TheSearchRunsFromThePresentedFrameOfItsDisplay)
{
    SearchRun r;
    r.search->start();
    r.showAt(128, false);
    r.h.clock.set(128.016);
    r.h.frames.presentFrame();
    EXPECT_NEAR(r.search->searchStart(), 128.016, 1e-9);
    r.tickAt(132.0);  // 3.984 s after the presented frame: not yet a miss
    EXPECT_EQ(r.search->phase(), Phase::searching);
    r.tickAt(132.05);
    ASSERT_EQ(r.search->phase(), Phase::between);
    const TrialStamp& s = r.search->data().stamps.at(0);
    EXPECT_NEAR(s.onsetUptime, 128.016, 1e-9);
    EXPECT_EQ(s.onsetBasis, "frameAligned");
    EXPECT_NEAR(*s.renderLatencyMs, 16, 1e-6);
}

// A frame that is reported only after its trial was recorded (a search that ran out while its
// display's frame was still owed) goes nowhere: not into that trial, not into the next trial's
// stamp; and a press made meanwhile, waiting for that frame, answers nothing.
TEST(VisualSearchController, ALateFrameNeverLandsOnTheNextTrial)
{
    SearchRun r;
    r.search->start();
    r.showAt(128, false);
    r.pressAt(r.search->target(), 131.9);  // waits for the display's frame
    r.tickAt(132.0);                       // the miss, before any frame showed the display
    ASSERT_EQ(r.search->phase(), Phase::between);
    r.h.clock.set(132.01);
    r.h.frames.presentFrame();
    EXPECT_FALSE(r.search->data().pendingRenderLatencyMs);
    EXPECT_EQ(r.search->data().missed, 1);
    EXPECT_EQ(r.search->data().stamps.size(), 1u);
    r.search->roundCycle().continueNow();

    r.showAt(140, false);
    r.h.clock.set(140.008);
    r.h.frames.presentFrame();  // this one in time
    r.pressAt(r.search->target(), 140.5);

    const auto& s = r.search->data().stamps;
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].onsetBasis, "submit");
    EXPECT_FALSE(s[0].renderLatencyMs);
    EXPECT_EQ(s[0].onsetUptime, 128);
    EXPECT_EQ(s[1].onsetBasis, "frameAligned");
    EXPECT_NEAR(*s[1].renderLatencyMs, 8, 1e-6);
    EXPECT_NEAR(*r.search->data().trialRTs[1], 492, 1e-6);
}

TEST(VisualSearchController, InterruptCountsEveryTrialAsARound)
{
    SearchRun r;
    r.h.start();
    r.h.screen->interrupt();
    ASSERT_EQ(r.h.finishes, 1);
    EXPECT_EQ(r.h.outcome->validity.totalRounds, 8);
    EXPECT_TRUE(r.h.rows.empty());
    // A grid with no rounds still gets one trial.
    TrialHarness one("A2", kind::Grid{16, false, 0});
    one.start();
    one.screen->interrupt();
    EXPECT_EQ(one.outcome->validity.totalRounds, 1);
}

TEST(VisualSearchTrialView, CellsShowTheirFiguresAndTheArmedSquareTurnsGreen)
{
    ScreenView<VisualSearchModel> v("A2");
    ASSERT_TRUE(v.root);
    ASSERT_TRUE(v.exposed);
    auto& model = v.h.model<VisualSearchModel>();
    EXPECT_EQ(v.text(QStringLiteral("roundText")), "第 1/8 次");
    EXPECT_EQ(v.text(QStringLiteral("instruction")), "先点一个实心方块");
    const int solid = static_cast<int>(model.kinds().indexOf(0));
    QQuickItem* cell = v.item(QStringLiteral("cell%1").arg(solid));
    ASSERT_NE(cell, nullptr);
    const QColor before = cell->property("color").value<QColor>();
    v.h.clock.advance(0.5);
    v.press(cell);
    EXPECT_EQ(model.controller().armed(), solid);
    EXPECT_NE(cell->property("color").value<QColor>(), before);
    EXPECT_EQ(findItem(cell, QStringLiteral("glyph"))->opacity(), 0.45);
    EXPECT_EQ(v.text(QStringLiteral("instruction")), "盯住。空心方块马上出现");

    v.h.run(0.3);
    const int target = model.controller().target();
    ASSERT_GE(target, 0);
    QQuickItem* glyph = findItem(v.item(QStringLiteral("cell%1").arg(target)), QStringLiteral("glyph"));
    EXPECT_EQ(glyph->property("color").value<QColor>().alpha(), 0);  // an outline
    EXPECT_EQ(model.kinds()[target].toInt(), 2);
    EXPECT_EQ(model.labels()[target], "空心方块");
    v.h.clock.advance(0.2);
    v.press(v.item(QStringLiteral("cell%1").arg(target)));
    EXPECT_EQ(model.controller().data().stamps.size(), 1u);
    QQuickItem* banner = v.item(QStringLiteral("banner"));
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(findItem(banner, QStringLiteral("title"))->property("text").toString().left(6), "找到了 · ");
    EXPECT_EQ(findItem(banner, QStringLiteral("go"))->property("title").toString(), "进入第 2 轮 →");
    v.h.driver.present();  // the banner on screen
    v.press(findItem(banner, QStringLiteral("go")));
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(model.controller().phase(), Phase::arming);
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

// A2 on the real session: each trial armed, the target found 0.4 s after the display, rests
// waited out or skipped; every trial is its own row, on the frame that showed its display.
TEST(EndToEnd, A2FromPressesToTheRunsFile)
{
    SessionHarness h;
    SimulatedParticipant p(h);
    p.driver.frameLag = 0.012;
    p.checkIn();
    TrialScreenModel& screen = p.begin("A2");
    int rests = 0;
    ClockBound bound(h.clock, kWholeSubjectSeconds, "A2 finished");
    while (!screen.finished() && bound.within()) {
        auto& search = p.screen<VisualSearchModel>();
        const VisualSearchController& c = search.controller();
        switch (c.phase()) {
        case Phase::arming:
            search.press(static_cast<int>(search.kinds().indexOf(0)), p.eventMs());
            break;
        case Phase::searching:
            if (c.onsetPresented() && h.clock.now() - c.searchStart() >= 0.4)
                search.press(c.target(), p.eventMs());
            break;
        case Phase::between:
            if (++rests % 2 == 0)
                search.continueNow();
            break;
        default:
            break;
        }
        if (!screen.finished())
            p.driver.run(screen, 0.05);
    }
    p.run(0);
    p.finishAssessment();

    std::vector<Json> trials;
    for (const Json& row : p.trialRows())
        if (row["kind"] == "trial")
            trials.push_back(row);
    ASSERT_EQ(trials.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const Json& row = trials[static_cast<size_t>(i)];
        EXPECT_EQ(row["subjectId"], "A2");
        EXPECT_EQ(row["round"], i + 1);
        EXPECT_EQ(row["correct"], true);
        EXPECT_EQ(row["onsetBasis"], "frameAligned");
        EXPECT_NEAR(row["renderLatencyMs"].get<double>(), 12.0, 1e-6);
        EXPECT_NEAR(row["rtMs"].get<double>(), (row["responseUptime"].get<double>() - row["stimulusOnsetUptime"].get<double>()) * 1000, 1e-6);
        EXPECT_GE(row["rtMs"].get<double>(), 399.0);
        EXPECT_LT(row["rtMs"].get<double>(), 451.0);
    }
    EXPECT_TRUE(p.session->outcomes().at("A2").validity.usable);
}

} // namespace visualsearchcontroller_test
