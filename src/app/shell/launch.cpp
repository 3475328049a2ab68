/*
 * Turns the launch arguments into plain values and prepares the environment. parse picks the raw
 * texts, and the two from functions map them by exact match, so an unknown value falls back to a
 * default instead of failing. ignoreRelativeBaseFolders stands apart: it changes the process
 * itself.
 */
#include "shell/launch.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <sstream>

namespace {

std::optional<std::string> valueOf(const std::vector<std::string>& arguments, std::string_view prefix)
{
    for (const std::string& argument : arguments) {
        if (!argument.starts_with(prefix))
            continue;
        // Copies the argument while jumping over each prefix: "--stage=a--stage=b" gives "ab", and
        // a bare "--stage=" gives an empty text, not an absent one. The prefix must not be empty,
        // or the position would never advance.
        std::string value;
        for (size_t at = 0; at < argument.size();) {
            if (argument.compare(at, prefix.size(), prefix) == 0) {
                at += prefix.size();
            } else {
                value += argument[at];
                ++at;
            }
        }
        return value;
    }
    return std::nullopt;
}

} // namespace

LaunchArguments LaunchArguments::parse(const std::vector<std::string>& arguments)
{
    LaunchArguments a;
    a.stage = valueOf(arguments, kStagePrefix);
    a.subject = valueOf(arguments, kSubjectPrefix);
    a.a11y = valueOf(arguments, kA11yPrefix);
    // Looks at the whole list, not just the first stage: "--stage=brief --stage=renderprobe" gives
    // the stage "brief" with the probe on.
    for (const std::string& argument : arguments)
        a.renderProbe = a.renderProbe || argument == kRenderProbe;
    return a;
}

A11yPreset A11yPreset::from(const std::optional<std::string>& value)
{
    A11yPreset p;
    // An absent value equals none of these texts, so it leaves all flags off.
    if (value == "large")
        p.largeText = true;
    else if (value == "light")
        p.lightAppearance = true;
    else if (value == "reduce")
        p.reduceMotion = true;
    else if (value == "all")
        p = {true, true, true};
    return p;
}

StagePlan StagePlan::from(const LaunchArguments& arguments)
{
    const std::string stage = arguments.stage.value_or("");
    if (stage == "consent" || stage == "calibration" || stage == "brief")
        return {Kind::plain, stage, std::nullopt};
    if (stage == "guardian" || stage == "retest" || stage == "privacy")
        return {Kind::withScorecard, stage, std::nullopt};
    // The subject goes on unchecked and may be absent.
    if (stage == "running")
        return {Kind::staging, stage, arguments.subject};
    if (stage == "result" || stage == "report")
        return {Kind::staging, stage, std::nullopt};
    return {Kind::plain, "checkIn", std::nullopt};
}

std::string selfCheckLine(std::string_view tag, const SelfCheckResult& result)
{
    // Appended piece by piece: g++ 12 warns (-Wrestrict, wrongly) on "[" + a temporary text.
    std::string line = "[";
    line += tag;
    line += "] ";
    line += result.passed ? "PASS" : "FAIL";
    line += " · ";
    line += result.message;
    return line;
}

void ignoreRelativeBaseFolders()
{
    // An empty value is removed too, since its first character is the terminator and not a slash.
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        if (const char* value = std::getenv(name); value && value[0] != '/')
            ::unsetenv(name);
    for (const char* name : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
        const char* value = std::getenv(name);
        if (!value)
            continue;
        // Keeps the absolute entries in their order: "/usr/share:share::/opt" becomes
        // "/usr/share:/opt".
        std::string kept;
        std::istringstream entries{std::string(value)};
        for (std::string entry; std::getline(entries, entry, ':');)
            if (entry.starts_with('/'))
                kept += (kept.empty() ? "" : ":") + entry;
        // Compared before any change to the variable, while the pointer from getenv still holds.
        if (kept == value)
            continue;
        if (kept.empty())
            ::unsetenv(name);
        else
            ::setenv(name, kept.c_str(), 1);
    }
}
