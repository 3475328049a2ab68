// The hero check-in panel's texts and the sizes that follow the size class.
#pragma once

#include <string>

namespace HeroTexts {

inline constexpr const char* kKicker = "测试现场 · 本机实测";
inline constexpr const char* kProduct = "青橙棱镜";
inline constexpr const char* kReferenceNote = "开考前可查阅全部 18 项参考线。参考线是假设值，不是常模。";
inline constexpr const char* kPlateLabel = "匿名候选编号";
inline constexpr const char* kMethodLabel = "测量方式";
inline constexpr const char* kMethodValue = "本机实测 · 原始值";
inline constexpr const char* kNormLabel = "常模";
inline constexpr const char* kNormValue = "尚未建立（n=0）";
inline constexpr const char* kStart = "开始测评 →";
inline constexpr const char* kPictureName = "本机测试主视觉";
inline constexpr const char* kChip = "青橙棱镜";
inline constexpr const char* kPlateKicker = "电子竞技潜质测试";
inline constexpr const char* kPlateFootnote = "逐项计时 · 当场给出原始成绩";

// "本场 18 项实测，逐项计时、当场出成绩。"
std::string countSentence(int subjectCount);
// "18 项实测" on the picture.
std::string plateCount(int subjectCount);

// What the layout changes with the size class.
struct Layout {
    const char* productScale;  // "title2" compact, "title1" otherwise
    double plateMinHeight;     // 170 compact, 430 otherwise
    double plateWidth;         // 0 compact (the full width), 330 otherwise
    double startMinWidth;      // 0 compact (the full width), 190 otherwise
    double spacing;            // 16 between column and plate stacked, 24 side by side
};
Layout layout(bool compact);

} // namespace HeroTexts
