/*
 * Makes the brief page's short texts from a subject's plain values. The functions keep no state,
 * and each input gets some text, with fallbacks for other domains and directions.
 */
#include "subject/brieftexts.h"

#include "format.h"

namespace BriefTexts {

std::string kicker(const std::string& subjectId, Domain domain)
{
    return "科目简报 · " + subjectId + " / " + std::string(domainCode(domain));
}

std::string emblemAsset(Domain domain)
{
    switch (domain) {
    case Domain::VIS: return "icon-domain-visual";
    case Domain::RT: return "icon-domain-reaction";
    case Domain::MOTOR: return "icon-domain-control";
    default: return "cine-emblem";
    }
}

std::string referenceLine(ScoreDirection direction, double reference, const std::string& unit)
{
    const char* sign = direction == ScoreDirection::lowerIsBetter ? "≤" : "≥";
    // An empty unit leaves a trailing space after the number.
    return std::string(sign) + " " + truncatedInteger(reference) + " " + unit;
}

std::string lineSource(bool simplified)
{
    return simplified ? "未设定参考线" : "公开训练参考（假设值）";
}

} // namespace BriefTexts
