// The domain sidebar's logic: the session's subjects grouped by domain, each row's status, value
// and colours, and the header count.
#pragma once

#include "assessmentsession.h"
#include "records.h"
#include "subject.h"

#include <optional>
#include <string>
#include <vector>

namespace SidebarTexts {

inline constexpr const char* kTitle = "科目清单";
inline constexpr const char* kHint = "点选任一科目";

// One domain's subjects, in the session's order.
struct Group {
    Domain domain = Domain::VIS;
    std::vector<PluginPtr> plugins;
};
// Groups in the order each domain first occurs among the plugins; no group for a domain without one.
std::vector<Group> groups(const std::vector<PluginPtr>& plugins);

// Only brief and running mark a current row.
bool isActivePhase(AssessmentSession::Phase phase);

struct Row {
    std::string subjectId;
    std::string name;
    bool current = false;
    std::string status;                // "进行中", "待测", "已完成" or "未记全"
    std::optional<std::string> value;  // the display text of a usable outcome
    // Palette roles: background "brandSoft" (current), "panel" at 0.55 (an outcome) or none.
    std::string backgroundRole;
    double backgroundOpacity = 0;
    std::string idRole;                // "brand" when current, else "ink3"
    std::string accessibleName;        // "选择科目 A1 舒尔特方格"
};
Row row(const TaskPlugin& plugin, const AssessmentSession& session);

// Stored outcomes, usable or not, and the number of subjects: "0/18".
std::string headerCount(const AssessmentSession& session);

} // namespace SidebarTexts
