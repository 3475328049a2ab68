/*
 * Checks the texts of the check-in, calibration, consent, brief and result pages by calling the
 * functions that build them, without a page or a session. They are compared as whole strings, so
 * any change of wording has to be made here too. The larger part is about ResultTexts::content(),
 * which turns the last outcome, the plugin list, the index, the pending advance and the page state
 * into finished strings and flags for what is shown. The helpers plugin(), plugins() and outcome()
 * make its inputs. Two tests change the numeric locale through a guard, because the decimal point
 * must not follow it.
 */
#include "checkin/calibrationtexts.h"
#include "checkin/checkintexts.h"
#include "checkin/consenttexts.h"
#include "fakeplugin.h"
#include "localeguard.h"
#include "subject/brieftexts.h"
#include "subject/resulttexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace pagetexts_test {

TEST(CheckInTexts, CountsTheSessionsSubjects)
{
    EXPECT_EQ(CheckInTexts::subjectCountSentence(18), "本场 18 项实测，逐项计时、当场出成绩。");
    // Zero keeps the same sentence; an empty session has no wording of its own.
    EXPECT_EQ(CheckInTexts::subjectCountSentence(0), "本场 0 项实测，逐项计时、当场出成绩。");
}

TEST(CalibrationTexts, TheDefaultProfileReads60Hz20AndMouse)
{
    const std::vector<CalibrationTexts::Row> expected = {
        {"刷新率", "60 Hz"},
        {"像素比", "2.0"},
        {"输入方式", "mouse"},
    };
    // The profile's fourth value, "Debian 12", yields no row: four values go in and three rows
    // come out.
    EXPECT_EQ(CalibrationTexts::deviceRows(DeviceProfile{60, 2.0, "mouse", "Debian 12"}), expected);
}

TEST(CalibrationTexts, PixelRatioKeepsOneDigitUnderAnyLocale)
{
    // German writes a decimal comma, so a conversion that obeys the numeric locale would give
    // "3,0" and fail.
    NumericLocaleGuard guard("de_DE.UTF-8");
    EXPECT_EQ(CalibrationTexts::pixelRatioText(3.0), "3.0");
    // The ratio is rounded, not cut: 2.66 gives 2.7. The reference lines further down follow the
    // other rule.
    EXPECT_EQ(CalibrationTexts::pixelRatioText(2.66), "2.7");
    EXPECT_EQ(CalibrationTexts::pixelRatioText(1.0 / 3.0), "0.3");
    EXPECT_EQ(CalibrationTexts::refreshRateText(120), "120 Hz");
}

TEST(ConsentTexts, TheNoticeHasFiveNumberedItemsInOrder)
{
    const auto& notice = ConsentTexts::notice();
    // ASSERT, because the loop below runs over notice.size() while numerals has five entries; a
    // sixth item would read past the array.
    ASSERT_EQ(notice.size(), 5u);
    const char* numerals[] = {"一、", "二、", "三、", "四、", "五、"};
    for (size_t i = 0; i < notice.size(); ++i)
        EXPECT_EQ(notice[i].numeral, numerals[i]);
    EXPECT_EQ(notice[0].text,
              "采集范围：任务行为数据（应答时点、完成时长、正确率）与设备环境参数（刷新率、像素比、输入方式）。");
    EXPECT_EQ(notice[4].text,
              "撤回与删除：监护人可通过删除本机数据撤回同意；测评结果及原始试次记录可一次性删除，删除后不可恢复。");
}

TEST(ConsentTexts, OnlyThePermissionStateShowsTheDeclinedShape)
{
    using ConsentTexts::Action;
    using ConsentTexts::Operation;
    const std::vector<Action> first = {
        {"已阅读并同意，继续", true, Operation::agree},
        {"不同意", false, Operation::decline},
    };
    const std::vector<Action> declined = {{"重新阅读并同意", true, Operation::agree}};
    // A state added to kAllPageStates is covered without a change here, and is held to the two
    // ordinary buttons and no note.
    for (ds::PageState state : ds::kAllPageStates) {
        SCOPED_TRACE(std::string(ds::raw(state)));
        const bool permission = state == ds::PageState::permission;
        EXPECT_EQ(ConsentTexts::actions(state), permission ? declined : first);
        EXPECT_EQ(ConsentTexts::declinedNote(state).has_value(), permission);
    }
    // value_or turns a missing note into a failed comparison instead of an exception or undefined
    // behaviour.
    EXPECT_EQ(ConsentTexts::declinedNote(ds::PageState::permission).value_or(""),
              "未取得监护人同意，本场测评不启动；未采集任何数据。可关闭窗口退出。");
}

TEST(BriefTexts, KickerEmblemAndSource)
{
    EXPECT_EQ(BriefTexts::kicker("A1", Domain::VIS), "科目简报 · A1 / VIS");
    EXPECT_EQ(BriefTexts::emblemAsset(Domain::VIS), "icon-domain-visual");
    EXPECT_EQ(BriefTexts::emblemAsset(Domain::RT), "icon-domain-reaction");
    EXPECT_EQ(BriefTexts::emblemAsset(Domain::MOTOR), "icon-domain-control");
    // These domains share one general emblem. A domain that gets an asset of its own has to leave
    // this list.
    for (Domain d : {Domain::MULTI, Domain::DEC, Domain::GAME, Domain::PRED, Domain::STAB, Domain::LEARN, Domain::RHY,
                     Domain::END, Domain::SPAT, Domain::AUD, Domain::BI})
        EXPECT_EQ(BriefTexts::emblemAsset(d), "cine-emblem") << domainCode(d);
    // True selects the wording for a reference line that is not set, false the one that calls it a
    // public, assumed value.
    EXPECT_EQ(BriefTexts::lineSource(true), "未设定参考线");
    EXPECT_EQ(BriefTexts::lineSource(false), "公开训练参考（假设值）");
}

// The brief and the result page show the reference cut toward zero, never rounded.
TEST(ReferenceLines, TruncateTheReferenceTowardZero)
{
    struct Case {
        ScoreDirection direction;
        double reference;
        const char* unit;
        const char* brief;
    };
    // The telling cases lie just below a whole number: 0.9 reads 0 and 99.99 reads 99, where
    // rounding would give 1 and 100. The sign follows the direction, ≤ when lower is better and ≥
    // when higher is.
    const Case kCases[] = {
        {ScoreDirection::lowerIsBetter, 350.0, "ms", "≤ 350 ms"},
        {ScoreDirection::higherIsBetter, 21.4, "%", "≥ 21 %"},
        {ScoreDirection::lowerIsBetter, 0.9, "s", "≤ 0 s"},
        {ScoreDirection::lowerIsBetter, 2.9, "s", "≤ 2 s"},
        {ScoreDirection::higherIsBetter, 99.99, "%", "≥ 99 %"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.brief);
        EXPECT_EQ(BriefTexts::referenceLine(c.direction, c.reference, c.unit), c.brief);
        // The result page's line is the brief's line behind a prefix, so both pages must show the
        // same number for one reference.
        EXPECT_EQ(ResultTexts::referenceLine(c.direction, c.reference, c.unit),
                  std::string("对照参考线（假设值）：") + c.brief);
    }
}

// The name is derived from the id, so A1 becomes 科目A1. The defaults put the line at 300 ms with
// lower being better.
PluginPtr plugin(const std::string& id, double reference = 300, ScoreDirection direction = ScoreDirection::lowerIsBetter,
                 const std::string& unit = "ms")
{
    return FakePlugin::make(SubjectMeta{.id = id, .name = "科目" + id, .unit = unit, .reference = reference,
                                        .direction = direction, .brief = "", .why = "", .simplified = false});
}

// Ids count up from S10, so plugins(3) holds S10, S11 and S12, and index 2 is S12.
std::vector<PluginPtr> plugins(int count)
{
    std::vector<PluginPtr> out;
    for (int i = 0; i < count; ++i)
        out.push_back(plugin(std::string("S").append(std::to_string(10 + i))));
    return out;
}

// usable also sets the rounds, to 3 of 3 valid or 0 of 3. raw is independent of it, so an outcome
// can have a value and still be unusable.
SubjectOutcome outcome(const std::string& id, std::optional<double> raw, bool usable = true)
{
    return SubjectOutcome{
        .subjectId = id,
        .raw = raw,
        .unit = "s",  // the page shows the plugin's unit, not this one
        .display = "",
        .detail = "细节。",
        .validity = ValidityVerdict{.usable = usable, .reasons = {}, .validRounds = usable ? 3 : 0, .totalRounds = 3},
        .note = "",
        .derived = {},
    };
}

TEST(ResultTexts, VerdictComparesWithTheReferenceInItsDirection)
{
    using ResultTexts::referenceVerdict;
    const auto lower = ScoreDirection::lowerIsBetter;
    const auto higher = ScoreDirection::higherIsBetter;
    EXPECT_EQ(referenceVerdict(21.44, 300, lower), true);
    EXPECT_EQ(referenceVerdict(300.5, 300, lower), false);
    // The line itself counts as reached in both directions, so the comparison includes equality.
    EXPECT_EQ(referenceVerdict(300, 300, lower), true);
    EXPECT_EQ(referenceVerdict(300, 300, higher), true);
    EXPECT_EQ(referenceVerdict(299.9, 300, higher), false);
    // NaN must miss the line both ways. A verdict written as a negation, such as !(raw >
    // reference), would return true here, because every ordered comparison with NaN is false.
    EXPECT_EQ(referenceVerdict(std::numeric_limits<double>::quiet_NaN(), 300, lower), false);
    EXPECT_EQ(referenceVerdict(std::numeric_limits<double>::quiet_NaN(), 300, higher), false);
    // No value gives no verdict, which is not the same as false: false has a label of its own.
    EXPECT_EQ(referenceVerdict(std::nullopt, 300, lower), std::nullopt);
    // A missed line reads "低于参考线" in both directions.
    EXPECT_EQ(ResultTexts::verdictLabel(false), "低于参考线");
    EXPECT_EQ(ResultTexts::verdictLabel(true), "达到参考线");
}

TEST(ResultTexts, ButtonTitleAndCaptionFollowTheAdvanceAndWhatComesNext)
{
    struct Case {
        bool willAdvance;
        int index;
        const char* title;
        const char* caption;
    };
    // With 18 subjects, index 16 still has one after it and 17 is the last. Index 18, past the
    // end, reads like the last, and -1, before the first, like one with more to come. willAdvance
    // changes the button's title but not the caption, which depends only on whether a subject
    // follows.
    const Case kCases[] = {
        {true, 0, "立即进入下一科目 →", "3 秒后自动进入下一科目"},
        {true, 17, "立即生成成绩单 →", "3 秒后自动生成成绩单"},
        {false, 16, "下一项 →", "3 秒后自动进入下一科目"},
        {false, 17, "生成成绩单 →", "3 秒后自动生成成绩单"},
        {false, 18, "生成成绩单 →", "3 秒后自动生成成绩单"},
        {true, -1, "立即进入下一科目 →", "3 秒后自动进入下一科目"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.title + std::to_string(c.index));
        const bool next = ResultTexts::hasNext(c.index, 18);
        EXPECT_EQ(ResultTexts::advanceTitle(c.willAdvance, next), c.title);
        EXPECT_EQ(ResultTexts::autoAdvanceCaption(next), c.caption);
    }
}

// A usable 21.44 ms against ≤ 300 ms on the first of eighteen, with the advance pending.
TEST(ResultTexts, AUsableOutcomeWithTheAdvancePending)
{
    // The lambda replaces the first of the eighteen plugins while list itself stays const. A1 is
    // then at index 0 with seventeen more behind it, so the texts speak of a next subject.
    const auto list = [] {
        std::vector<PluginPtr> out = plugins(18);
        out[0] = plugin("A1", 300.0);
        return out;
    }();
    const std::optional<SubjectOutcome> last = outcome("A1", 21.44);
    const ResultTexts::Content c = ResultTexts::content(
        {.lastOutcome = last, .plugins = list, .index = 0, .willAdvance = true, .pageState = ds::PageState::normal});
    EXPECT_FALSE(c.fallback);
    EXPECT_EQ(c.kicker, "当场成绩 · A1");
    EXPECT_EQ(c.name, "科目A1");
    // 21.44 is shown with one digit, and "ms" comes from the plugin, since the outcome itself says
    // "s".
    EXPECT_EQ(c.rawValue, "21.4 ms");
    EXPECT_EQ(c.referenceLine, "对照参考线（假设值）：≤ 300 ms");
    EXPECT_EQ(c.verdictLabel, "达到参考线");
    EXPECT_EQ(c.verdictRole, "ok");
    EXPECT_EQ(c.validity, "有效性：3/3 轮有效。");
    EXPECT_TRUE(c.showsCaption);
    EXPECT_EQ(c.caption, "3 秒后自动进入下一科目");
    EXPECT_FALSE(c.showsZeroPanel);
    EXPECT_EQ(c.advanceTitle, "立即进入下一科目 →");
    EXPECT_EQ(c.detail, "细节。");

    const ResultTexts::Content cancelled = ResultTexts::content(
        {.lastOutcome = last, .plugins = list, .index = 0, .willAdvance = false, .pageState = ds::PageState::normal});
    // Only willAdvance differs from the call above: without a pending advance the caption is
    // hidden and the title loses its "at once" wording.
    EXPECT_FALSE(cancelled.showsCaption);
    EXPECT_EQ(cancelled.advanceTitle, "下一项 →");
}

TEST(ResultTexts, ASkippedSubjectShowsTheDashTheNoteAndTheZeroPanelTogether)
{
    const std::vector<PluginPtr> list = plugins(3);
    // S12 is the id at index 2 of the three plugins, so the outcome belongs to the last subject
    // and the texts lead on to the report.
    const std::optional<SubjectOutcome> last = outcome("S12", std::nullopt, false);
    const ResultTexts::Content c = ResultTexts::content(
        {.lastOutcome = last, .plugins = list, .index = 2, .willAdvance = true, .pageState = ds::PageState::zero});
    EXPECT_EQ(c.rawValue, "—");
    // An absent verdict leaves the label empty, where false would have read 低于参考线.
    EXPECT_FALSE(c.verdict.has_value());
    EXPECT_EQ(c.verdictLabel, "");
    EXPECT_EQ(c.validity, "本项未记全，不计入综合评定。");
    EXPECT_TRUE(c.showsZeroPanel);
    // The zero panel does not displace the caption: the pending advance is still announced.
    EXPECT_TRUE(c.showsCaption);
    EXPECT_EQ(c.caption, "3 秒后自动生成成绩单");
    EXPECT_EQ(c.advanceTitle, "立即生成成绩单 →");
}

// A subject that ended with too few valid units, faster or slower than its line: its value and
// the note that it does not count, but no verdict either way.
TEST(ResultTexts, AnUnusableOutcomeShowsItsValueButNoVerdict)
{
    const std::vector<PluginPtr> list = {plugin("M1", 420)};
    for (double raw : {308.7, 480.0}) {
        SCOPED_TRACE(raw);
        const std::optional<SubjectOutcome> last = outcome("M1", raw, false);
        const ResultTexts::Content c = ResultTexts::content(
            {.lastOutcome = last, .plugins = list, .index = 0, .willAdvance = false, .pageState = ds::PageState::zero});
        // 400 merely tells the two loop values apart; it is no limit of the subject.
        EXPECT_EQ(c.rawValue, raw < 400 ? "308.7 ms" : "480.0 ms");
        EXPECT_EQ(c.referenceLine, "对照参考线（假设值）：≤ 420 ms");
        EXPECT_FALSE(c.verdict.has_value());
        EXPECT_EQ(c.verdictLabel, "");
        EXPECT_EQ(c.verdictRole, "");
        EXPECT_EQ(c.validity, "本项未记全，不计入综合评定。");
    }
}

TEST(ResultTexts, WithoutAShownSubjectOnlyTheFallback)
{
    const std::vector<PluginPtr> list = plugins(3);
    const std::optional<SubjectOutcome> none;
    const std::optional<SubjectOutcome> stranger = outcome("Z9", 1.0);
    // Both a missing outcome and one whose id, Z9, is not among S10 to S12 end in the fallback, as
    // there is no plugin to take a name, unit or reference from. The fields left out here keep
    // their defaults.
    EXPECT_TRUE(ResultTexts::content({.lastOutcome = none, .plugins = list}).fallback);
    EXPECT_TRUE(ResultTexts::content({.lastOutcome = stranger, .plugins = list}).fallback);
}

TEST(ResultTexts, RawValueUsesOneDigitAndThePluginsUnit)
{
    NumericLocaleGuard guard("de_DE.UTF-8");
    const std::vector<PluginPtr> list = {plugin("B1", 2.9, ScoreDirection::higherIsBetter, "%")};
    const std::optional<SubjectOutcome> last = outcome("B1", 2.95);
    const ResultTexts::Content c = ResultTexts::content({.lastOutcome = last, .plugins = list});
    EXPECT_EQ(c.rawValue, "3.0 %");  // 2.95 lies a little above the tie in binary
    // 2.9 is cut to 2 in the line while the value 2.95 is rounded to 3.0, so the two numbers on
    // one page follow different rules.
    EXPECT_EQ(c.referenceLine, "对照参考线（假设值）：≥ 2 %");
    EXPECT_EQ(c.verdictRole, "ok");
}

} // namespace pagetexts_test
