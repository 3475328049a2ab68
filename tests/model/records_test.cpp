/*
 * The tests pin the fixed texts, identifiers, completion rule and date forms of the record types,
 * so that a changed string or bound fails here. Tables of inputs and expected results drive the
 * larger tests, with a trace naming the row that failed. Dates run through several of them: a
 * candidate's id is checked against the local text of its own creation date, and the date tests
 * cover values at and beyond both ends of the clock's range.
 */
#include "records.h"

#include "timezoneguard.h"

#include <gtest/gtest.h>

#include <limits>
#include <regex>

namespace records_test {

TEST(Domain, CodesAndTitlesInOrder)
{
    struct Row { Domain d; const char* code; const char* title; };
    const Row kRows[] = {
        {Domain::VIS, "VIS", "视觉搜索与注意广度"}, {Domain::RT, "RT", "反应与启动"},
        {Domain::MOTOR, "MOTOR", "手眼精细控制"}, {Domain::MULTI, "MULTI", "多目标与并行处理"},
        {Domain::DEC, "DEC", "决策与抑制"}, {Domain::GAME, "GAME", "读局与工作记忆"},
        {Domain::PRED, "PRED", "预判与模式识别"}, {Domain::STAB, "STAB", "稳定与抗压"},
        {Domain::LEARN, "LEARN", "学习与适应"}, {Domain::RHY, "RHY", "节奏与时间感"},
        {Domain::END, "END", "持续专注与耐力"}, {Domain::SPAT, "SPAT", "空间与心理旋转"},
        {Domain::AUD, "AUD", "多通道 / 听觉"}, {Domain::BI, "BI", "双手分工"},
    };
    // The sizes must agree before the loop, since one index walks both arrays.
    ASSERT_EQ(std::size(kRows), kAllDomains.size());
    for (size_t i = 0; i < kAllDomains.size(); ++i) {
        SCOPED_TRACE(kRows[i].code);
        EXPECT_EQ(kAllDomains[i], kRows[i].d);
        EXPECT_EQ(domainCode(kRows[i].d), kRows[i].code);
        EXPECT_EQ(domainTitle(kRows[i].d), kRows[i].title);
        EXPECT_EQ(domainFromCode(kRows[i].code), kRows[i].d);
    }
    // Codes match by exact case, and an empty code yields no domain instead of a default one.
    EXPECT_FALSE(domainFromCode("vis"));
    EXPECT_FALSE(domainFromCode(""));
}

TEST(LineSource, LongRawValuesAndLabels)
{
    EXPECT_EQ(lineSourceRaw(LineSource::L1), "L1 公开训练参考 [H]");
    EXPECT_EQ(lineSourceRaw(LineSource::L2), "L2 文献参考 [H]");
    EXPECT_EQ(lineSourceRaw(LineSource::L3), "L3 本产品真人样本（n=0 PENDING）");
    EXPECT_EQ(lineSourceRaw(LineSource::L4), "L4 未测定");
    EXPECT_EQ(lineSourceLabel(LineSource::L1), "公开训练参考（假设值）");
    EXPECT_EQ(lineSourceLabel(LineSource::L2), "文献参考（假设值）");
    EXPECT_EQ(lineSourceLabel(LineSource::L3), "本产品真人样本（n=0，尚未建立）");
    EXPECT_EQ(lineSourceLabel(LineSource::L4), "未设定参考线");
    EXPECT_EQ(lineSourceFromRaw("L4 未测定"), LineSource::L4);
    // The whole raw text is needed to read a source back; its short prefix alone is refused.
    EXPECT_FALSE(lineSourceFromRaw("L4"));
}

TEST(ScoreDirection, RawValues)
{
    EXPECT_EQ(scoreDirectionRaw(ScoreDirection::lowerIsBetter), "lowerIsBetter");
    EXPECT_EQ(scoreDirectionFromRaw("higherIsBetter"), ScoreDirection::higherIsBetter);
    EXPECT_FALSE(scoreDirectionFromRaw("higher"));
}

TEST(CandidateRef, FreshIdIsThirteenCharactersWithTodaysDate)
{
    // Two characters of prefix, six digits, a dash and four digits make the 13 characters. The
    // number's first digit is never 0, so it lies in 1000 to 9999.
    const std::regex shape("^C-[0-9]{6}-[1-9][0-9]{3}$");
    for (int i = 0; i < 200; ++i) {
        const CandidateRef ref = CandidateRef::create();
        ASSERT_EQ(ref.id.size(), 13u) << ref.id;
        ASSERT_TRUE(std::regex_match(ref.id, shape)) << ref.id;
        // The date is compared with the reference's own creation time, not a second look at the
        // clock, so a run across midnight still agrees.
        EXPECT_EQ(ref.id.substr(2, 6), ref.createdAt.localText("yyMMdd"));
    }
}

TEST(CandidateRef, MadeFromDateAndNumber)
{
    // 2026-12-15 12:00:00 UTC; noon keeps the local date the same in every time zone but the extremes.
    const Date noon = Date::fromUnixSeconds(1797336000.0);
    const CandidateRef ref = CandidateRef::make(noon, 1000);
    EXPECT_EQ(ref.id, "C-" + noon.localText("yyMMdd") + "-1000");
    // The number starts at index 9, after "C-", six date digits and a dash.
    EXPECT_EQ(CandidateRef::make(noon, 9999).id.substr(9), "9999");
    EXPECT_EQ(ref, CandidateRef::make(noon, 1000));
    EXPECT_NE(ref, CandidateRef::make(noon, 1001));
}

TEST(ValidityVerdict, FromCompletionRule)
{
    struct Case { int valid; int total; bool usable; };
    // The cases place the limit above 8/9 (about 0.889) and no higher than 9/10. With a total of
    // zero or less, one valid round is enough and none is not, yet the verdict keeps the total it
    // was given, even -3.
    const Case kCases[] = {
        {9, 10, true}, {8, 9, false}, {1, 0, true}, {0, 0, false},
        {1, -3, true}, {10, 10, true}, {0, 5, false}, {3, 3, true}, {2, 3, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.valid) + "/" + std::to_string(c.total));
        const ValidityVerdict v = ValidityVerdict::fromCompletion(c.valid, c.total, {"x"});
        EXPECT_EQ(v.usable, c.usable);
        EXPECT_EQ(v.validRounds, c.valid);
        EXPECT_EQ(v.totalRounds, c.total);
        EXPECT_EQ(v.reasons, std::vector<std::string>{"x"});
    }
}

TEST(Date, LocalAndIsoTexts)
{
    const Date d = Date::fromUnixSeconds(1797336000.0);  // 2026-12-15T12:00:00Z
    EXPECT_EQ(d.isoUtcText(), "2026-12-15T12:00:00Z");
    // Dates are stored as seconds since 2001-01-01 UTC, which is 978307200 in Unix time.
    EXPECT_DOUBLE_EQ(d.sinceReference, 1797336000.0 - 978307200.0);
    EXPECT_EQ(d.localText("yyyy").size(), 4u);
    EXPECT_EQ(d.localText("yyyyMMdd-HHmmss").size(), 15u);
}

// A date from a file that no clock can give, as a fuzzed scorecard carries it: every text of it is
// defined, and none of it is a date.
TEST(Date, TextsOfEveryDoubleAreDefined)
{
    // In POSIX notation this zone is eight hours ahead of UTC, which fixes the local column below.
    const TimeZoneGuard zone("CST-8");
    const double kInf = std::numeric_limits<double>::infinity();
    struct Case { const char* name; double unixSeconds; const char* local; const char* iso; };
    // The range is judged on the UTC instant: half a second before its end is still a reading,
    // though local time has already reached year 10000. Just under zero is refused, not rounded up
    // to 1970.
    const Case kCases[] = {
        {"not a number", std::numeric_limits<double>::quiet_NaN(), "0000-00-00 00:00:00 00", "0000-00-00T00:00:00Z"},
        {"infinite", kInf, "0000-00-00 00:00:00 00", "0000-00-00T00:00:00Z"},
        {"minus infinite", -kInf, "0000-00-00 00:00:00 00", "0000-00-00T00:00:00Z"},
        {"1e300", 1e300, "0000-00-00 00:00:00 00", "0000-00-00T00:00:00Z"},
        {"-1e300", -1e300, "0000-00-00 00:00:00 00", "0000-00-00T00:00:00Z"},
        {"past time_t", 1e19, "0000-00-00 00:00:00 00", "0000-00-00T00:00:00Z"},
        {"year 10000", kEndOfClockUnixSeconds, "0000-00-00 00:00:00 00", "0000-00-00T00:00:00Z"},
        {"before 1970", -0.5, "0000-00-00 00:00:00 00", "0000-00-00T00:00:00Z"},
        {"1970", kEarliestClockUnixSeconds, "1970-01-01 08:00:00 70", "1970-01-01T00:00:00Z"},
        {"last second of 9999", kEndOfClockUnixSeconds - 0.5, "10000-01-01 07:59:59 00", "9999-12-31T23:59:59Z"},
        {"2026", 1797336000.0, "2026-12-15 20:00:00 26", "2026-12-15T12:00:00Z"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Date d = Date::fromUnixSeconds(c.unixSeconds);
        EXPECT_EQ(d.localText("yyyy-MM-dd HH:mm:ss yy"), c.local);
        EXPECT_EQ(d.isoUtcText(), c.iso);
        // Refused rows begin with "0000" and accepted ones with 1 or 2, so the first character
        // gives the expected answer.
        EXPECT_EQ(d.isClockReading(), c.local[0] != '0');
    }
}

TEST(NormSnapshot, CurrentIsPending)
{
    // The parentheses keep the macro from splitting the braced value at its comma.
    EXPECT_EQ(NormSnapshot::current(), (NormSnapshot{0, "PENDING"}));
}

} // namespace records_test
