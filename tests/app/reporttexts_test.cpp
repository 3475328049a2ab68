/*
 * Checks the report's wording, colours and bar widths against scorecards built in memory. Most
 * tests make outcomes with outcome(), turn them into a scorecard with card(), and pass one of its
 * rows from rowOf(), with the same card and the registry, to the text functions. Some change the
 * card's reference lines or an outcome's validity first, to reach a single case. The bar geometry,
 * the legend and the domain labels are tested directly, without a card.
 */
#include "report/reporttexts.h"

#include "scorecardbuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace reporttexts_test {

// The catalogue's subjects in a registry of their own, which judges the rows by their directions.
const TaskRegistry& registry()
{
    // Filled once, on the first call, and shared read-only by all tests; the card's plugins come
    // from this same registry, so rows and judgements rest on one set of subjects.
    static const TaskRegistry filled = [] {
        TaskRegistry r;
        SubjectCatalog::registerAll(r);
        return r;
    }();
    return filled;
}

// The catalogue's subjects, as a session orders them.
std::vector<PluginPtr> catalogue()
{
    return pluginsSortedById(registry());
}

// A usable outcome with all 3 of 3 rounds valid; tests that need an unusable one change validity
// and note on the returned copy. An empty raw stands for no measurement.
SubjectOutcome outcome(const std::string& id, std::optional<double> raw, const std::string& unit)
{
    return SubjectOutcome{
        .subjectId = id,
        .raw = raw,
        .unit = unit,
        .display = "",
        .detail = "",
        .validity = ValidityVerdict{.usable = true, .reasons = {}, .validRounds = 3, .totalRounds = 3},
        .note = "本项有效",
        .derived = {},
    };
}

// A subject without an outcome still gets its row, which the tests of unmeasured subjects rely on.
// The candidate's id is fixed because the kicker test expects it word for word.
Scorecard card(const ScorecardBuilder::OutcomesById& outcomes)
{
    return ScorecardBuilder::build(catalogue(), outcomes, CandidateRef{"C-261215-1234", Date{788000000.0}},
                                   Date{788000100.0});
}

// The reference points into the card, so the card must be a named object that outlives it, never a
// temporary. An unknown id throws, which fails the test with the id in its message.
const RawScoreRow& rowOf(const Scorecard& c, const std::string& id)
{
    for (const RawScoreRow& row : c.rows)
        if (row.subjectId == id)
            return row;
    throw std::runtime_error("no row " + id);
}

TEST(ReportTexts, SubjectRowShowsTheRawValueToOneDecimalAndTheLineWhole)
{
    Scorecard c = card({{"B2", outcome("B2", 250.04, "ms")}});
    // The line is set here so that the test does not hang on the catalogue's value: 250.04 ms is
    // under 300 ms and so reaches it, as less is better for this subject. The measured value is
    // rounded to 250.0, while the line shows no decimals.
    for (ReferenceLine& line : c.lines)
        if (line.subjectId == "B2")
            line.value = 300;
    const ReportTexts::SubjectRow row = ReportTexts::subjectRow(rowOf(c, "B2"), c, registry());
    EXPECT_EQ(row.measured, "实测 250.0 ms");
    EXPECT_EQ(row.reference, "参考线 300 ms");
    EXPECT_EQ(row.judgement, "达成");
    EXPECT_EQ(row.judgementRole, "ok");
    EXPECT_EQ(row.note, "RT · 本项有效");
    ASSERT_TRUE(row.barBand);
    EXPECT_EQ(row.barHex, std::string("#").append(gradeBandHex(*row.barBand)));
}

TEST(ReportTexts, MissingValuesAndLinesShowDashesAndNoBar)
{
    // Three ways to lack something in one card: no outcome, an outcome short of its line (900 ms
    // against 430 ms), and an outcome with no line to judge it by.
    Scorecard c = card({{"B1", outcome("B1", 900, "ms")}, {"D1", outcome("D1", 50, "%")}});
    // A1 has no outcome; B1 is slower than its line; D1 loses its reference line.
    std::erase_if(c.lines, [](const ReferenceLine& line) { return line.subjectId == "D1"; });

    const ReportTexts::SubjectRow unmeasured = ReportTexts::subjectRow(rowOf(c, "A1"), c, registry());
    EXPECT_EQ(unmeasured.measured, "实测 —");
    EXPECT_EQ(unmeasured.judgement, "未测");
    EXPECT_EQ(unmeasured.judgementRole, "ink3");
    EXPECT_FALSE(unmeasured.barBand);
    EXPECT_EQ(unmeasured.barHex, "");

    const ReportTexts::SubjectRow below = ReportTexts::subjectRow(rowOf(c, "B1"), c, registry());
    EXPECT_EQ(below.judgement, "未达成");
    EXPECT_EQ(below.judgementRole, "warn");
    EXPECT_EQ(below.reference, "参考线 430 ms");

    const ReportTexts::SubjectRow lineless = ReportTexts::subjectRow(rowOf(c, "D1"), c, registry());
    EXPECT_EQ(lineless.reference, "参考线 —");
    EXPECT_EQ(lineless.judgement, "未测");
    EXPECT_EQ(lineless.measured, "实测 50.0 %");
    // The colour bar comes from the grade line, which does not depend on the reference line.
    EXPECT_TRUE(lineless.barBand);
}

// The optional does hold a value here, so testing it for presence alone would let the NaN through
// to the text and the band.
TEST(ReportTexts, ANotANumberRawValueIsNoMeasurementToShow)
{
    Scorecard c = card({{"A1", outcome("A1", std::numeric_limits<double>::quiet_NaN(), "s")}});
    const ReportTexts::SubjectRow row = ReportTexts::subjectRow(rowOf(c, "A1"), c, registry());
    EXPECT_EQ(row.measured, "实测 —");
    EXPECT_FALSE(row.barBand);
}

// M1 with 17 of its 20 cues answered: its measured value and note stay, but it has no judgement,
// no band for the bar or the chip, and its domain is undecided.
TEST(ReportTexts, AnUnusableRowShowsItsValueButNoJudgementAndNoBand)
{
    SubjectOutcome m1 = outcome("M1", 308.7, "ms");
    m1.validity = ValidityVerdict{.usable = false, .reasons = {}, .validRounds = 17, .totalRounds = 20};
    m1.note = "刺激音为本机模型产物。";
    const Scorecard c = card({{"M1", m1}});
    const ReportTexts::SubjectRow row = ReportTexts::subjectRow(rowOf(c, "M1"), c, registry());
    EXPECT_EQ(row.measured, "实测 308.7 ms");
    EXPECT_EQ(row.reference, "参考线 420 ms");
    EXPECT_EQ(row.note, "AUD · 刺激音为本机模型产物。");
    EXPECT_EQ(row.notCounted, "本项未记全，不计入综合评定。");
    EXPECT_EQ(row.judgement, "未测");
    EXPECT_EQ(row.judgementRole, "ink3");
    EXPECT_FALSE(row.barBand);
    EXPECT_EQ(row.barHex, "");
    EXPECT_FALSE(row.gradedRaw) << "the grade chip places nothing";

    // M1 is the only outcome in this card, so with it unusable its domain has nothing to make a
    // ratio from and reads as unmeasured, not as 0%.
    for (const ReportTexts::DomainRow& domain : ReportTexts::domainRows(c, registry()))
        if (domain.domain == Domain::AUD) {
            EXPECT_EQ(domain.ratioText, "未测");
            EXPECT_EQ(domain.fillRole, "ink3");
        }
}

// Under its note, a row that does not count says so in its result page's words, unless its note
// already does.
TEST(ReportTexts, ARowThatDoesNotCountSaysSoUnderItsNote)
{
    struct Case { const char* name; bool usable; std::optional<double> raw; const char* note; const char* notCounted; };
    // The skipped case has the words about not counting in its own note already, so the extra line
    // stays empty; the interrupted case has an empty note and gets it. A raw value makes no
    // difference: 21.4 with too few valid rounds is still not counted.
    const Case kCases[] = {
        {"usable", true, 21.4, "本项有效", ""},
        {"too few valid rounds", false, 21.4, "本项有效", "本项未记全，不计入综合评定。"},
        {"interrupted", false, std::nullopt, "", "本项未记全，不计入综合评定。"},
        {"skipped", false, std::nullopt, "未测 / 未记全，不计入综合评定", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SubjectOutcome a1 = outcome("A1", c.raw, "s");
        a1.validity.usable = c.usable;
        a1.note = c.note;
        const Scorecard sc = card({{"A1", a1}});
        EXPECT_EQ(ReportTexts::subjectRow(rowOf(sc, "A1"), sc, registry()).notCounted, c.notCounted);
    }
    // A subject the assessment never reached.
    const Scorecard none = card({});
    // With no outcome at all there is no note to show, so the row falls back to the unmeasured
    // text behind its domain code, and the line below still says that it does not count.
    EXPECT_EQ(ReportTexts::subjectRow(rowOf(none, "A1"), none, registry()).note, "VIS · 未测");
    EXPECT_EQ(ReportTexts::subjectRow(rowOf(none, "A1"), none, registry()).notCounted, "本项未记全，不计入综合评定。");
}

TEST(ReportTexts, EachBandHasItsBarColour)
{
    const GradeLine* line = GradeLineCatalog::line("A1");
    ASSERT_NE(line, nullptr);
    const struct { GradeBand band; const char* hex; } kCases[] = {
        {GradeBand::fail, "#F4F6F8"},   {GradeBand::pass, "#2F7BFF"},         {GradeBand::talent, "#F08A24"},
        {GradeBand::strongTalent, "#7A45E0"}, {GradeBand::genius, "#E03636"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(gradeBandLabel(c.band));
        // A value inside the band: halfway between its cuts, or past the outermost one.
        const std::vector<double>& cuts = line->cuts;
        // The band's number doubles as an index: band i lies between cuts[i - 1] and cuts[i], and
        // the two outermost bands have a cut on one side only.
        const int i = gradeBandRaw(c.band);
        // The step keeps its sign, so going one step back from the first cut or one on from the
        // last lands outside them whether the cuts rise or fall.
        const double step = cuts[1] - cuts[0];
        const double raw = i == 0 ? cuts[0] - step : i == 4 ? cuts[3] + step : (cuts[i - 1] + cuts[i]) / 2;
        Scorecard s = card({{"A1", outcome("A1", raw, "s")}});
        EXPECT_EQ(ReportTexts::subjectRow(rowOf(s, "A1"), s, registry()).barHex, c.hex);
    }
}

TEST(ReportTexts, DomainBarFillsByRatioWithAFloorOfSixPoints)
{
    const double track = ReportTexts::trackWidth(408);
    EXPECT_EQ(track, 300);
    struct Case { const char* name; std::optional<double> ratio; double fill; };
    // On a track of 300 the fill is ratio / 1.5 * 300, held between 6 and 300: 0.5 gives 100 and
    // 1.0 gives 200, while 0.001 would give 0.2 and is raised to 6, and 2.4 would give 480 and is
    // cut to 300. A missing ratio takes the floor too.
    const Case kCases[] = {
        {"no ratio", std::nullopt, 6},
        {"tiny ratio", 0.001, 6},
        {"half the line", 0.5, 100},
        {"on the line", 1.0, 200},
        {"1.5 fills the track", 1.5, 300},
        {"beyond 1.5", 2.4, 300},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(ReportTexts::fillWidth(c.ratio, track), c.fill);
    }
    // A ratio of exactly 1.0 ends at the reference mark.
    EXPECT_DOUBLE_EQ(ReportTexts::referenceMarkX(track), ReportTexts::fillWidth(1.0, track));
    // A row narrower than its labels has no track, and nothing spills out of it.
    EXPECT_EQ(ReportTexts::trackWidth(80), 0);
    // The floor of six gives way to the track: with no width to draw in, the fill is 0, not 6.
    EXPECT_EQ(ReportTexts::fillWidth(1.0, 0), 0);
}

TEST(ReportTexts, DomainRatioTextRoundsWhileItsSpokenLabelTruncates)
{
    struct Case { std::optional<double> ratio; std::optional<bool> reached; const char* text; const char* spoken; const char* role; };
    // The first two ratios part the two ways of cutting decimals: 0.853 gives 85% both ways, while
    // 0.859 is shown as 86% but spoken as 85%. The role follows the reached flag and not the
    // ratio, so the higher 0.859 is the one in the warning colour.
    const Case kCases[] = {
        {0.853, true, "85%", "85%", "ok"},
        {0.859, false, "86%", "85%", "warn"},
        {1.0, true, "100%", "100%", "ok"},
        // Read as shown: a spoken "0%" would be a measured zero.
        {std::nullopt, std::nullopt, "未测", "未测", "ink3"},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt, "未测", "未测", "ink3"},
    };
    for (const Case& c : kCases) {
        // The entry is made by hand, since a card would work out ratio and reached together and
        // could not give these pairs freely.
        const ReportTexts::DomainRow row =
            ReportTexts::domainRow(DomainProfileEntry{.domain = Domain::VIS, .ratio = c.ratio, .reached = c.reached});
        SCOPED_TRACE(c.text);
        EXPECT_EQ(row.code, "VIS");
        EXPECT_EQ(row.ratioText, c.text);
        EXPECT_EQ(row.accessibleName, "视觉搜索与注意广度 相对参考线 " + std::string(c.spoken));
        EXPECT_EQ(row.fillRole, c.role);
    }
}

// Rows come in the order of kAllDomains, one for each domain, so an empty session still shows the
// full profile.
TEST(ReportTexts, EveryDomainHasARowEvenWithoutSubjectsOrValues)
{
    const std::vector<ReportTexts::DomainRow> rows = ReportTexts::domainRows(card({}), registry());
    ASSERT_EQ(rows.size(), kAllDomains.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].domain, kAllDomains[i]);
        EXPECT_EQ(rows[i].ratioText, "未测");
    }
}

// Footnotes follow the order of the plugins passed in. A simplified subject is listed too, but
// says that no reference line is set instead of naming a source.
TEST(ReportTexts, FootnotesListEverySubjectWithItsLineSource)
{
    const std::vector<PluginPtr> plugins = catalogue();
    const std::vector<ReportTexts::FootnoteRow> rows = ReportTexts::footnoteRows(plugins);
    ASSERT_EQ(rows.size(), plugins.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].subjectId, plugins[i]->id());
        EXPECT_EQ(rows[i].why, plugins[i]->why());
        EXPECT_EQ(rows[i].sourceLabel, plugins[i]->simplified() ? "未设定参考线" : "公开训练参考（假设值）");
    }
}

TEST(ReportTexts, LegendGoesFromFailToGeniusWithTheWhiteLabelInInk)
{
    const std::vector<ReportTexts::LegendCell> cells = ReportTexts::legend();
    ASSERT_EQ(cells.size(), 5u);
    const char* labels[] = {"未达标", "达标", "良好", "优秀", "突出"};
    const char* badges[] = {"badge-grade-d", "badge-grade-c", "badge-grade-b", "badge-grade-a", "badge-grade-s"};
    // The fail cell has an empty colour, so its label keeps the default ink; the bar of a failed
    // row has its own near-white #F4F6F8, which would be hard to read as text.
    const char* colours[] = {"", "#2F7BFF", "#F08A24", "#7A45E0", "#E03636"};
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].label, labels[i]);
        EXPECT_EQ(cells[i].badge, badges[i]);
        EXPECT_EQ(cells[i].colorHex, colours[i]);
    }
}

// The titles are compared as one whole list, so a changed order, a missing action or an added one
// fails as surely as a changed word.
TEST(ReportTexts, KickerAndActionsInTheirOrder)
{
    EXPECT_EQ(ReportTexts::kicker(card({})), "本机成绩单 · C-261215-1234");
    std::vector<std::string> titles;
    for (ReportTexts::Action a : ReportTexts::kActions)
        titles.emplace_back(ReportTexts::actionTitle(a));
    EXPECT_EQ(titles, (std::vector<std::string>{"导出原始记录 JSON", "导出成绩单 CSV", "陪同者视图", "复测", "数据与删除"}));
}

} // namespace reporttexts_test
