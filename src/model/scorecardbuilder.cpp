/*
 * Assembles a scorecard from the plugins and the stored outcomes, then derives from it the
 * judgements, ratios, bands, domain profile, verdict text and CSV. build() comes first: it copies
 * what it needs from plugins and outcomes into rows and reference lines, joined by subject id. The
 * later functions take that card and look up the score direction in the registry, since the card
 * does not carry it. judgement(), ratio() and band() read a row's value through judgedRaw(), so an
 * unusable row drops out of them and of the profile and verdict built on them. No state is kept
 * between calls.
 */
#include "scorecardbuilder.h"

#include "format.h"

namespace ScorecardBuilder {

namespace {

// A simplified plugin gives L4 and any other gives L1; these are the only two sources assigned
// here.
LineSource sourceOf(const TaskPlugin& plugin)
{
    return plugin.simplified() ? LineSource::L4 : LineSource::L1;
}

// The result points into card.lines, so it holds only while that vector is alive and unchanged.
// With a repeated subject id the first line wins.
const ReferenceLine* lineFor(const RawScoreRow& row, const Scorecard& card)
{
    for (const ReferenceLine& line : card.lines)
        if (line.subjectId == row.subjectId)
            return &line;
    return nullptr;
}

struct LineAndDirection {
    double value;
    ScoreDirection direction;
};

// The row's reference line with the direction of its subject; nothing when either is missing.
std::optional<LineAndDirection> lineAndDirection(const RawScoreRow& row, const Scorecard& card,
                                                 const TaskRegistry& registry)
{
    const ReferenceLine* line = lineFor(row, card);
    if (!line)
        return std::nullopt;
    // The card stores no direction, so a subject that is not registered gets no judgement or ratio
    // even though its line is on the card and still appears in the CSV.
    const PluginPtr plugin = registry.plugin(row.subjectId);
    if (!plugin)
        return std::nullopt;
    return LineAndDirection{line->value, plugin->direction()};
}

} // namespace

// Each plugin pointer is dereferenced unchecked, so the list must hold no null. Ids should be
// unique, because rows and lines are matched by id afterwards.
Scorecard build(const std::vector<PluginPtr>& plugins, const OutcomesById& outcomes,
                const CandidateRef& candidate, Date now)
{
    Scorecard card{.candidate = candidate, .rows = {}, .lines = {}, .generatedAt = now};
    card.rows.reserve(plugins.size());
    card.lines.reserve(plugins.size());
    for (const PluginPtr& plugin : plugins) {
        const std::string id = plugin->id();
        const auto found = outcomes.find(id);
        // Points into the caller's map, which stays untouched during the loop.
        const SubjectOutcome* outcome = found == outcomes.end() ? nullptr : &found->second;

        // The defaults describe a subject without an outcome. With usable false, judgedRaw()
        // withholds a value, so the row enters neither the judgements nor the domain averages.
        RawScoreRow row{
            .subjectId = id,
            .domain = plugin->domain(),
            .name = plugin->name(),
            .raw = std::nullopt,
            .unit = plugin->unit(),
            .rounds = {},
            .variance = std::nullopt,
            .validity = ValidityVerdict{.usable = false, .reasons = {"missing"}, .validRounds = 0,
                                        .totalRounds = 1},
            .note = "未测",
        };
        if (outcome) {
            // The raw value is copied even when the validity is unusable; withholding it is left
            // to judgedRaw(), so the CSV can still show it.
            row.raw = outcome->raw;
            // An outcome without this key leaves the variance empty, which is distinct from a
            // measured variance of 0.
            if (const auto wobble = outcome->derived.find("wobble"); wobble != outcome->derived.end())
                row.variance = wobble->second;
            row.validity = outcome->validity;
            row.note = outcome->note;
        }
        // The row is moved away here; the reference line below uses id, of which the row only held
        // a copy.
        card.rows.push_back(std::move(row));

        card.lines.push_back(ReferenceLine{
            .subjectId = id,
            .value = plugin->reference(),
            .unit = plugin->unit(),
            .source = sourceOf(*plugin),
            .isHypothesis = true,
        });
    }
    return card;
}

// Uses the same sourceOf() as build(), so a footnote and the card's line name the same source for
// the same plugin.
std::vector<EvidenceFootnote> subjectEntries(const std::vector<PluginPtr>& plugins)
{
    std::vector<EvidenceFootnote> entries;
    entries.reserve(plugins.size());
    for (const PluginPtr& plugin : plugins)
        entries.push_back(EvidenceFootnote{.subjectId = plugin->id(), .why = plugin->why(),
                                           .lineSource = sourceOf(*plugin)});
    return entries;
}

std::optional<double> judgedRaw(std::optional<double> raw, const ValidityVerdict& validity)
{
    return validity.usable ? raw : std::nullopt;
}

std::optional<double> judgedRaw(const RawScoreRow& row)
{
    return judgedRaw(row.raw, row.validity);
}

bool counted(const RawScoreRow& row)
{
    return row.validity.usable;
}

std::optional<bool> judgement(const RawScoreRow& row, const Scorecard& card, const TaskRegistry& registry)
{
    // Validity is settled before the line is looked up. After that a lower-is-better value of 250
    // against a line of 300 is reached, and so is exactly 300.
    const std::optional<double> raw = judgedRaw(row);
    if (!raw)
        return std::nullopt;
    const std::optional<LineAndDirection> line = lineAndDirection(row, card, registry);
    if (!line)
        return std::nullopt;
    // Both comparisons are false for not-a-number, which is judged below the line.
    return line->direction == ScoreDirection::lowerIsBetter ? *raw <= line->value : *raw >= line->value;
}

std::optional<double> ratio(const RawScoreRow& row, const Scorecard& card, const TaskRegistry& registry)
{
    const std::optional<double> raw = judgedRaw(row);
    // Zero is refused in both directions, although only lower-is-better divides by the raw value.
    if (!raw || *raw == 0)
        return std::nullopt;
    const std::optional<LineAndDirection> line = lineAndDirection(row, card, registry);
    if (!line)
        return std::nullopt;
    // The quotient is turned round by direction so that better is always larger: 90 against a line
    // of 80 gives 1.125 when higher is better, and 400 against a line of 500 gives 1.25 when lower
    // is better.
    return line->direction == ScoreDirection::higherIsBetter ? *raw / line->value : line->value / *raw;
}

std::optional<GradeBand> band(const RawScoreRow& row)
{
    // The grade line comes from the catalogue, not from card.lines, so a band needs neither the
    // card nor the registry.
    const GradeLine* line = GradeLineCatalog::line(row.subjectId);
    return line ? line->band(judgedRaw(row)) : std::nullopt;
}

// Ratios are averaged while judgements are combined with "and", so the two can point different
// ways: ratios of 1.2 and 0.9 average 1.05, yet the domain is not reached because one row missed
// its line. A row with a value of 0 takes part in the judgement but not in the average.
std::vector<DomainProfileEntry> domainProfile(const Scorecard& card, const TaskRegistry& registry)
{
    std::vector<DomainProfileEntry> entries;
    entries.reserve(kAllDomains.size());
    for (Domain domain : kAllDomains) {
        DomainProfileEntry entry{.domain = domain, .ratio = std::nullopt, .reached = std::nullopt};
        double ratioSum = 0;
        int ratioCount = 0;
        for (const RawScoreRow& row : card.rows) {
            if (row.domain != domain)
                continue;
            if (const auto r = ratio(row, card, registry)) {
                ratioSum += *r;
                ++ratioCount;
            }
            // The first judged row starts from true and so sets the result itself; a domain with
            // no judged row stays empty instead of reading as reached or failed.
            if (const auto j = judgement(row, card, registry))
                entry.reached = entry.reached.value_or(true) && *j;
        }
        if (ratioCount > 0)
            entry.ratio = ratioSum / ratioCount;
        entries.push_back(entry);
    }
    return entries;
}

Verdict summaryLines(const Scorecard& card, const TaskRegistry& registry)
{
    Verdict verdict;
    for (const RawScoreRow& row : card.rows) {
        // Rows without a judgement go into neither list, while the summary's total counts every
        // row. With 18 rows, 10 reached and 5 below, 3 remain unmentioned.
        if (const auto j = judgement(row, card, registry))
            (*j ? verdict.reached : verdict.below).push_back(row.subjectId);
    }
    std::string summary = "本次共 " + std::to_string(card.rows.size()) + " 项指标，其中 " +
                          std::to_string(verdict.reached.size()) + " 项达到参考线、" +
                          std::to_string(verdict.below.size()) + " 项低于参考线。";
    if (!verdict.reached.empty())
        summary += " 达到参考线：" + joined(verdict.reached, "、") + "。";
    if (!verdict.below.empty())
        summary += " 低于参考线：" + joined(verdict.below, "、") + "。";
    summary += " 以上为本次实测的能力域对照。";
    verdict.summary = std::move(summary);
    verdict.honestyStatement = kHonestyStatementText;
    return verdict;
}

std::string csv(const Scorecard& card, const TaskRegistry& registry)
{
    // Names and labels are quoted but never escaped; the catalogue's texts hold no double quote
    // and no comma, so every line keeps its eight fields.
    std::string out = "编号,科目,域,实测原始值,单位,参考线（假设值）,判定,达标线来源\n";
    for (const RawScoreRow& row : card.rows) {
        const ReferenceLine* line = lineFor(row, card);
        const auto j = judgement(row, card, registry);
        out += row.subjectId;
        out += ",\"" + row.name + "\"";
        out += ",";
        out += domainCode(row.domain);
        // Appended piece by piece: g++ 12 warns (-Wrestrict, wrongly) on "," + a temporary text.
        out += ",";
        // Shows the stored value, not the judged one, so a row can carry a number here and still
        // read "未测" in the judgement column.
        out += row.raw ? fixed(*row.raw, 1) : std::string("—");
        out += ",";
        out += row.unit;
        out += ",";
        // Only the text is rounded; the judgement compared the full values.
        out += line ? fixed(line->value, 0) : std::string("—");
        out += ",";
        out += j ? (*j ? "达成" : "未达成") : "未测";
        out += ",\"";
        // A row without a reference line falls back to the L4 label, which keeps the field filled.
        out += line ? lineSourceLabel(line->source) : lineSourceLabel(LineSource::L4);
        out += "\"\n";
    }
    return out;
}

// The name depends on the candidate id alone, so two cards of one candidate share it.
std::string csvFileName(const Scorecard& card)
{
    return "选拔成绩单-" + card.candidate.id + ".csv";
}

} // namespace ScorecardBuilder
