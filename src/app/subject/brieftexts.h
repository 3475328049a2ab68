// What the brief page shows of its subject, as plain functions of the plugin's properties.
#pragma once

#include "records.h"
#include "subject.h"

#include <string>

namespace BriefTexts {

// "科目简报 · A1 / VIS".
std::string kicker(const std::string& subjectId, Domain domain);
// The bundle image of the domain's emblem: three domains have their own, the rest share one.
std::string emblemAsset(Domain domain);
// "≤ 350 ms": the reference cut toward zero, never rounded (0.9 s gives "≤ 0 s").
std::string referenceLine(ScoreDirection direction, double reference, const std::string& unit);
// "未设定参考线" for a simplified subject, else "公开训练参考（假设值）".
std::string lineSource(bool simplified);

inline constexpr const char* kReferenceLabel = "对照参考线（假设值）";
inline constexpr const char* kLineSourceLabel = "达标线来源";

} // namespace BriefTexts
