// The guardian view's two readouts: how many subjects were completed and the candidate number.
#pragma once

#include "records.h"

#include <string>

namespace GuardianTexts {

inline constexpr const char* kKicker = "陪同者视图 · 只读";
inline constexpr const char* kTitle = "本场测评完成情况";
inline constexpr const char* kCompletedLabel = "完成科目";
inline constexpr const char* kCandidateLabel = "候选编号";
inline constexpr const char* kNote = "本视图仅呈现完成科目数与候选编号，不提供分项数值。";
inline constexpr const char* kBack = "返回成绩单";

// Rows with a raw value, usable or not.
int completedCount(const Scorecard& card);
// "16 / 18".
std::string completionText(const Scorecard& card);

} // namespace GuardianTexts
