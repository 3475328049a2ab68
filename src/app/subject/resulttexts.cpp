/*
 * Works out the result column from the session's fields and keeps no state. The content function
 * first finds the plugin of the last outcome and gives the bare fallback when there is none.
 * Otherwise it joins the outcome's measurements with the plugin's name, unit and reference, using
 * the small helpers above it. The advance button's wording depends on two flags: whether another
 * subject follows and whether an advance is pending.
 */
#include "subject/resulttexts.h"

#include "format.h"
#include "scorecardbuilder.h"

#include <algorithm>

namespace ResultTexts {

PluginPtr shownPlugin(const std::optional<SubjectOutcome>& lastOutcome, const std::vector<PluginPtr>& plugins)
{
    if (!lastOutcome)
        return nullptr;
    const auto found = std::find_if(plugins.begin(), plugins.end(), [&](const PluginPtr& plugin) {
        // Null entries in the list are skipped instead of being dereferenced.
        return plugin && plugin->id() == lastOutcome->subjectId;
    });
    return found == plugins.end() ? nullptr : *found;
}

std::optional<bool> referenceVerdict(std::optional<double> raw, double reference, ScoreDirection direction)
{
    if (!raw)
        return std::nullopt;
    // Both comparisons are false for a NaN.
    return direction == ScoreDirection::higherIsBetter ? *raw >= reference : *raw <= reference;
}

std::string verdictLabel(bool reached)
{
    return reached ? "达到参考线" : "低于参考线";
}

std::string verdictRole(bool reached)
{
    return reached ? "ok" : "warn";
}

bool hasNext(int index, size_t pluginCount)
{
    // Both sides are widened to a signed type, so a negative index is not turned into a huge
    // unsigned number. With 3 plugins, index 1 gives 2 < 3 and has a next subject; index 2 gives 3
    // < 3 and has none.
    return static_cast<long long>(index) + 1 < static_cast<long long>(pluginCount);
}

std::string autoAdvanceCaption(bool hasNext)
{
    return std::string("3 秒后自动") + (hasNext ? "进入下一科目" : "生成成绩单");
}

std::string advanceTitle(bool willAdvance, bool hasNext)
{
    if (willAdvance)
        return hasNext ? "立即进入下一科目 →" : "立即生成成绩单 →";
    return hasNext ? "下一项 →" : "生成成绩单 →";
}

std::string rawValue(std::optional<double> raw, const std::string& unit)
{
    if (!raw)
        return "—";
    return formatReal("%.1f", *raw) + " " + unit;
}

std::string referenceLine(ScoreDirection direction, double reference, const std::string& unit)
{
    const char* sign = direction == ScoreDirection::higherIsBetter ? "≥" : "≤";
    // Only the text is cut: a reference of 300.9 prints as 300, while the verdict still compares
    // against 300.9.
    return std::string("对照参考线（假设值）：") + sign + " " + truncatedInteger(reference) + " " + unit;
}

std::string validity(const ValidityVerdict& validity)
{
    if (!validity.usable)
        return ScorecardBuilder::kNotCounted;
    return "有效性：" + integer(validity.validRounds) + "/" + integer(validity.totalRounds) + " 轮有效。";
}

Content content(const SessionFields& fields)
{
    const PluginPtr plugin = shownPlugin(fields.lastOutcome, fields.plugins);
    if (!plugin)
        return Content{};
    // A plugin is found only when there is an outcome, so the check above also covers this
    // dereference.
    const SubjectOutcome& outcome = *fields.lastOutcome;
    const bool next = hasNext(fields.index, fields.plugins.size());
    Content c{
        .fallback = false,
        .kicker = "当场成绩 · " + plugin->id(),
        .name = plugin->name(),
        // The plugin's unit and reference, not the outcome's unit.
        .rawValue = rawValue(outcome.raw, plugin->unit()),
        .referenceLine = referenceLine(plugin->direction(), plugin->reference(), plugin->unit()),
        // The value the scorecard judges: an outcome that is not usable gets no verdict here either.
        .verdict = referenceVerdict(ScorecardBuilder::judgedRaw(outcome.raw, outcome.validity), plugin->reference(),
                                    plugin->direction()),
        .detail = outcome.detail,
        .validity = validity(outcome.validity),
        .showsCaption = fields.willAdvance,
        .caption = autoAdvanceCaption(next),
        .showsZeroPanel = fields.pageState == ds::PageState::zero,
        .advanceTitle = advanceTitle(fields.willAdvance, next),
    };
    // Tests whether a verdict exists, not whether it is true: a false verdict still gets its label
    // and the "warn" role.
    if (c.verdict) {
        c.verdictLabel = verdictLabel(*c.verdict);
        c.verdictRole = verdictRole(*c.verdict);
    }
    return c;
}

} // namespace ResultTexts
