// The two legal documents of the settings sheet, their fixed paragraphs, and the settings sheet's
// own texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class LegalDoc { privacy, terms };

namespace LegalTexts {

// "privacy" or "terms".
std::string_view rawValue(LegalDoc doc);
// Exactly "privacy" or "terms"; any other text, other capitalisation included, gives none.
std::optional<LegalDoc> fromRaw(std::string_view raw);
// "隐私政策" or "使用条款".
std::string_view title(LegalDoc doc);

inline constexpr const char* kCompany = "澄岚科技有限公司";
// The privacy policy's seven paragraphs or the terms' three, in order; the contact paragraph of
// the policy carries the operator's phone number and contact page.
std::vector<std::string> paragraphs(LegalDoc doc);
// The link under the terms: "Apple 标准最终用户许可协议".
inline constexpr const char* kLicenceLinkTitle = "Apple 标准最终用户许可协议";

} // namespace LegalTexts

namespace SettingsTexts {

inline constexpr const char* kTitle = "界面设置";
inline constexpr const char* kDone = "完成";
inline constexpr const char* kDisplaySection = "显示偏好";
inline constexpr const char* kLargeText = "大字号 A+";
inline constexpr const char* kMotion = "动效";
inline constexpr const char* kLightAppearance = "浅色外观";
inline constexpr const char* kLegalSection = "法律与支持";
inline constexpr const char* kContact = "联系客服";
inline constexpr const char* kNoteSection = "说明";
inline constexpr const char* kNote =
    "显示偏好只在本次打开期间有效，退出后恢复默认。测量过程中界面自动锁定，不显示本面板。";
// "客服电话 " and the operator's number, then "。运营者：澄岚科技有限公司。".
std::string serviceLine();

} // namespace SettingsTexts
