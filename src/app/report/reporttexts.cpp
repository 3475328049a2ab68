/*
 * Turns a scorecard into the finished texts, palette roles and bar sizes that the report page
 * draws. ScorecardBuilder decides what counts, what is reached and which band applies; the
 * functions here only word those decisions. Row functions build one entry, and their plural forms
 * run them over the scorecard's rows or the domain profile, keeping the order. Nothing is stored
 * between calls, so each result depends on the arguments alone.
 */
#include "report/reporttexts.h"

#include "format.h"
#include "scorecardbuilder.h"

#include <algorithm>
#include <cmath>

namespace ReportTexts {

namespace {

// Returns a pointer into card.lines, valid only while the card lives and its lines stay unchanged.
// The first line with the id wins; null means the subject has no line.
const ReferenceLine* lineOf(const std::string& subjectId, const Scorecard& card)
{
    for (const ReferenceLine& line : card.lines)
        if (line.subjectId == subjectId)
            return &line;
    return nullptr;
}

// "#" and the band's colour. Built by appending: g++ 12 warns (-Wrestrict, wrongly) on
// "#" + a temporary text.
std::string hexOf(GradeBand band)
{
    std::string hex = "#";
    hex += gradeBandHex(band);
    return hex;
}

} // namespace

std::string kicker(const Scorecard& card)
{
    return "本机成绩单 · " + card.candidate.id;
}

std::vector<LegendCell> legend()
{
    std::vector<LegendCell> cells;
    for (GradeBand band : kAllGradeBands)
        cells.push_back(LegendCell{
            .band = band,
            .badge = std::string(gradeBandBadgeAsset(band)),
            .label = std::string(gradeBandLabel(band)),
            .colorHex = band == GradeBand::fail ? std::string() : hexOf(band),
        });
    return cells;
}

SubjectRow subjectRow(const RawScoreRow& row, const Scorecard& card, const TaskRegistry& registry)
{
    SubjectRow out;
    out.subjectId = row.subjectId;
    out.name = row.name;
    out.gradedRaw = ScorecardBuilder::judgedRaw(row);
    const std::optional<bool> reached = ScorecardBuilder::judgement(row, card, registry);
    // Three states: an empty optional is undecided, and only a present one is read for its value.
    // The role below must branch the same way, so that text and colour agree.
    out.judgement = reached ? (*reached ? "达成" : "未达成") : "未测";
    out.judgementRole = reached ? (*reached ? "ok" : "warn") : "ink3";
    // A value that is not a number is no measurement to show ("nan ms").
    const bool measured = row.raw && std::isfinite(*row.raw);
    out.measured = "实测 " + (measured ? formatReal("%.1f", *row.raw) + " " + row.unit : std::string("—"));
    const ReferenceLine* line = lineOf(row.subjectId, card);
    // No decimals here, unlike the measured value: a line of 300 with unit ms reads "参考线 300 ms",
    // while a raw value of 250 reads "实测 250.0 ms".
    out.reference = "参考线 " + (line ? formatReal("%.0f", line->value) + " " + line->unit : std::string("—"));
    out.note = std::string(domainCode(row.domain)) + " · " + row.note;
    // A skipped subject's own note ("未测 / 未记全，不计入综合评定") says it already.
    if (!ScorecardBuilder::counted(row) && row.note.find("不计入综合评定") == std::string::npos)
        out.notCounted = ScorecardBuilder::kNotCounted;
    out.barBand = ScorecardBuilder::band(row);
    if (out.barBand)
        out.barHex = hexOf(*out.barBand);
    return out;
}

std::vector<SubjectRow> subjectRows(const Scorecard& card, const TaskRegistry& registry)
{
    std::vector<SubjectRow> rows;
    rows.reserve(card.rows.size());
    for (const RawScoreRow& row : card.rows)
        rows.push_back(subjectRow(row, card, registry));
    return rows;
}

DomainRow domainRow(const DomainProfileEntry& entry)
{
    DomainRow out;
    out.domain = entry.domain;
    out.code = std::string(domainCode(entry.domain));
    // Copied even when it is not finite; the texts below then say "未测", and fillWidth takes such a
    // ratio as 0.
    out.ratio = entry.ratio;
    out.fillRole = entry.reached ? (*entry.reached ? "ok" : "warn") : "ink3";
    const bool known = entry.ratio && std::isfinite(*entry.ratio);
    // This text rounds while the spoken one cuts: a ratio of 0.856 shows "86%" and is read as 85%.
    out.ratioText = known ? formatReal("%.0f%%", *entry.ratio * 100) : "未测";
    // The spoken percentage is cut to its integer part, not rounded; + 0.0 keeps "-0" away. A row
    // without a ratio is read as it shows: a spoken 0% would be a measured zero.
    out.accessibleName = std::string(domainTitle(entry.domain)) + " 相对参考线 " +
                         (known ? formatReal("%.0f", std::trunc(*entry.ratio * 100) + 0.0) + "%" : out.ratioText);
    return out;
}

std::vector<DomainRow> domainRows(const Scorecard& card, const TaskRegistry& registry)
{
    std::vector<DomainRow> rows;
    for (const DomainProfileEntry& entry : ScorecardBuilder::domainProfile(card, registry))
        rows.push_back(domainRow(entry));
    return rows;
}

double trackWidth(double rowWidth)
{
    // A row 408 wide leaves a track of 300; a row narrower than 108 gives 0 instead of a negative
    // width.
    return std::max(0.0, rowWidth - 108);
}

double fillWidth(std::optional<double> ratio, double track)
{
    const double r = ratio && std::isfinite(*ratio) ? *ratio : 0;
    // On a track of 300, ratio 0.85 fills 170, ratio 2 would fill 400 and is cut to 300, and no
    // ratio gives 6. The cut to the track comes last, so a track of 4 gets a fill of 4, not 6.
    return std::min(std::max(r / 1.5 * track, 6.0), track);
}

double referenceMarkX(double track)
{
    // Ratio 1.0 over the full scale of 1.5 is two thirds: 200 on a track of 300. It must change
    // together with the 1.5 in fillWidth.
    return 2 * track / 3;
}

std::vector<FootnoteRow> footnoteRows(const std::vector<PluginPtr>& plugins)
{
    std::vector<FootnoteRow> rows;
    for (const EvidenceFootnote& note : ScorecardBuilder::subjectEntries(plugins))
        rows.push_back(FootnoteRow{
            .subjectId = note.subjectId,
            .sourceLabel = std::string(lineSourceLabel(note.lineSource)),
            .why = note.why,
        });
    return rows;
}

std::string_view actionTitle(Action action)
{
    // The titles are literals, so the returned views stay valid. Without a default label a
    // compiler can warn when a new action has no title.
    switch (action) {
    case Action::exportJSON:
        return "导出原始记录 JSON";
    case Action::exportCSV:
        return "导出成绩单 CSV";
    case Action::guardian:
        return "陪同者视图";
    case Action::retest:
        return "复测";
    case Action::privacy:
        return "数据与删除";
    }
    return {};
}

} // namespace ReportTexts
