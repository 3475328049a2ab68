// The privacy page's texts and the two-step erase it offers.
#pragma once

#include <string>

namespace PrivacyTexts {

inline constexpr const char* kKicker = "数据与删除";
inline constexpr const char* kTitle = "本机数据";
inline constexpr const char* kCountLabel = "本机存储文件数";
inline constexpr const char* kNoteErasable = "测评结果及原始试次记录可一次性删除，删除后不可恢复。";
inline constexpr const char* kNoteWhat = "删除的是测评成绩和试次记录。";
inline constexpr const char* kWarning = "删除后，本机本次测评成绩与原始试次记录将全部清除，且不可恢复。";
inline constexpr const char* kErase = "删除本机数据";
inline constexpr const char* kBack = "返回成绩单";
inline constexpr const char* kConfirm = "确认删除";
inline constexpr const char* kCancel = "取消";

// The entries directly inside the application folder, as a decimal integer.
std::string fileCountText(int count);

} // namespace PrivacyTexts

namespace RetestTexts {

inline constexpr const char* kKicker = "复测 · 本机记录状态";
inline constexpr const char* kTitle = "重测与稳定性记录";
inline constexpr const char* kNote = "复测记录按场次归档；稳定性指标须在满足配对条件后由独立复算工具出具。";
inline constexpr const char* kStart = "开始复测 →";
inline constexpr const char* kBack = "返回成绩单";

} // namespace RetestTexts
