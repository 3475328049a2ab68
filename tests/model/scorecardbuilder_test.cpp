/*
 * Scorecards are built from plugins and outcomes, then judged, profiled by domain, summed up in
 * sentences and written as CSV, with each stage compared to exact values. Small fake plugins give
 * control over direction, reference and source, while the later tests repeat the work on the real
 * catalogue. A card supplies rows and reference lines, but judging also needs a registry for the
 * plugin's side, so the two are passed together. Missing, valueless, unusable, zero and
 * not-a-number results are kept apart throughout, because each leaves a different trace in the
 * results.
 */
#include "scorecardbuilder.h"

#include "fakeplugin.h"
#include "gradeline.h"
#include "nonfinite.h"
#include "outcome.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <limits>

namespace scorecardbuilder_test {

using enum ScoreDirection;

// The brief and the reason are made from the id, so tests can predict them: A1's reason is "测 A1".
// The simplified flag decides the source of the line: a simplified subject gets L4, the others
// here L1.
SubjectMeta row(const char* id, Domain domain, const char* name, const char* unit, double reference,
                ScoreDirection direction, bool simplified = false)
{
    return SubjectMeta{.id = id, .domain = domain, .name = name, .unit = unit, .reference = reference,
                       .direction = direction, .brief = std::string("做 ") + id,
                       .why = std::string("测 ") + id, .simplified = simplified};
}

// A few catalogue rows, enough for every direction, both sources and a shared domain.
std::vector<PluginPtr> fakePlugins()
{
    // The order matters, because built rows, lines and footnotes follow it and tests index into
    // them: D1 is at 4 and G1 at 6. VIS and RT hold two subjects each, which the domain means
    // need.
    return {
        FakePlugin::make(row("A1", Domain::VIS, "舒尔特方格 1-25", "s", 32, lowerIsBetter)),
        FakePlugin::make(row("A2", Domain::VIS, "视觉搜索（干扰项）", "ms", 1350, lowerIsBetter)),
        FakePlugin::make(row("B1", Domain::RT, "选择反应时（四选一）", "ms", 430, lowerIsBetter)),
        FakePlugin::make(row("B2", Domain::RT, "简单反应时", "ms", 280, lowerIsBetter)),
        FakePlugin::make(row("D1", Domain::MULTI, "多目标追踪", "%", 75, higherIsBetter)),
        FakePlugin::make(row("E1", Domain::DEC, "Go/No-Go 抑制", "%", 15, lowerIsBetter)),
        FakePlugin::make(row("G1", Domain::PRED, "序列学习 / 预判", "%", 75, higherIsBetter, true)),
    };
}

TaskRegistry registryOf(const std::vector<PluginPtr>& plugins)
{
    TaskRegistry registry;
    for (const PluginPtr& p : plugins)
        registry.registerPlugin(p);
    return registry;
}

// The unit is deliberately one that no plugin uses, so a row that copied it from the outcome would
// be noticed. Validity is three rounds of three, which is usable; tests that need otherwise
// overwrite it.
SubjectOutcome outcome(const char* id, std::optional<double> raw, std::map<std::string, double> derived = {})
{
    return SubjectOutcome{.subjectId = id, .raw = raw, .unit = "outcome-unit", .display = "shown",
                          .detail = "detail", .validity = ValidityVerdict::fromCompletion(3, 3),
                          .note = std::string("备注 ") + id, .derived = std::move(derived)};
}

// The id and both times are fixed, so equality checks and the CSV file name do not depend on when
// the tests run. These dates are given directly as seconds since the 2001 reference, not as Unix
// time.
const CandidateRef kCandidate{"C-260105-4321", Date{789000000}};
const Date kNow{789000123.5};

// A scorecard as the builder makes it from the fake plugins and these raw values.
Scorecard cardWith(const std::map<std::string, std::optional<double>>& raws)
{
    // An id mapped to no value still gets an outcome, whereas an id left out of the map gets none.
    // The builder treats the two differently: only the second becomes a missing row.
    ScorecardBuilder::OutcomesById outcomes;
    for (const auto& [id, raw] : raws)
        outcomes[id] = outcome(id.c_str(), raw);
    return ScorecardBuilder::build(fakePlugins(), outcomes, kCandidate, kNow);
}

// The result refers into the card, so the card must outlive it. An unknown id throws, which fails
// the test at once instead of handing back a row that is not there.
const RawScoreRow& rowOf(const Scorecard& card, const std::string& id)
{
    for (const RawScoreRow& r : card.rows)
        if (r.subjectId == id)
            return r;
    throw std::runtime_error("no row " + id);
}

TEST(ScorecardBuild, WithoutOutcomesEverySubjectHasAMissingRowAndItsLine)
{
    const Scorecard card = ScorecardBuilder::build(fakePlugins(), {}, kCandidate, kNow);
    EXPECT_EQ(card.candidate, kCandidate);
    EXPECT_EQ(card.generatedAt, kNow);
    ASSERT_EQ(card.rows.size(), 7u);
    ASSERT_EQ(card.lines.size(), 7u);
    // A subject without an outcome counts as none of one round, not none of zero, and carries the
    // reason "missing".
    const ValidityVerdict missing{.usable = false, .reasons = {"missing"}, .validRounds = 0, .totalRounds = 1};
    for (size_t i = 0; i < card.rows.size(); ++i) {
        const RawScoreRow& r = card.rows[i];
        const ReferenceLine& l = card.lines[i];
        SCOPED_TRACE(r.subjectId);
        EXPECT_EQ(l.subjectId, r.subjectId);
        EXPECT_FALSE(r.raw);
        EXPECT_FALSE(r.variance);
        EXPECT_TRUE(r.rounds.empty());
        EXPECT_EQ(r.validity, missing);
        EXPECT_EQ(r.note, "未测");
        EXPECT_EQ(l.unit, r.unit);
        EXPECT_TRUE(l.isHypothesis);
        // G1 is the only simplified fake, hence the only line with source L4.
        EXPECT_EQ(l.source, r.subjectId == "G1" ? LineSource::L4 : LineSource::L1);
    }
    // One row and its line are compared whole, so that a field the loop does not look at is pinned
    // too.
    EXPECT_EQ(card.rows[4], (RawScoreRow{.subjectId = "D1", .domain = Domain::MULTI, .name = "多目标追踪",
                                         .raw = std::nullopt, .unit = "%", .rounds = {},
                                         .variance = std::nullopt, .validity = missing, .note = "未测"}));
    EXPECT_EQ(card.lines[4], (ReferenceLine{.subjectId = "D1", .value = 75, .unit = "%",
                                            .source = LineSource::L1, .isHypothesis = true}));
}

TEST(ScorecardBuild, OutcomesGiveRawValidityNoteAndWobbleButThePluginsUnit)
{
    // Only the derived value "wobble" reaches the row, as its variance. A1 also has "best", which
    // leaves no mark, and B1 has only "improve", so its variance stays empty.
    ScorecardBuilder::OutcomesById outcomes{
        {"A1", outcome("A1", 21.4, {{"wobble", 3.2}, {"best", 20.0}})},
        {"B1", outcome("B1", 400.0, {{"improve", 12.2}})},
        {"D1", outcome("D1", std::nullopt)},
        {"Z9", outcome("Z9", 1.0)},  // no plugin: not part of the scorecard
    };
    // The helper gives every outcome full validity, so the interrupted case is set afterwards. The
    // verdict must arrive in the row as it is, not be worked out anew.
    outcomes["B1"].validity = ValidityVerdict{.usable = false, .reasons = {"interrupted"}, .validRounds = 1,
                                              .totalRounds = 3};
    const Scorecard card = ScorecardBuilder::build(fakePlugins(), outcomes, kCandidate, kNow);
    ASSERT_EQ(card.rows.size(), 7u);

    const RawScoreRow& a1 = rowOf(card, "A1");
    EXPECT_EQ(a1.raw, 21.4);
    EXPECT_EQ(a1.variance, 3.2);
    // The plugin's unit wins over the "outcome-unit" that the outcome carries.
    EXPECT_EQ(a1.unit, "s");
    EXPECT_EQ(a1.note, "备注 A1");
    EXPECT_EQ(a1.validity, ValidityVerdict::fromCompletion(3, 3));
    EXPECT_TRUE(a1.rounds.empty());

    const RawScoreRow& b1 = rowOf(card, "B1");
    EXPECT_EQ(b1.raw, 400.0);
    EXPECT_FALSE(b1.variance);
    EXPECT_EQ(b1.validity.reasons, std::vector<std::string>{"interrupted"});

    // An outcome without a value is still the subject's outcome, not a missing one.
    const RawScoreRow& d1 = rowOf(card, "D1");
    EXPECT_FALSE(d1.raw);
    EXPECT_EQ(d1.note, "备注 D1");
    EXPECT_TRUE(d1.validity.usable);

    EXPECT_EQ(rowOf(card, "A2").note, "未测");
}

TEST(ScorecardBuild, EvidenceFootnotesFollowThePluginOrder)
{
    const auto entries = ScorecardBuilder::subjectEntries(fakePlugins());
    ASSERT_EQ(entries.size(), 7u);
    // A footnote joins the subject's id, its reason and the source of its line, the same source
    // that the built card gives that line.
    EXPECT_EQ(entries[0], (EvidenceFootnote{"A1", "测 A1", LineSource::L1}));
    EXPECT_EQ(entries[6], (EvidenceFootnote{"G1", "测 G1", LineSource::L4}));
    EXPECT_TRUE(ScorecardBuilder::subjectEntries({}).empty());
}

TEST(ScorecardJudgement, JudgementAndRatioByDirection)
{
    const TaskRegistry registry = registryOf(fakePlugins());
    struct Case { const char* name; const char* id; std::optional<double> raw; std::optional<bool> reached; std::optional<double> ratio; };
    // A ratio above 1 is better in either direction: lower-is-better divides the line by the value
    // (430 / 400 = 1.075), higher-is-better the value by the line (60 / 75 = 0.8). Meeting the
    // line exactly counts as reached. A value of zero is judged by its direction but has no ratio,
    // even where the division would be possible.
    const Case kCases[] = {
        {"lower, on the line", "A1", 32.0, true, 1.0},
        {"lower, better", "B1", 400.0, true, 430.0 / 400.0},
        {"lower, worse", "B2", 300.0, false, 280.0 / 300.0},
        {"higher, worse", "D1", 60.0, false, 0.8},
        {"higher, on the line", "D1", 75.0, true, 1.0},
        {"higher, better", "G1", 90.0, true, 1.2},
        {"lower, zero", "E1", 0.0, true, std::nullopt},
        {"higher, zero", "D1", 0.0, false, std::nullopt},
        {"no value", "A2", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Scorecard card = cardWith({{c.id, c.raw}});
        const RawScoreRow& r = rowOf(card, c.id);
        EXPECT_EQ(ScorecardBuilder::judgement(r, card, registry), c.reached);
        const auto ratio = ScorecardBuilder::ratio(r, card, registry);
        // Presence is settled first, so that both optionals can be dereferenced below.
        ASSERT_EQ(ratio.has_value(), c.ratio.has_value());
        if (ratio) {
            EXPECT_DOUBLE_EQ(*ratio, *c.ratio);
        }
    }
}

TEST(ScorecardJudgement, NotANumberIsBelowTheLineWithANotANumberRatio)
{
    const TaskRegistry registry = registryOf(fakePlugins());
    // One subject of each direction is tried. Comparisons with NaN are false whichever way they
    // point, so neither may come out as reached. Unlike an absent value, NaN still gets a
    // judgement and a ratio.
    for (const char* id : {"B1", "D1"}) {
        SCOPED_TRACE(id);
        const Scorecard card = cardWith({{id, kNaN}});
        EXPECT_EQ(ScorecardBuilder::judgement(rowOf(card, id), card, registry), false);
        const auto ratio = ScorecardBuilder::ratio(rowOf(card, id), card, registry);
        ASSERT_TRUE(ratio);
        EXPECT_TRUE(std::isnan(*ratio));
    }
}

TEST(ScorecardJudgement, NoJudgementWithoutALineOrAPlugin)
{
    const TaskRegistry registry = registryOf(fakePlugins());
    Scorecard card = cardWith({{"B1", 400.0}});
    const RawScoreRow b1 = rowOf(card, "B1");

    const TaskRegistry empty;
    // These optionals are tested for presence, so the expectation means that there is no judgement
    // at all; a judgement of "below" would fail it. The line alone is not enough without the
    // plugin.
    EXPECT_FALSE(ScorecardBuilder::judgement(b1, card, empty));
    EXPECT_FALSE(ScorecardBuilder::ratio(b1, card, empty));

    // The reverse case: the plugin is registered, but the card has lost the subject's line. The
    // plugin's own reference does not step in for it.
    std::erase_if(card.lines, [](const ReferenceLine& l) { return l.subjectId == "B1"; });
    EXPECT_FALSE(ScorecardBuilder::judgement(b1, card, registry));
    EXPECT_FALSE(ScorecardBuilder::ratio(b1, card, registry));
}

TEST(ScorecardJudgement, TheFirstLineOfTheSubjectCounts)
{
    const TaskRegistry registry = registryOf(fakePlugins());
    Scorecard card = cardWith({{"B1", 400.0}});
    // The card now holds two lines for B1, 350 in front of the built 430. A value of 400 reaches
    // the second but not the first, so the judgement shows which one was used.
    card.lines.insert(card.lines.begin(), ReferenceLine{.subjectId = "B1", .value = 350, .unit = "ms",
                                                        .source = LineSource::L1, .isHypothesis = true});
    EXPECT_EQ(ScorecardBuilder::judgement(rowOf(card, "B1"), card, registry), false);
}

TEST(ScorecardDomainProfile, FourteenDomainsWithMeanRatioAndAllReached)
{
    const TaskRegistry registry = registryOf(fakePlugins());
    // The values give each domain a different mix: reached, partly reached, zero, not a number,
    // and nothing measured.
    const Scorecard card = cardWith({{"A1", 32.0}, {"B1", 400.0}, {"B2", 350.0}, {"D1", 0.0}, {"E1", kNaN}});
    const auto profile = ScorecardBuilder::domainProfile(card, registry);
    ASSERT_EQ(profile.size(), kAllDomains.size());
    for (size_t i = 0; i < profile.size(); ++i)
        EXPECT_EQ(profile[i].domain, kAllDomains[i]);

    // The enum value serves as the index, which works only while the profile keeps the enum's own
    // order.
    auto entry = [&](Domain d) { return profile[static_cast<size_t>(d)]; };
    // VIS: A1 on its line, A2 unmeasured and so left out of both.
    EXPECT_EQ(entry(Domain::VIS).reached, true);
    EXPECT_DOUBLE_EQ(*entry(Domain::VIS).ratio, 1.0);
    // RT: B1 reached, B2 below.
    EXPECT_EQ(entry(Domain::RT).reached, false);
    // The mean is taken over the ratios, (1.075 + 0.8) / 2 = 0.9375. One subject below its line is
    // enough to make the domain not reached, whatever the mean.
    EXPECT_DOUBLE_EQ(*entry(Domain::RT).ratio, (430.0 / 400.0 + 280.0 / 350.0) / 2);
    // MULTI: a raw value of 0 is judged but has no ratio.
    EXPECT_EQ(entry(Domain::MULTI).reached, false);
    EXPECT_FALSE(entry(Domain::MULTI).ratio);
    // DEC: not a number spreads to the domain's mean.
    EXPECT_EQ(entry(Domain::DEC).reached, false);
    EXPECT_TRUE(std::isnan(*entry(Domain::DEC).ratio));
    // PRED: G1 without an outcome; LEARN and END have no subject at all.
    for (Domain d : {Domain::PRED, Domain::LEARN, Domain::END}) {
        SCOPED_TRACE(std::string(domainCode(d)));
        // With nothing judged, the domain keeps its place in the profile but both results are
        // empty, not false or zero.
        EXPECT_EQ(entry(d), (DomainProfileEntry{.domain = d, .ratio = std::nullopt, .reached = std::nullopt}));
    }
}

TEST(ScorecardSummary, SentencesListReachedAndBelowInRowOrder)
{
    const TaskRegistry registry = registryOf(fakePlugins());
    struct Case { const char* name; std::map<std::string, std::optional<double>> raws; const char* summary; };
    // The total counts all seven rows, measured or not, so the two other counts need not add up to
    // it. A list with no members drops its whole sentence. In the last case A1 (21.4 against 32)
    // and B2 (200 against 280) reach their lines, B1 (500 against 430) does not, and E1's NaN
    // counts as below.
    const Case kCases[] = {
        {"none judged", {{"A2", std::nullopt}},
         "本次共 7 项指标，其中 0 项达到参考线、0 项低于参考线。 以上为本次实测的能力域对照。"},
        {"reached only", {{"G1", 80.0}, {"A1", 20.0}},
         "本次共 7 项指标，其中 2 项达到参考线、0 项低于参考线。 达到参考线：A1、G1。 以上为本次实测的能力域对照。"},
        {"below only", {{"D1", 10.0}},
         "本次共 7 项指标，其中 0 项达到参考线、1 项低于参考线。 低于参考线：D1。 以上为本次实测的能力域对照。"},
        {"both", {{"A1", 21.4}, {"B2", 200.0}, {"B1", 500.0}, {"E1", kNaN}},
         "本次共 7 项指标，其中 2 项达到参考线、2 项低于参考线。 达到参考线：A1、B2。 低于参考线：B1、E1。"
         " 以上为本次实测的能力域对照。"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Verdict verdict = ScorecardBuilder::summaryLines(cardWith(c.raws), registry);
        EXPECT_EQ(verdict.summary, c.summary);
        // The statement is the same for every card, whatever was measured.
        EXPECT_EQ(verdict.honestyStatement,
                  "本机实测原始值；参考线是假设值，不是职业选手常模；常模尚未建立（n=0），"
                  "不提供分位、排名或与他人比较；本报告不裁定生涯，也不是医学或心理诊断。");
    }
    // The verdict also carries the ids as lists, in the order in which the sentences name them.
    const Verdict both = ScorecardBuilder::summaryLines(cardWith(kCases[3].raws), registry);
    EXPECT_EQ(both.reached, (std::vector<std::string>{"A1", "B2"}));
    EXPECT_EQ(both.below, (std::vector<std::string>{"B1", "E1"}));
}

TEST(ScorecardCsv, EmptyScorecardIsTheHeaderLineAlone)
{
    const Scorecard card = ScorecardBuilder::build({}, {}, kCandidate, kNow);
    // The header is written even when there are no rows, and it ends with a newline.
    EXPECT_EQ(ScorecardBuilder::csv(card, TaskRegistry{}),
              "编号,科目,域,实测原始值,单位,参考线（假设值）,判定,达标线来源\n");
    // The file name depends on the candidate's id alone, not on the time the card was made.
    EXPECT_EQ(ScorecardBuilder::csvFileName(card), "选拔成绩单-C-260105-4321.csv");
}

// The transcript a candidate's family opens in a spreadsheet, byte for byte.
TEST(ScorecardCsv, KnownScorecardMatchesTheFixtureByteForByte)
{
    const TaskRegistry registry = registryOf(fakePlugins());
    // The card mixes both directions with a NaN, a subject left unmeasured (A2) and a value with
    // two decimals, so that one fixture covers many forms of a row.
    Scorecard card = cardWith({{"A1", 21.4}, {"B1", 400.0}, {"B2", 300.04}, {"D1", 60.0}, {"E1", kNaN},
                               {"G1", 80.0}});
    // A subject the registry does not know and that has no line of its own.
    card.rows.push_back(RawScoreRow{.subjectId = "X9", .domain = Domain::BI, .name = "未登记科目",
                                    .raw = 5.0, .unit = "ms", .rounds = {}, .variance = std::nullopt,
                                    .validity = {}, .note = ""});
    // The directory macro must expand to a string literal, since it is joined to the file name at
    // compile time.
    QFile fixture(QStringLiteral(PINEWICK_MODEL_FIXTURES "/transcript.csv"));
    // The file is opened without text mode, so line endings are not translated and the comparison
    // covers the actual bytes.
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray expected = fixture.readAll();
    EXPECT_EQ(ScorecardBuilder::csv(card, registry), expected.toStdString());
}

TEST(ScorecardCsv, NamesAreQuotedButNotEscaped)
{
    const TaskRegistry registry = registryOf(fakePlugins());
    Scorecard card = cardWith({});
    // Only A1's row is kept, so everything after the header's newline is a single data line.
    card.rows.resize(1);
    card.rows[0].name = "名,\"引\"";
    const std::string text = ScorecardBuilder::csv(card, registry);
    // The name is wrapped in quotes and its inner quotes pass through undoubled. The unmeasured
    // value is written as a dash and its judgement as "未测".
    EXPECT_EQ(text.substr(text.find('\n') + 1), "A1,\"名,\"引\"\",VIS,—,s,32,未测,\"公开训练参考（假设值）\"\n");
}

// The eighteen catalogue subjects in running order, and a registry holding them.
struct Catalogue {
    // Judging looks subjects up in the registry, while building takes the list; both hold the same
    // plugins.
    TaskRegistry registry;
    std::vector<PluginPtr> plugins;

    Catalogue()
    {
        for (const PluginPtr& p : SubjectCatalog::plugins())
            registry.registerPlugin(p);
        // Sorting reads from the registry, so it has to come after every plugin is registered. The
        // sorted list then sets the order of rows, lines and footnotes.
        plugins = pluginsSortedById(registry);
    }
    Scorecard card(const std::map<std::string, std::optional<double>>& raws) const
    {
        ScorecardBuilder::OutcomesById outcomes;
        for (const auto& [id, raw] : raws)
            outcomes[id] = outcome(id.c_str(), raw);
        return ScorecardBuilder::build(plugins, outcomes, kCandidate, kNow);
    }
    // The subject's outcome from a recording, scored by its own rule as its screen hands it on.
    SubjectOutcome scored(const std::string& id, const TrialData& recording) const
    {
        // The id must be registered, because the lookup is dereferenced at once. A plugin of
        // another kind makes the reference cast throw std::bad_cast.
        const auto& plugin = dynamic_cast<const MetaBackedPlugin&>(*registry.plugin(id));
        // The subject's own rule computes the result from the recording, and the conversion adds
        // the subject's metadata. Validity therefore comes from the real rule here, not from the
        // fixed three of three used by the helper.
        return outcomeFrom(plugin.meta(), plugin.spec().compute(recording));
    }
};

TEST(ScorecardCatalogue, WithoutOutcomesEighteenMissingRowsAndFiveUnsetLines)
{
    const Catalogue catalogue;
    const Scorecard card = catalogue.card({});
    // Both sizes are asserted first because the loop indexes rows and lines with one fixed count.
    ASSERT_EQ(card.rows.size(), 18u);
    ASSERT_EQ(card.lines.size(), 18u);
    std::vector<std::string> unset;
    for (size_t i = 0; i < 18; ++i) {
        SCOPED_TRACE(card.rows[i].subjectId);
        EXPECT_EQ(card.rows[i].validity.reasons, std::vector<std::string>{"missing"});
        EXPECT_EQ(card.rows[i].note, "未测");
        // The line on the card is the second cut of the subject's grade line, so the two
        // catalogues must agree. Every subject needs a grade line, since the lookup is
        // dereferenced unchecked.
        EXPECT_EQ(card.lines[i].value, GradeLineCatalog::line(card.rows[i].subjectId)->cuts[1]);
        if (card.lines[i].source == LineSource::L4)
            unset.push_back(card.lines[i].subjectId);
    }
    // The unset lines still carry a value; only their source marks them as not established.
    EXPECT_EQ(unset, (std::vector<std::string>{"G1", "J1", "L1", "M1", "N1"}));
    EXPECT_EQ(card.rows.back().subjectId, "N1");

    const auto entries = ScorecardBuilder::subjectEntries(catalogue.plugins);
    ASSERT_EQ(entries.size(), 18u);
    // Footnotes and card are built by separate calls, so their order and sources are compared
    // entry by entry.
    for (size_t i = 0; i < 18; ++i) {
        EXPECT_EQ(entries[i].subjectId, card.rows[i].subjectId);
        EXPECT_EQ(entries[i].lineSource, card.lines[i].source);
        EXPECT_EQ(entries[i].why, catalogue.plugins[i]->why());
    }
}

TEST(ScorecardCatalogue, SummaryOfTheEighteenSubjects)
{
    const Catalogue catalogue;
    EXPECT_EQ(ScorecardBuilder::summaryLines(catalogue.card({}), catalogue.registry).summary,
              "本次共 18 项指标，其中 0 项达到参考线、0 项低于参考线。 以上为本次实测的能力域对照。");
    // Fifteen subjects stay unmeasured and appear in neither list, yet the total remains 18.
    EXPECT_EQ(ScorecardBuilder::summaryLines(catalogue.card({{"A1", 21.4}, {"B2", 250.0}, {"C1", 31.0}}),
                                             catalogue.registry)
                  .summary,
              "本次共 18 项指标，其中 2 项达到参考线、1 项低于参考线。 达到参考线：A1、B2。 低于参考线：C1。"
              " 以上为本次实测的能力域对照。");
}

TEST(ScorecardCatalogue, DomainProfileOverTheCatalogue)
{
    const Catalogue catalogue;
    const auto profile =
        ScorecardBuilder::domainProfile(catalogue.card({{"B1", 400.0}, {"B2", 350.0}}), catalogue.registry);
    const DomainProfileEntry& rt = profile[static_cast<size_t>(Domain::RT)];
    EXPECT_EQ(rt.reached, false);
    // B1 and B2 have the same lines as in the fakes, so the mean is again 0.9375.
    EXPECT_DOUBLE_EQ(*rt.ratio, (430.0 / 400.0 + 280.0 / 350.0) / 2);
    for (Domain d : {Domain::LEARN, Domain::END})
        EXPECT_EQ(profile[static_cast<size_t>(d)], (DomainProfileEntry{.domain = d, .ratio = std::nullopt, .reached = std::nullopt}));
}

// The transcript of a partly measured assessment, as saved to the Documents folder.
TEST(ScorecardCatalogue, TranscriptMatchesTheFixtureByteForByte)
{
    const Catalogue catalogue;
    // The values include one NaN, one zero, a long fraction and subjects whose lines are unset
    // (G1, J1, M1, N1). The subjects not named here still have rows.
    const Scorecard card = catalogue.card({{"A1", 21.4}, {"B1", 372.25}, {"C2", 20.0}, {"D1", 58.33333},
                                           {"E1", 12.5}, {"G1", 62.5}, {"J1", 41.0}, {"M1", kNaN},
                                           {"N1", 0.0}});
    QFile fixture(QStringLiteral(PINEWICK_MODEL_FIXTURES "/transcript-catalogue.csv"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    EXPECT_EQ(ScorecardBuilder::csv(card, catalogue.registry), fixture.readAll().toStdString());
}

TEST(ScorecardCatalogue, ARegistryTheCatalogueFilledJudgesAsTheCatalogue)
{
    // This registry is filled by the catalogue's own call, the other one plugin by plugin. The
    // card comes from the second and is judged with both, which must make no difference: 60
    // against D1's 75 is below the line with a ratio of 0.8, and the CSV texts are equal.
    TaskRegistry registered;
    SubjectCatalog::registerAll(registered);
    const Catalogue catalogue;
    const Scorecard card = catalogue.card({{"D1", 60.0}});
    const RawScoreRow& d1 = rowOf(card, "D1");
    EXPECT_EQ(ScorecardBuilder::judgement(d1, card, registered), false);
    EXPECT_DOUBLE_EQ(*ScorecardBuilder::ratio(d1, card, registered), 0.8);
    EXPECT_EQ(ScorecardBuilder::csv(card, registered), ScorecardBuilder::csv(card, catalogue.registry));
}

// Recordings with a value but too few valid units: M1 with 17 of its 20 cues answered, A1 with two
// of its three rounds.
const TrialData kM1SeventeenOfTwenty{
    .roundRTs = {std::vector<double>(9, 480.0), std::vector<double>(8, 520.0)}, .correct = 17, .totalTrials = 20};
// Two of three rounds is about 0.67 and 17 of 20 is 0.85, both short of the nine in ten that the
// completion rule accepts.
const TrialData kA1TwoRounds{.roundTimes = {20.0, 22.0}};

// A subject that ended with too few valid units keeps its value in the transcript, but reaches no
// line and falls below none: no judgement, no ratio, no part in its domain or the summary.
TEST(ScorecardCatalogue, AnUnusableRowKeepsItsValueButIsJudgedNowhere)
{
    const Catalogue catalogue;
    // The recording is held by reference, which is sound because both recordings are constants
    // that outlive the table.
    struct Case { const char* name; const char* id; const TrialData& recording; double raw; Domain domain; const char* csvLine; };
    const Case kCases[] = {
        // 480 ms is slower than M1's line, 21.0 s faster than A1's: neither way counts.
        {"M1 17 of 20 cues", "M1", kM1SeventeenOfTwenty, 480.0, Domain::AUD,
         "M1,\"左右声道二择一\",AUD,480.0,ms,420,未测,\"未设定参考线\""},
        {"A1 two rounds of three", "A1", kA1TwoRounds, 21.0, Domain::VIS,
         "A1,\"舒尔特方格 1-25\",VIS,21.0,s,32,未测,\"公开训练参考（假设值）\""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const SubjectOutcome scored = catalogue.scored(c.id, c.recording);
        // M1's expected 480.0 is the median: with nine times of 480 and eight of 520, the ninth of
        // the 17 in order is 480, while their mean would be about 498.8. A1's 21.0 lies midway
        // between 20 and 22.
        ASSERT_EQ(scored.raw, c.raw);
        // The test means something only if the rule itself finds the recording unusable, so this
        // is asserted before a card is built.
        ASSERT_FALSE(scored.validity.usable);
        ScorecardBuilder::OutcomesById outcomes{{c.id, scored}};
        const Scorecard card = ScorecardBuilder::build(catalogue.plugins, outcomes, kCandidate, kNow);
        const RawScoreRow& r = rowOf(card, c.id);
        EXPECT_EQ(r.raw, c.raw);
        EXPECT_EQ(r.validity, scored.validity);

        // Comparing with an empty optional separates "not judged" from "judged below", which would
        // hold false.
        EXPECT_EQ(ScorecardBuilder::judgement(r, card, catalogue.registry), std::nullopt);
        EXPECT_EQ(ScorecardBuilder::ratio(r, card, catalogue.registry), std::nullopt);
        // The measured subject is the only one with a value on this card, so its domain must look
        // as if nothing had been measured.
        EXPECT_EQ(ScorecardBuilder::domainProfile(card, catalogue.registry)[static_cast<size_t>(c.domain)],
                  (DomainProfileEntry{.domain = c.domain, .ratio = std::nullopt, .reached = std::nullopt}));
        const Verdict verdict = ScorecardBuilder::summaryLines(card, catalogue.registry);
        EXPECT_EQ(verdict.summary, "本次共 18 项指标，其中 0 项达到参考线、0 项低于参考线。 以上为本次实测的能力域对照。");
        EXPECT_TRUE(verdict.reached.empty());
        EXPECT_TRUE(verdict.below.empty());
        // The newlines on both sides make the match cover a complete line, so extra text before or
        // after it would not pass. The value is printed, but the judgement column reads "未测".
        EXPECT_NE(ScorecardBuilder::csv(card, catalogue.registry).find("\n" + std::string(c.csvLine) + "\n"),
                  std::string::npos);
    }
}

// Beside usable rows of their own domains, the unusable ones change nothing: VIS is A2's alone,
// and the summary lists only the usable rows while its total counts every row.
TEST(ScorecardCatalogue, UnusableRowsBesideUsableOnesLeaveTheDomainAndSummaryToThem)
{
    const Catalogue catalogue;
    // A1 and M1 are scored from the short recordings and so are unusable; A2 and B2 take the
    // helper's full validity. A1 shares its domain with A2, whereas AUD has only M1's value.
    ScorecardBuilder::OutcomesById outcomes{
        {"A1", catalogue.scored("A1", kA1TwoRounds)},
        {"M1", catalogue.scored("M1", kM1SeventeenOfTwenty)},
        {"A2", outcome("A2", 1000.0)},
        {"B2", outcome("B2", 300.0)},
    };
    const Scorecard card = ScorecardBuilder::build(catalogue.plugins, outcomes, kCandidate, kNow);
    const auto profile = ScorecardBuilder::domainProfile(card, catalogue.registry);
    const DomainProfileEntry& vis = profile[static_cast<size_t>(Domain::VIS)];
    EXPECT_EQ(vis.reached, true);
    ASSERT_TRUE(vis.ratio);
    // A2 alone gives 1.35. Had A1's 32 / 21, about 1.52, been included, the mean would be near
    // 1.44.
    EXPECT_DOUBLE_EQ(*vis.ratio, 1350.0 / 1000.0);
    EXPECT_EQ(profile[static_cast<size_t>(Domain::AUD)],
              (DomainProfileEntry{.domain = Domain::AUD, .ratio = std::nullopt, .reached = std::nullopt}));
    // A1 would have been listed as reached and M1 as below if value alone decided. B2 is below
    // because 300 is slower than its line of 280.
    EXPECT_EQ(ScorecardBuilder::summaryLines(card, catalogue.registry).summary,
              "本次共 18 项指标，其中 1 项达到参考线、1 项低于参考线。 达到参考线：A2。 低于参考线：B2。"
              " 以上为本次实测的能力域对照。");
}

} // namespace scorecardbuilder_test
