#include "derivedcontroller.h"

#include "a11yprefs.h"
#include "clockbound.h"
#include "derivedmodel.h"
#include "screenview.h"
#include "scoring.h"
#include "simulatedparticipant.h"
#include "reactionmodel.h"
#include "trialharness.h"

#include <QImage>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <algorithm>

namespace derivedcontroller_test {

TaskResult resultOf(const char* subject, std::optional<double> rtMs)
{
    return TaskResult::make("C-261215-4321", subject, "RT", 1, 0, 10.0, 10.4, rtMs, true, std::nullopt, "ms", "",
                            false, "submit", std::nullopt);
}

std::vector<TaskResult> b1Results(int count)
{
    std::vector<TaskResult> out;
    for (int i = 0; i < count; ++i)
        out.push_back(resultOf("B1", 300.0 + i));
    return out;
}

// The derived screen over B1's catalogue row, as a subject with the derived kind would get it.
struct DerivedRun {
    TrialHarness h{"B1", kind::Derived{}};
    DerivedController* derived = &h.model<DerivedModel>().controller();
};

std::vector<size_t> sizesOf(const std::vector<std::vector<double>>& parts)
{
    std::vector<size_t> sizes;
    for (const auto& part : parts)
        sizes.push_back(part.size());
    return sizes;
}

TEST(DerivedController, SplitsB1sResponseTimesInThreeAndCountsThemAsTheTrials)
{
    struct Case { int n; std::vector<size_t> parts; };
    const Case kCases[] = {
        {30, {10, 10, 10}}, {10, {3, 3, 4}}, {9, {3, 3, 3}}, {7, {2, 2, 3}},
        {2, {1, 1, 0}},     {1, {1, 0, 0}},  {0, {0, 0, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.n);
        DerivedRun r;
        r.h.context.setTrials(b1Results(c.n));
        r.h.start();
        r.h.wait(0.6);
        const TrialData& d = r.derived->data();
        EXPECT_EQ(sizesOf(d.roundRTs), c.parts);
        EXPECT_EQ(d.totalTrials, c.n);
        EXPECT_TRUE(d.stamps.empty());
        ASSERT_EQ(r.h.finishes, 1);
        // One row per response time used, in B1's order; none of them stamped.
        ASSERT_EQ(r.h.rows.size(), static_cast<size_t>(c.n));
        for (int i = 0; i < c.n; ++i)
            EXPECT_EQ(r.h.rows[static_cast<size_t>(i)].rtMs, 300.0 + i);
        EXPECT_TRUE(r.h.cues.empty());
        ASSERT_EQ(r.h.captured.size(), 1u);
        EXPECT_EQ(r.h.captured[0].sourceSubjectId, "B1");
    }
}

// Read 0.6 s after the screen appears, not at appearance; results of other subjects and B1
// results without a response time are left out.
TEST(DerivedController, ReadsTheContextWhenItRunsSixTenthsOfASecondAfterAppearing)
{
    DerivedRun r;
    EXPECT_EQ(r.h.screen->tickIntervalMs(), 0);
    r.h.screen->start();
    EXPECT_FALSE(r.h.screen->ticking());
    r.h.context.setTrials({resultOf("B1", 400), resultOf("B2", 250), resultOf("B1", std::nullopt),
                           resultOf("B1", 410), resultOf("A1", 9), resultOf("B1", 420), resultOf("B1", 430)});
    r.h.wait(0.59);
    EXPECT_EQ(r.h.finishes, 0);
    r.h.wait(0.01);
    ASSERT_EQ(r.h.finishes, 1);
    EXPECT_TRUE(r.h.screen->finished());
    EXPECT_EQ(r.derived->data().roundRTs, (std::vector<std::vector<double>>{{400}, {410}, {420, 430}}));
    EXPECT_EQ(r.derived->data().totalTrials, 4);
    EXPECT_EQ(r.h.screen->roundText(), "自动结算 · 无新增题目");
    EXPECT_EQ(r.h.screen->elapsedText(), "00:00.0");
}

TEST(DerivedController, TheInterruptChangesNothingAndASecondAppearanceSchedulesNothing)
{
    DerivedRun r;
    r.h.context.setTrials(b1Results(6));
    r.h.screen->start();
    r.derived->start();
    r.h.wait(0.3);
    r.h.screen->interrupt();
    EXPECT_FALSE(r.h.screen->finished());
    r.h.wait(0.3);
    ASSERT_EQ(r.h.finishes, 1);
    EXPECT_NE(r.h.outcome->validity.reasons, std::vector<std::string>{"interrupted"});
    r.h.wait(2.0);
    r.h.screen->interrupt();
    EXPECT_EQ(r.h.finishes, 1);
    EXPECT_EQ(r.h.scheduler.pendingCount(), 0u);
}

TEST(DerivedTrialView, ShowsTheNoticeWhileItWorks)
{
    ScreenView<DerivedModel> v("B1", kind::Derived{});
    ASSERT_TRUE(v.root);
    EXPECT_EQ(v.text(QStringLiteral("notice")), "本项依据 B1 选择反应时的原始试次自动计算，不另行出题。");
    EXPECT_EQ(v.text(QStringLiteral("roundText")), "自动结算 · 无新增题目");
    EXPECT_EQ(v.text(QStringLiteral("clock")), "00:00.0");
    EXPECT_TRUE(v.item(QStringLiteral("progress"))->property("running").toBool());
    v.press(v.item(QStringLiteral("interrupt")));
    EXPECT_EQ(v.h.finishes, 0);
    v.h.wait(0.6);
    EXPECT_EQ(v.h.finishes, 1);
    EXPECT_FALSE(v.item(QStringLiteral("progress"))->property("running").toBool());
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

// With motion reduced the busy indicator stands still, still shown; otherwise it turns.
TEST(DerivedTrialView, TheBusyIndicatorStandsStillWithReducedMotion)
{
    ScreenView<DerivedModel> v("B1", kind::Derived{});
    ASSERT_TRUE(v.root);
    A11yPrefs& prefs = *v.view.engine().singletonInstance<A11yPrefs*>(qmlTypeId("Pinewick.Design", 1, 0, "A11yPrefs"));
    QQuickItem* progress = v.item(QStringLiteral("progress"));
    ASSERT_NE(progress, nullptr);
    const QRect area = progress->mapRectToScene(progress->boundingRect()).toAlignedRect();
    // The indicator's pixels over a second, a few times.
    const auto looks = [&] {
        std::vector<QImage> out;
        for (int i = 0; i < 6; ++i) {
            QTest::qWait(170);
            out.push_back(v.window.grabWindow().copy(area));
        }
        return out;
    };
    const auto drawn = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != image.pixel(0, 0))
                    return true;
        return false;
    };
    const auto still = [](const std::vector<QImage>& images) {
        return std::all_of(images.begin(), images.end(), [&](const QImage& image) { return image == images.front(); });
    };

    const std::vector<QImage> turning = looks();
    EXPECT_TRUE(drawn(turning.back()));
    EXPECT_FALSE(still(turning));

    prefs.setReduceMotion(true);
    QTest::qWait(300);
    const std::vector<QImage> reduced = looks();
    prefs.setReduceMotion(false);
    EXPECT_TRUE(drawn(reduced.back()));
    EXPECT_TRUE(still(reduced));
    EXPECT_EQ(v.h.finishes, 0);
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

// A subject of the derived kind, scored by the choice-reaction rule over the regrouped times.
class DerivedPlugin final : public MetaBackedPlugin {
public:
    DerivedPlugin()
    {
        m_meta = TrialHarness::pluginOf("B1") ? dynamic_cast<const MetaBackedPlugin&>(*TrialHarness::pluginOf("B1")).meta()
                                              : SubjectMeta{};
        m_meta.id = "B1D";
        m_meta.name = "选择反应时（自动结算）";
    }
    const SubjectMeta& meta() const override { return m_meta; }
    TrialSpec spec() const override { return TrialSpec{kind::Derived{}, "由 B1 结算", &Scoring::choiceRT}; }

private:
    SubjectMeta m_meta;
};

// B1 taken on the real session, then the derived subject scored from the rows B1 left in the
// context: its rows in the run's file are B1's response times, in order.
TEST(EndToEnd, DerivedScoresFromB1sTrialsInTheRunsFile)
{
    SessionHarness h;
    SimulatedParticipant p(h);
    p.checkIn();
    TrialScreenModel& b1 = p.begin("B1");
    // Each lit target answered 0.3 s after it lit; rests waited out.
    ClockBound bound(h.clock, kWholeSubjectSeconds, "B1 finished");
    while (!b1.finished() && bound.within()) {
        p.driver.run(b1, 0.05);
        if (b1.finished())
            break;
        auto& reaction = p.screen<ReactionModel>();
        if (reaction.lit() >= 0 && h.clock.now() - reaction.controller().onset() >= 0.3)
            reaction.press(reaction.lit(), p.eventMs());
    }
    p.run(0);
    ASSERT_EQ(p.session->context().trials().size(), 30u);

    DerivedPlugin plugin;
    std::unique_ptr<TrialScreenModel> derived(makeTrialScreen(
        plugin.makeView(p.session->context(),
                        [&](const SubjectOutcome& o, const std::vector<TaskResult>& r) { p.session->handleSubjectFinish(o, r); }),
        p.ports()));
    p.driver.start(*derived);
    h.scheduler.advance(0.6);
    ASSERT_TRUE(derived->finished());
    p.finishAssessment();

    // A derived subject writes no trial rows of its own: its summary carries the regrouped times
    // and names B1 as their source.
    std::vector<double> b1Times, derivedTimes;
    int summaries = 0;
    for (const Json& row : p.trialRows()) {
        if (row["kind"] == "trial") {
            EXPECT_EQ(row["subjectId"], "B1");
            b1Times.push_back(row["rtMs"]);
        }
        if (row["kind"] == "subjectSummary" && row["subjectId"] == "B1D") {
            ++summaries;
            const Json& c = row["components"];
            EXPECT_EQ(c["sourceSubjectId"], "B1");
            EXPECT_EQ(c["totalTrials"], 30);
            EXPECT_EQ(row["trialCount"], 30);
            for (const Json& part : c["roundRTs"]) {
                EXPECT_EQ(part.size(), 10u);
                for (const Json& v : part)
                    derivedTimes.push_back(v);
            }
        }
    }
    EXPECT_EQ(summaries, 1);
    EXPECT_EQ(b1Times.size(), 30u);
    EXPECT_EQ(derivedTimes, b1Times);
    ASSERT_TRUE(p.session->outcomes().count("B1D"));
    // Every B1 answer was correct, so the thirds are B1's own rounds and the score is B1's.
    EXPECT_DOUBLE_EQ(*p.session->outcomes().at("B1D").raw, *p.session->outcomes().at("B1").raw);
}

} // namespace derivedcontroller_test
