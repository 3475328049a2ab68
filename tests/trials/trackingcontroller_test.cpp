#include "trackingcontroller.h"

#include "clockbound.h"
#include "screenview.h"
#include "simulatedparticipant.h"
#include "trackingmodel.h"
#include "trialharness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace trackingcontroller_test {

// One C1 or C2 screen from the screen table on fake ports, ticked at exact times.
struct TrackingRun {
    TrialHarness h;
    TrackingController* tracking;

    explicit TrackingRun(const char* subject = "C1") : h(subject), tracking(&h.model<TrackingModel>().controller()) {}

    void tickAt(double t)
    {
        h.clock.set(t);
        tracking->tick();
    }
};

TEST(TrackingController, ThePathFollowsTheFieldItIsDrawnIn)
{
    struct Case { const char* name; FieldSize field; double t; FieldPoint expected; };
    const Case kCases[] = {
        {"400 × 300 at the start", {400, 300}, 0, {200, 252.52}},
        {"400 × 300 one second on", {400, 300}, 1, {362.20, 176.32}},
        {"the initial field", {320, 300}, 0, {160, 252.52}},
        {"a tiny field is taken as 40 × 40", {30, 30}, 0, {20, 21.86}},
        // Wide and tall fields: the amplitudes stop at 220 and 110.
        {"capped", {1000, 800}, 1, {500 + std::sin(1.1) * 220, 400 + std::sin(2.9) * 110}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const FieldPoint p = TrackingController::targetPosition(c.t, c.field);
        EXPECT_NEAR(p.x, c.expected.x, 0.005);
        EXPECT_NEAR(p.y, c.expected.y, 0.005);
    }
}

// A candidate who never moves: each tick samples once, from the previous tick to this one, and
// the run ends on the first tick 8 s on, that tick's sample included.
TEST(TrackingController, C1SamplesEveryTickUntilEightSecondsAndFinishesOnce)
{
    TrackingRun r;
    EXPECT_EQ(r.tracking->roundText(), "连续追踪 · 8 s");
    r.tracking->start();
    r.tracking->setField(400, 300);
    const double start = r.h.clock.now();
    const FieldPoint home = r.tracking->pointer();
    EXPECT_NEAR(home.y, 252.52, 0.005);

    r.tickAt(start);  // the first tick
    for (int k = 1; k < 160; ++k)
        r.tickAt(start + k * 0.05);
    r.tickAt(start + 7.99);
    EXPECT_FALSE(r.tracking->finished());
    r.tickAt(start + 8.0);
    ASSERT_TRUE(r.tracking->finished());
    r.tickAt(start + 8.05);

    const TrialData& d = r.tracking->data();
    const size_t n = 162;
    ASSERT_EQ(d.deviations.size(), n);
    ASSERT_EQ(d.trialRTs.size(), n);
    ASSERT_EQ(d.stamps.size(), n);
    EXPECT_EQ(d.totalTrials, 162);
    // The first tick: no length, a stamp whose onset is its response.
    EXPECT_EQ(*d.trialRTs[0], 0.0);
    EXPECT_EQ(d.stamps[0].onsetUptime, d.stamps[0].responseUptime);
    EXPECT_NEAR(*d.trialRTs[1], 50.0, 1e-6);
    EXPECT_EQ(d.stamps[1].onsetUptime, d.stamps[0].responseUptime);
    EXPECT_NEAR(*d.trialRTs[160], 40.0, 1e-6);  // 7.95 → 7.99
    for (const TrialStamp& s : d.stamps) {
        EXPECT_EQ(s.round, 1);
        EXPECT_EQ(s.onsetBasis, "submit");
        EXPECT_FALSE(s.renderLatencyMs);
    }
    // The pointer stayed where the path starts: on target at first, off once the target left it.
    EXPECT_EQ(d.deviations[0], 0.0);
    EXPECT_EQ(d.stamps[0].correct, true);
    const FieldPoint at1 = TrackingController::targetPosition(1.0, {400, 300});
    EXPECT_NEAR(d.deviations[20], std::hypot(at1.x - home.x, at1.y - home.y), 1e-6);
    EXPECT_EQ(d.stamps[20].correct, false);
    EXPECT_EQ(r.h.cues.size(), n);

    EXPECT_EQ(r.h.finishes, 1);
    ASSERT_TRUE(r.h.outcome);
    EXPECT_EQ(r.h.outcome->subjectId, "C1");
    EXPECT_EQ(r.h.rows.size(), n);
    EXPECT_EQ(r.h.captured.size(), 1u);
}

TEST(TrackingController, WithinTwentySixPointsIsOnTarget)
{
    struct Case { double offset; bool correct; };
    for (const Case& c : {Case{26.0, true}, Case{26.01, false}, Case{0.0, true}}) {
        SCOPED_TRACE(c.offset);
        TrackingRun r;
        r.tracking->start();
        r.tracking->setField(400, 300);
        // At t = 0 the target's x is exactly the field's centre.
        const FieldPoint start = r.tracking->target();
        r.tracking->movePointer(start.x + c.offset, start.y);
        r.tracking->tick();
        ASSERT_EQ(r.tracking->data().stamps.size(), 1u);
        EXPECT_EQ(r.tracking->data().stamps[0].correct, c.correct);
    }
}

TEST(TrackingController, TheFirstRealLayoutPlacesTargetAndPointerLaterOnesLeaveThePointer)
{
    TrackingRun r;
    EXPECT_EQ(r.tracking->target(), (FieldPoint{160, 150}));
    EXPECT_EQ(r.tracking->pointer(), (FieldPoint{160, 150}));
    r.tracking->start();
    r.tracking->setField(1, 300);  // too thin: ignored
    EXPECT_EQ(r.tracking->field(), TrackingController::kInitialField);
    EXPECT_EQ(r.tracking->pointer(), (FieldPoint{160, 150}));
    r.tracking->setField(400, 300);
    const FieldPoint start = TrackingController::targetPosition(0, {400, 300});
    EXPECT_EQ(r.tracking->target(), start);
    EXPECT_EQ(r.tracking->pointer(), start);
    r.tracking->movePointer(10, 20);
    r.tracking->setField(600, 300);
    EXPECT_EQ(r.tracking->pointer(), (FieldPoint{10, 20}));
    EXPECT_EQ(r.tracking->field(), (FieldSize{600, 300}));
    // A drag outside the field is measured all the same.
    r.tracking->movePointer(-50, 400);
    r.tracking->tick();
    const FieldPoint t0 = TrackingController::targetPosition(0, {600, 300});
    EXPECT_NEAR(r.tracking->data().deviations[0], std::hypot(t0.x + 50, t0.y - 400), 1e-9);
}

// The area reports a passing width before its real one, as a window's nested layouts do: the
// pointer waits at the real path's start, so the samples before the first touch measure from
// there; a size that arrives during the run moves it too, until the finger takes it.
TEST(TrackingModel, UntilTheFirstTouchThePointerWaitsAtThePathsStartOfTheLatestLayout)
{
    TrackingRun r;
    auto& model = r.h.model<TrackingModel>();
    model.start();
    model.setField(216, 300);
    model.setField(1190, 300);
    const FieldPoint start = TrackingController::targetPosition(0, {1190, 300});
    EXPECT_EQ(r.tracking->pointer(), start);
    EXPECT_EQ(r.tracking->target(), start);
    EXPECT_EQ(model.pointerX(), start.x);
    EXPECT_EQ(model.targetX(), start.x);
    r.tickAt(100.0);
    r.tickAt(100.05);
    ASSERT_EQ(r.tracking->data().deviations.size(), 2u);
    EXPECT_EQ(r.tracking->data().deviations[0], 0.0);
    const FieldPoint moved = TrackingController::targetPosition(0.05, {1190, 300});
    EXPECT_NEAR(r.tracking->data().deviations[1], std::hypot(moved.x - start.x, moved.y - start.y), 1e-9);

    model.setField(1000, 300);
    EXPECT_EQ(r.tracking->pointer(), TrackingController::targetPosition(0, {1000, 300}));
    const FieldPoint now = TrackingController::targetPosition(0.05, {1000, 300});
    EXPECT_NEAR(r.tracking->target().x, now.x, 1e-9);
    EXPECT_NEAR(r.tracking->target().y, now.y, 1e-9);
    model.movePointer(480, 250);
    model.setField(320, 300);
    model.setField(1190, 300);
    EXPECT_EQ(r.tracking->pointer(), (FieldPoint{480, 250}));
    EXPECT_EQ(model.pointerX(), 480);
}

TEST(TrackingController, ALateTickGivesALongerSampleMarkedAsDropped)
{
    TrackingRun r;
    r.tracking->start();
    const double start = r.h.clock.now();
    r.tickAt(start + 0.05);
    r.tickAt(start + 0.10);
    r.tickAt(start + 0.30);  // 0.2 s late: above 2.5 intervals
    r.tickAt(start + 0.35);
    const TrialData& d = r.tracking->data();
    ASSERT_EQ(d.stamps.size(), 4u);
    EXPECT_FALSE(d.stamps[1].frameDrop);
    EXPECT_TRUE(d.stamps[2].frameDrop);
    EXPECT_FALSE(d.stamps[3].frameDrop);
    EXPECT_NEAR(*d.trialRTs[2], 200.0, 1e-6);
}

// The tick appends to storage reserved for the whole run: no reallocation while it samples.
TEST(TrackingController, TheTickNeverReallocatesItsSamples)
{
    TrackingRun r("C2");
    r.tracking->start();
    const TrialData& d = r.tracking->data();
    EXPECT_GE(d.stamps.capacity(), 120u);
    const auto* stamps = d.stamps.data();
    const auto* deviations = d.deviations.data();
    const auto* rts = d.trialRTs.data();
    const double start = r.h.clock.now();
    for (int k = 0; k <= 120 && !r.tracking->finished(); ++k)
        r.tickAt(start + k * 0.05);
    ASSERT_TRUE(r.tracking->finished());
    EXPECT_EQ(d.stamps.data(), stamps);
    EXPECT_EQ(d.deviations.data(), deviations);
    EXPECT_EQ(d.trialRTs.data(), rts);
}

TEST(TrackingController, InterruptCountsOneRoundAndNoResults)
{
    TrackingRun r;
    r.h.start();
    r.h.run(2.0);
    r.h.screen->interrupt();
    EXPECT_EQ(r.h.finishes, 1);
    ASSERT_TRUE(r.h.outcome);
    EXPECT_EQ(r.h.outcome->validity.totalRounds, 1);
    EXPECT_EQ(r.h.outcome->validity.reasons, std::vector<std::string>{"interrupted"});
    EXPECT_TRUE(r.h.rows.empty());
    EXPECT_TRUE(r.h.captured.empty());
    r.h.run(8.0);
    EXPECT_EQ(r.h.finishes, 1);
}

TEST(TrackingTrialView, ThePointerFollowsTheDragAndTheTargetItsPath)
{
    ScreenView<TrackingModel> v("C1");
    ASSERT_TRUE(v.root);
    ASSERT_TRUE(v.exposed);
    auto& model = v.h.model<TrackingModel>();
    EXPECT_TRUE(model.ticking());
    QQuickItem* area = v.item(QStringLiteral("area"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->height(), 300);
    // Laid out: target and pointer at the path's start for the area's own size.
    const FieldPoint start = TrackingController::targetPosition(0, {area->width(), area->height()});
    EXPECT_NEAR(model.pointerX(), start.x, 1e-9);
    EXPECT_NEAR(model.targetY(), start.y, 1e-9);
    QQuickItem* target = v.item(QStringLiteral("target"));
    EXPECT_NEAR(target->x() + target->width() / 2, start.x, 1e-9);

    const QPoint down = area->mapToScene(QPointF(40, 60)).toPoint();
    QTest::mousePress(&v.window, Qt::LeftButton, {}, down);
    EXPECT_EQ(model.pointerX(), 40);
    EXPECT_EQ(model.pointerY(), 60);
    QTest::mouseMove(&v.window, down + QPoint(30, 10));
    EXPECT_EQ(model.pointerX(), 70);
    EXPECT_EQ(model.pointerY(), 70);
    QTest::mouseRelease(&v.window, Qt::LeftButton, {}, down + QPoint(30, 10));
    QQuickItem* pointer = v.item(QStringLiteral("pointer"));
    EXPECT_EQ(pointer->x() + pointer->width() / 2, 70);

    v.h.run(1.0);
    EXPECT_EQ(v.text(QStringLiteral("roundText")), "连续追踪 · 8 s");
    EXPECT_EQ(v.text(QStringLiteral("clock")), "00:01.0");
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

// The window's layouts first give the area a passing width and then the real one, as a
// 1280 × 800 window does: ring and dot both wait at the start of the real path.
TEST(TrackingTrialView, ThePointerWaitsAtThePathsStartOfTheRealLayout)
{
    ScreenView<TrackingModel> v("C1", std::nullopt, {}, QSize(248, 800));
    ASSERT_TRUE(v.root);
    auto& model = v.h.model<TrackingModel>();
    QQuickItem* area = v.item(QStringLiteral("area"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->width(), 216);
    v.window.resize(1280, 800);
    v.root->setWidth(1280);
    v.settle();
    ASSERT_GT(area->width(), 1000);
    const FieldPoint start = TrackingController::targetPosition(0, {area->width(), area->height()});
    EXPECT_NEAR(model.pointerX(), start.x, 1e-9);
    EXPECT_NEAR(model.pointerY(), start.y, 1e-9);
    EXPECT_NEAR(model.targetX(), start.x, 1e-9);
    QQuickItem* pointer = v.item(QStringLiteral("pointer"));
    QQuickItem* target = v.item(QStringLiteral("target"));
    EXPECT_NEAR(pointer->x() + pointer->width() / 2, target->x() + target->width() / 2, 1e-9);
    v.h.run(0.05);
    ASSERT_FALSE(model.controller().data().deviations.empty());
    EXPECT_LT(model.controller().data().deviations.back(), 26);
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

// C1 and C2 taken on the real session by a candidate who follows the target a little behind.
TEST(EndToEnd, TrackingFromDragsToTheRunsFile)
{
    SessionHarness h;
    SimulatedParticipant p(h);
    p.checkIn();
    for (const char* subject : {"C1", "C2"}) {
        SCOPED_TRACE(subject);
        TrialScreenModel& screen = p.begin(subject);
        auto& tracking = p.screen<TrackingModel>();
        tracking.setField(600, 300);
        const double start = h.clock.now();
        ClockBound bound(h.clock, kWholeSubjectSeconds, "the subject finished");
        while (!screen.finished() && bound.within()) {
            // 30 ms behind where the target will be at the coming tick.
            const FieldPoint lag = TrackingController::targetPosition(h.clock.now() + 0.05 - start - 0.03, {600, 300});
            tracking.movePointer(lag.x, lag.y);
            p.driver.run(screen, 0.05);
        }
        p.run(0);
    }
    p.finishAssessment();

    const std::vector<Json> rows = p.trialRows();
    int c1 = 0, c2 = 0, onTarget = 0;
    for (const Json& row : rows) {
        if (row["kind"] != "trial")
            continue;
        c1 += row["subjectId"] == "C1";
        c2 += row["subjectId"] == "C2";
        onTarget += row["correct"] == true;
        EXPECT_EQ(row["onsetBasis"], "submit");
        EXPECT_EQ(row["round"], 1);
    }
    EXPECT_NEAR(c1, 161, 1);
    EXPECT_NEAR(c2, 121, 1);
    EXPECT_EQ(onTarget, c1 + c2);  // 30 ms behind stays well within 26 pt
    ASSERT_TRUE(p.session->outcomes().count("C1"));
    EXPECT_TRUE(p.session->outcomes().at("C1").validity.usable);
    EXPECT_LT(*p.session->outcomes().at("C1").raw, 26.0);
}

} // namespace trackingcontroller_test
