// What the report page shows of a scorecard: the subject rows with their judgement and colour bar,
// the domain bars with their geometry, the footnotes, the colour legend and the export names.
#pragma once

#include "gradeline.h"
#include "records.h"
#include "subject.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ReportTexts {

inline constexpr const char* kTitle = "分项成绩与能力域对照";
inline constexpr const char* kLead = "以下为本机实测原始值。每科按落点标出颜色和徽章。";
inline constexpr const char* kSubjectsTitle = "① 分项成绩单";
inline constexpr const char* kDomainsTitle = "② 能力域剖面（相对参考线，非相对他人）";
inline constexpr const char* kVerdictTitle = "③ 综合评定";
inline constexpr const char* kFootnotesTitle = "④ 依据脚注（测量内容 / 比赛场景对应 / 参考线来源）";
inline constexpr const char* kHonestyTitle = "⑤ 诚实声明";
inline constexpr const char* kHonesty =
    "本机实测原始值；参考线是假设值，不是职业选手常模；常模尚未建立（n=0），不提供分位、排名或与他人比较；"
    "本报告不裁定生涯，也不是医学或心理诊断。";

// "本机成绩单 · " and the scorecard's candidate id.
std::string kicker(const Scorecard& card);

// One cell of the colour legend, worst band first.
struct LegendCell {
    GradeBand band = GradeBand::fail;
    std::string badge;  // bundle image
    std::string label;  // "未达标" …
    // The label's colour: "#RRGGBB", or empty for the palette's ink (the white band would vanish
    // on the light scheme).
    std::string colorHex;
};
std::vector<LegendCell> legend();

// One scorecard row as the first section draws it.
struct SubjectRow {
    std::string subjectId;
    std::string name;
    // The value the grade chip places: the judged one, none for a row judged nowhere.
    std::optional<double> gradedRaw;
    std::string judgement;      // "达成", "未达成" or "未测"
    std::string judgementRole;  // palette role: "ok", "warn" or "ink3"
    std::string measured;       // "实测 250.0 ms" or "实测 —"
    std::string reference;      // "参考线 300 ms" or "参考线 —"
    std::string note;           // "VIS · " and the row's note
    // "本项未记全，不计入综合评定。" under the note of a row whose validity is not usable, as its
    // result page said; empty for a usable row, and for one whose note says so already (a
    // skipped subject's).
    std::string notCounted;
    // The leading bar's band; none without a grade line or a judged value.
    std::optional<GradeBand> barBand;
    // "#RRGGBB" of the bar, empty without one.
    std::string barHex;
};
// Judged by the registered plugins' directions.
SubjectRow subjectRow(const RawScoreRow& row, const Scorecard& card, const TaskRegistry& registry);
std::vector<SubjectRow> subjectRows(const Scorecard& card, const TaskRegistry& registry);

// One entry of the domain profile as the second section draws it.
struct DomainRow {
    Domain domain = Domain::VIS;
    std::string code;            // "VIS"
    std::optional<double> ratio;
    std::string fillRole;        // "ok" when reached, "warn" when not, "ink3" when undecided
    std::string ratioText;       // "85%" or "未测"
    // "视觉搜索 相对参考线 85%", or "… 相对参考线 未测" as the row shows it without a ratio.
    std::string accessibleName;
};
DomainRow domainRow(const DomainProfileEntry& entry);
std::vector<DomainRow> domainRows(const Scorecard& card, const TaskRegistry& registry);

// The bar of a domain row that is width points wide: the code takes 60, the ratio text 40 and
// the two gaps 8 each, so the track gets the rest (never below 0).
double trackWidth(double rowWidth);
// The fill: ratio 1.5 fills the track, and any ratio, none included, shows at least 6 points.
double fillWidth(std::optional<double> ratio, double track);
// Where the 2-point reference mark stands: the end of a ratio of 1.0.
double referenceMarkX(double track);

// One evidence footnote as the fourth section draws it.
struct FootnoteRow {
    std::string subjectId;
    std::string sourceLabel;  // "公开训练参考（假设值）" …
    std::string why;
};
std::vector<FootnoteRow> footnoteRows(const std::vector<PluginPtr>& plugins);

// The action grid, in its order: two exports, then the three pages the report leads to.
enum class Action { exportJSON, exportCSV, guardian, retest, privacy };
inline constexpr Action kActions[] = {Action::exportJSON, Action::exportCSV, Action::guardian, Action::retest,
                                      Action::privacy};
std::string_view actionTitle(Action);

} // namespace ReportTexts
