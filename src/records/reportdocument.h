// One scorecard as a complete HTML report that carries its own style sheet and images.
#pragma once

#include "records.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TaskRegistry;

namespace ReportDocument {

inline constexpr const char* productName = "青橙棱镜";
inline constexpr const char* reportTitle = "本机多科目计时测试报告";

// Where a bundle resource is: the file of that base name and extension, or nothing.
using AssetLookup = std::function<std::optional<QString>(const QString& name, const QString& ext)>;

// The whole document; never fails. The registry's plugins judge the rows and give the footnotes;
// images the lookup cannot find or read are left out.
std::string html(const Scorecard& card, const TaskRegistry& registry, const AssetLookup& assets);

// The document's pieces.
std::string page(const std::string& body);
std::string rowsSection(const Scorecard& card, const TaskRegistry& registry, const AssetLookup& assets);
std::string domainSection(const std::vector<DomainProfileEntry>& profile);
std::string footnotesSection(const Scorecard& card, const TaskRegistry& registry);
std::string gradeBadge(const std::string& subjectId, std::optional<double> raw, const AssetLookup& assets);
std::string footer(const AssetLookup& assets);
// "&", "<", ">" and the double quote, in this order; nothing else.
std::string escape(std::string_view text);
// "data:image/png;base64,…" of the named PNG, read anew; nothing when it is missing or unreadable.
std::optional<std::string> pngDataUri(const std::string& name, const AssetLookup& assets);

// The fixed style sheet.
extern const char* const kStyleSheet;

} // namespace ReportDocument
