/*
 * Puts sessions straight into a chosen phase through LayoutStaging::makeSession and checks what
 * they show: phase, subject index, outcomes, scorecard and device data. The session tests build a
 * fresh SessionHarness, attach a Quiet to it before staging, and finish by asking that Quiet
 * whether anything was published or stored. The order matters, because Quiet counts just the
 * events that arrive after it has subscribed. The last test needs no session and checks the sample
 * values against hand-made grade lines.
 */
#include "layoutstaging.h"

#include "format.h"
#include "sessionharness.h"

#include <gtest/gtest.h>

namespace layoutstaging_test {

using Phase = AssessmentSession::Phase;

// Staging must leave no trace: count every event and every file.
struct Quiet {
    explicit Quiet(SessionHarness& h) : harness(h)
    {
        // The handler holds a pointer to this object, so a Quiet has to stay where it was built. A
        // copy would keep its own count while events went on reaching the original.
        harness.bus.subscribe([this](const DomainEvent&) { ++events; });
    }
    void expectNothingWritten() const
    {
        EXPECT_EQ(events, 0);
        EXPECT_EQ(harness.store.fileCount(), 0);
        EXPECT_FALSE(harness.capture.currentRunId());
        // The filter lists files alone, so a subfolder made here would not fail the check.
        EXPECT_TRUE(QDir(harness.documents.folder()).entryList(QDir::Files).isEmpty());
    }
    SessionHarness& harness;
    int events = 0;
};

TEST(LayoutStaging, RunningStartsTheNamedSubjectOrTheFirst)
{
    struct Case {
        std::optional<std::string> subjectId;
        int index;
    };
    // An id selects its place in the plugin list, counted from 0: C1 is 4 and N1 is 17, the last
    // of the 18. The unknown id Z9 and no id at all both fall back to index 0.
    const Case cases[] = {{"C1", 4}, {"N1", 17}, {"Z9", 0}, {std::nullopt, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subjectId.value_or("none"));
        SessionHarness h;
        Quiet quiet(h);
        auto s = LayoutStaging::makeSession(Phase::running, c.subjectId, h.ports());
        EXPECT_EQ(s->phase(), Phase::running);
        EXPECT_EQ(s->index(), c.index);
        EXPECT_EQ(s->context().currentSubjectId(), s->plugins()[static_cast<size_t>(c.index)]->id());
        EXPECT_EQ(s->pageState(), ds::PageState::normal);
        // The whole list of plays is compared, so the start cue must sound exactly once and
        // nothing else with it.
        EXPECT_EQ(h.plays(), std::vector<std::string>{"sfx-subject-start"});
        EXPECT_TRUE(h.player.measuring());
        quiet.expectNothingWritten();
    }
}

TEST(LayoutStaging, ResultAnnouncesAnAdvanceThatNeverComes)
{
    SessionHarness h;
    Quiet quiet(h);
    auto s = LayoutStaging::makeSession(Phase::result, std::nullopt, h.ports());
    ASSERT_EQ(s->outcomes().size(), 1u);
    const SubjectOutcome& o = s->outcomes().at("A1");
    EXPECT_EQ(o.raw, 21.4);
    EXPECT_EQ(o.unit, "s");
    EXPECT_EQ(o.display, "21.4 s");
    EXPECT_EQ(o.detail, "布局取证占位值，非真实测评数据。");
    EXPECT_EQ(o.validity, (ValidityVerdict{.usable = true, .reasons = {}, .validRounds = 3, .totalRounds = 3}));
    EXPECT_EQ(o.note, "");
    EXPECT_EQ(s->lastOutcome(), o);
    EXPECT_TRUE(s->willAdvance());
    EXPECT_FALSE(s->scorecard());
    // The session says it will advance, yet no job is queued to do it. Moving the clock 600
    // seconds on therefore leaves the result in place for as long as the layout is looked at.
    EXPECT_EQ(h.scheduler.pendingCount(), 0u);
    h.scheduler.advance(600);
    EXPECT_EQ(s->phase(), Phase::result);
    EXPECT_TRUE(s->willAdvance());
    quiet.expectNothingWritten();
}

TEST(LayoutStaging, ReportHoldsAPlaceholderInEachBandInTurn)
{
    SessionHarness h;
    Quiet quiet(h);
    auto s = LayoutStaging::makeSession(Phase::report, std::nullopt, h.ports());
    EXPECT_EQ(s->phase(), Phase::report);
    ASSERT_EQ(s->outcomes().size(), 18u);
    for (size_t i = 0; i < s->plugins().size(); ++i) {
        const TaskPlugin& plugin = *s->plugins()[i];
        SCOPED_TRACE(plugin.id());
        const SubjectOutcome& o = s->outcomes().at(plugin.id());
        const GradeLine* line = GradeLineCatalog::line(plugin.id());
        ASSERT_TRUE(line);
        // The band is worked out again from the raw value with the catalogue's own line, so a
        // changed threshold is followed here. With 18 subjects and five bands, the first three
        // bands come up four times and the last two three times.
        EXPECT_EQ(line->band(o.raw), kAllGradeBands[i % 5]);
        // The text is the raw value with one decimal and the unit, so 49.0 for A1 reads "49.0 s".
        EXPECT_EQ(o.display, fixed(*o.raw, 1) + " " + plugin.unit());
        EXPECT_EQ(o.note, "布局取证占位，非真实测评。");
        EXPECT_EQ(o.detail, "布局取证占位值，非真实测评数据。");
        EXPECT_TRUE(o.validity.usable);
    }
    EXPECT_EQ(s->outcomes().at("A1").raw, 49.0);
    EXPECT_FALSE(s->lastOutcome());
    ASSERT_TRUE(s->scorecard());
    EXPECT_EQ(s->scorecard()->rows.size(), 18u);
    EXPECT_EQ(s->scorecard()->rows[0].raw, 49.0);
    quiet.expectNothingWritten();
}

TEST(LayoutStaging, OtherStagesGetTheirPhaseAndAScorecardWhereTheyNeedOne)
{
    for (Phase stage : AssessmentSession::kAllPhases) {
        // These three have tests of their own above. A phase newly added to kAllPhases lands in
        // this loop and is expected to have no outcomes and, unless wantsCard names it, no
        // scorecard.
        if (stage == Phase::running || stage == Phase::result || stage == Phase::report)
            continue;
        SCOPED_TRACE(std::string(AssessmentSession::name(stage)));
        SessionHarness h;
        Quiet quiet(h);
        auto s = LayoutStaging::makeSession(stage, std::nullopt, h.ports());
        EXPECT_EQ(s->phase(), stage);
        EXPECT_TRUE(s->outcomes().empty());
        const bool wantsCard = stage == Phase::guardian || stage == Phase::retest || stage == Phase::privacy;
        EXPECT_EQ(s->scorecard().has_value(), wantsCard);
        if (wantsCard) {
            // The session holds no outcomes, so the first row of its card has to give "missing" as
            // its reason.
            EXPECT_EQ(s->scorecard()->rows.at(0).validity.reasons, std::vector<std::string>{"missing"});
        }
        EXPECT_EQ(s->device().screenHz, 60);
        EXPECT_EQ(s->device().pixelRatio, 2.0);
        EXPECT_EQ(s->device().inputKind, "mouse");
        EXPECT_FALSE(s->device().osVersion.empty());
        // The nine characters compared are "C-", six date digits and a dash. The date is the
        // harness start date plus the seconds on its clock, in local time; the digits after it are
        // left open.
        EXPECT_EQ(s->context().candidate().id.substr(0, 9), "C-" + Date{SessionHarness::kStartDate.sinceReference + h.clock.now()}.localText("yyMMdd") + "-");
        quiet.expectNothingWritten();
    }
}

TEST(LayoutStaging, SampleRawPicksAValueInsideTheBand)
{
    const GradeLine lower{"A1", "", "s", ScoreDirection::lowerIsBetter, {45, 32, 24, 16}};
    const GradeLine higher{"D1", "", "%", ScoreDirection::higherIsBetter, {50, 75, 88, 96}};
    const GradeLine lowHigher{"X", "", "%", ScoreDirection::higherIsBetter, {8, 20, 30, 99.5}};
    const GradeLine lowLower{"Y", "", "px", ScoreDirection::lowerIsBetter, {9, 6, 4, 2}};
    struct Case {
        const GradeLine* line;
        GradeBand band;
        double raw;
    };
    // Inner bands expect the middle of their two thresholds: pass on the first line is (45 + 32) /
    // 2 = 38.5. Outer bands lie beyond the end threshold, as 45 + 4 = 49 or 96 + 2 = 98.
    // Percentages stay within 0 to 100, so 8 - 10 gives 0 and 99.5 + 2 gives 100, and 2 - 3 pixels
    // gives 0 as well.
    const Case cases[] = {
        {&lower, GradeBand::fail, 49},          {&lower, GradeBand::pass, 38.5},
        {&lower, GradeBand::talent, 28},        {&lower, GradeBand::strongTalent, 20},
        {&lower, GradeBand::genius, 13},        {&higher, GradeBand::fail, 40},
        {&higher, GradeBand::pass, 62.5},       {&higher, GradeBand::genius, 98},
        {&lowHigher, GradeBand::fail, 0},       {&lowHigher, GradeBand::genius, 100},
        {&lowLower, GradeBand::genius, 0},      {&lowLower, GradeBand::fail, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line->id + " " + std::string(gradeBandLabel(c.band)));
        EXPECT_EQ(LayoutStaging::sampleRaw(*c.line, c.band), c.raw);
        // The way back must agree too: a value held at 0 or 100 still has to fall into the band it
        // was asked for.
        EXPECT_EQ(c.line->band(c.raw), c.band);
    }
}

} // namespace layoutstaging_test
