/*
 * Works out the sidebar's contents afresh on each call and keeps no state. The plugins are
 * gathered under their domains, and a row is then worked out for one plugin from the session's
 * phase, current plugin and stored outcomes. Those outcomes are looked up by the plugin's id, so a
 * row and the header count rest on the same collection.
 */
#include "root/sidebartexts.h"

#include "format.h"

#include <algorithm>

namespace SidebarTexts {

std::vector<Group> groups(const std::vector<PluginPtr>& plugins)
{
    std::vector<Group> out;
    for (const PluginPtr& plugin : plugins) {
        const Domain domain = plugin->domain();
        // A linear search keeps first-seen order, which a map sorted by domain would lose: domains
        // A, B, A give group A with the first and third plugins, then group B.
        auto found = std::find_if(out.begin(), out.end(), [&](const Group& g) { return g.domain == domain; });
        if (found == out.end())
            out.push_back(Group{.domain = domain, .plugins = {plugin}});
        else
            found->plugins.push_back(plugin);
    }
    return out;
}

bool isActivePhase(AssessmentSession::Phase phase)
{
    return phase == AssessmentSession::Phase::brief || phase == AssessmentSession::Phase::running;
}

Row row(const TaskPlugin& plugin, const AssessmentSession& session)
{
    Row out;
    out.subjectId = plugin.id();
    out.name = plugin.name();
    const PluginPtr currentPlugin = session.currentPlugin();
    // The current plugin can be null, so it is tested before its id is read; outside the two
    // active phases no row is current, even if a plugin is still set.
    out.current = isActivePhase(session.phase()) && currentPlugin && currentPlugin->id() == plugin.id();

    const auto stored = session.outcomes().find(plugin.id());
    const SubjectOutcome* outcome = stored == session.outcomes().end() ? nullptr : &stored->second;
    // A stored outcome decides the status before the current mark does: a current subject that
    // already has a usable outcome reads "已完成", not "进行中".
    if (!outcome)
        out.status = out.current ? "进行中" : "待测";
    else if (outcome->validity.usable)
        out.status = "已完成";
    else
        out.status = "未记全";
    if (outcome && outcome->validity.usable)
        out.value = outcome->display;

    // For the background the current mark comes first, the reverse of the status; a row with
    // neither keeps an empty role and opacity 0.
    if (out.current) {
        out.backgroundRole = "brandSoft";
        out.backgroundOpacity = 1;
    } else if (outcome) {
        out.backgroundRole = "panel";
        out.backgroundOpacity = 0.55;
    }
    out.idRole = out.current ? "brand" : "ink3";
    out.accessibleName = "选择科目 " + out.subjectId + " " + out.name;
    return out;
}

std::string headerCount(const AssessmentSession& session)
{
    // Zero decimals print the counts as whole numbers: 3 outcomes among 18 subjects give "3/18".
    return fixed(static_cast<double>(session.outcomes().size()), 0) + "/" +
           fixed(static_cast<double>(session.plugins().size()), 0);
}

} // namespace SidebarTexts
