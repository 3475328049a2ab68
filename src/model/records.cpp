/*
 * Translates the domain, direction and line source enums to and from their texts, and builds the
 * candidate references, trial results and validity verdicts that need more than plain
 * initialisation. For domains and line sources one constant table each serves both directions:
 * going to text indexes the table by the enum value, going back searches it for the text.
 */
#include "records.h"

#include "uuid.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

struct DomainRow {
    Domain domain;
    std::string_view code;
    std::string_view title;
};

// The rows must stand in the order of the enum, because rowOf uses the value as the index:
// Domain::MOTOR is 2 and has to be the third row. A new domain needs its row at the matching
// place.
constexpr DomainRow kDomainRows[] = {
    {Domain::VIS, "VIS", "视觉搜索与注意广度"},
    {Domain::RT, "RT", "反应与启动"},
    {Domain::MOTOR, "MOTOR", "手眼精细控制"},
    {Domain::MULTI, "MULTI", "多目标与并行处理"},
    {Domain::DEC, "DEC", "决策与抑制"},
    {Domain::GAME, "GAME", "读局与工作记忆"},
    {Domain::PRED, "PRED", "预判与模式识别"},
    {Domain::STAB, "STAB", "稳定与抗压"},
    {Domain::LEARN, "LEARN", "学习与适应"},
    {Domain::RHY, "RHY", "节奏与时间感"},
    {Domain::END, "END", "持续专注与耐力"},
    {Domain::SPAT, "SPAT", "空间与心理旋转"},
    {Domain::AUD, "AUD", "多通道 / 听觉"},
    {Domain::BI, "BI", "双手分工"},
};

struct SourceRow {
    LineSource source;
    std::string_view raw;
    std::string_view label;
};

// Also in enum order. The raw texts are what JSON holds, so changing one makes records already
// written with it unreadable; the labels are not searched.
constexpr SourceRow kSourceRows[] = {
    {LineSource::L1, "L1 公开训练参考 [H]", "公开训练参考（假设值）"},
    {LineSource::L2, "L2 文献参考 [H]", "文献参考（假设值）"},
    {LineSource::L3, "L3 本产品真人样本（n=0 PENDING）", "本产品真人样本（n=0，尚未建立）"},
    {LineSource::L4, "L4 未测定", "未设定参考线"},
};

// Only named enumerators may be passed, as the index is not checked.
const DomainRow& rowOf(Domain d)
{
    return kDomainRows[static_cast<size_t>(d)];
}

const SourceRow& rowOf(LineSource s)
{
    return kSourceRows[static_cast<size_t>(s)];
}

} // namespace

std::string_view domainCode(Domain d) { return rowOf(d).code; }
std::string_view domainTitle(Domain d) { return rowOf(d).title; }

// Compares the whole code exactly; an empty or unknown one gives nothing instead of a default
// domain.
std::optional<Domain> domainFromCode(std::string_view code)
{
    for (const DomainRow& row : kDomainRows)
        if (row.code == code)
            return row.domain;
    return std::nullopt;
}

std::string_view scoreDirectionRaw(ScoreDirection d)
{
    return d == ScoreDirection::lowerIsBetter ? "lowerIsBetter" : "higherIsBetter";
}

std::optional<ScoreDirection> scoreDirectionFromRaw(std::string_view raw)
{
    if (raw == "lowerIsBetter")
        return ScoreDirection::lowerIsBetter;
    if (raw == "higherIsBetter")
        return ScoreDirection::higherIsBetter;
    return std::nullopt;
}

std::string_view lineSourceRaw(LineSource s) { return rowOf(s).raw; }
std::string_view lineSourceLabel(LineSource s) { return rowOf(s).label; }

std::optional<LineSource> lineSourceFromRaw(std::string_view raw)
{
    for (const SourceRow& row : kSourceRows)
        if (row.raw == raw)
            return row.source;
    return std::nullopt;
}

CandidateRef CandidateRef::make(Date now, int number)
{
    char digits[16];
    // Clamping keeps the number at four digits whatever the caller passes: 12 becomes 1000 and
    // 12345 becomes 9999.
    std::snprintf(digits, sizeof digits, "%04d", std::clamp(number, 1000, 9999));
    return CandidateRef{"C-" + now.localText("yyMMdd") + "-" + digits, now};
}

CandidateRef CandidateRef::create()
{
    // Static, so the engine is seeded once, on the first call, and later calls continue its
    // sequence.
    static std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<int> number(1000, 9999);
    return make(Date::now(), number(engine));
}

// Takes the values as given, without checking them. The onset and response times are neighbouring
// doubles, so a caller that swaps them gets no compile error.
TaskResult TaskResult::make(std::string candidateId, std::string subjectId, std::string domain, int round,
                            int trialIndex, double stimulusOnsetUptime, double responseUptime,
                            std::optional<double> rtMs, std::optional<bool> correct,
                            std::optional<double> metric, std::optional<std::string> metricUnit,
                            std::string invalidReason, bool frameDrop,
                            std::optional<std::string> onsetBasis, std::optional<double> renderLatencyMs)
{
    TaskResult r;
    r.id = newUuid();
    r.candidateId = std::move(candidateId);
    r.subjectId = std::move(subjectId);
    r.domain = std::move(domain);
    r.round = round;
    r.trialIndex = trialIndex;
    r.stimulusOnsetUptime = stimulusOnsetUptime;
    r.responseUptime = responseUptime;
    r.rtMs = rtMs;
    r.correct = correct;
    r.metric = metric;
    r.metricUnit = std::move(metricUnit);
    r.invalidReason = std::move(invalidReason);
    r.frameDrop = frameDrop;
    r.recordedAt = Date::now();
    r.onsetBasis = std::move(onsetBasis);
    r.renderLatencyMs = renderLatencyMs;
    return r;
}

ValidityVerdict ValidityVerdict::fromCompletion(int valid, int total, std::vector<std::string> reasons)
{
    // Taking at least 1 as the divisor avoids dividing by zero: 0 of 0 gives a share of 0 and is
    // unusable. With 10 rounds, 9 valid give 0.9 and pass, while 8 give 0.8 and fail. The verdict
    // keeps the total as passed, not the raised one.
    const double share = static_cast<double>(valid) / static_cast<double>(std::max(total, 1));
    return ValidityVerdict{valid >= 1 && share >= 0.9, std::move(reasons), valid, total};
}
