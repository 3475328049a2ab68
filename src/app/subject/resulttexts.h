// What the result page shows after a subject, as plain functions of the session's fields.
#pragma once

#include "records.h"
#include "subject.h"
#include "tokens.h"

#include <optional>
#include <string>
#include <vector>

namespace ResultTexts {

// The first plugin whose id is the outcome's subject; null without an outcome or such a plugin.
PluginPtr shownPlugin(const std::optional<SubjectOutcome>& lastOutcome, const std::vector<PluginPtr>& plugins);

// Whether the raw value reaches the reference: equality reaches in both directions, a NaN
// reaches nothing; none without a raw value.
std::optional<bool> referenceVerdict(std::optional<double> raw, double reference, ScoreDirection direction);
// "达到参考线" or "低于参考线" (also for a lower-is-better value above its line).
std::string verdictLabel(bool reached);
// The palette role of the verdict label: "ok" or "warn".
std::string verdictRole(bool reached);

// Another subject follows the one at index.
bool hasNext(int index, size_t pluginCount);
// "3 秒后自动进入下一科目" or "3 秒后自动生成成绩单".
std::string autoAdvanceCaption(bool hasNext);
// The primary button: "立即…" while the session's advance is pending.
std::string advanceTitle(bool willAdvance, bool hasNext);

// "21.4 ms" with the plugin's unit, "—" without a value.
std::string rawValue(std::optional<double> raw, const std::string& unit);
// "对照参考线（假设值）：≤ 300 ms", the reference cut toward zero.
std::string referenceLine(ScoreDirection direction, double reference, const std::string& unit);
// "有效性：3/3 轮有效。" or "本项未记全，不计入综合评定。".
std::string validity(const ValidityVerdict& validity);

inline constexpr const char* kRetryTitle = "重测本项";

// The whole result column, or the fallback alone when no subject is shown.
struct Content {
    bool fallback = true;
    std::string kicker{};  // "当场成绩 · A1"
    std::string name{};
    std::string rawValue{};
    std::string referenceLine{};
    std::optional<bool> verdict{};
    std::string verdictLabel{};  // empty without a verdict
    std::string verdictRole{};
    std::string detail{};
    std::string validity{};
    bool showsCaption = false;
    std::string caption{};
    bool showsZeroPanel = false;
    std::string advanceTitle{};

    friend bool operator==(const Content&, const Content&) = default;
};

struct SessionFields {
    const std::optional<SubjectOutcome>& lastOutcome;
    const std::vector<PluginPtr>& plugins;
    int index = 0;
    bool willAdvance = false;
    ds::PageState pageState = ds::PageState::normal;
};

Content content(const SessionFields& fields);

} // namespace ResultTexts
