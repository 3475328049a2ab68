// The launch arguments and what start-up makes of them: the display preset, the stage's session,
// the self-check lines and the frame-timing exit.
#pragma once

#include "selfcheck.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct LaunchArguments {
    static constexpr std::string_view kStagePrefix = "--stage=";
    static constexpr std::string_view kSubjectPrefix = "--subject=";
    static constexpr std::string_view kA11yPrefix = "--a11y=";
    static constexpr std::string_view kRenderProbe = "--stage=renderprobe";

    std::optional<std::string> stage;
    std::optional<std::string> subject;
    std::optional<std::string> a11y;
    // Some argument is exactly "--stage=renderprobe", wherever it stands.
    bool renderProbe = false;

    // The whole argument list, the program path included. Per prefix the first argument that
    // begins with it counts, and its value is that argument with every occurrence of the prefix
    // removed ("--stage=--stage=brief" gives "brief").
    static LaunchArguments parse(const std::vector<std::string>& arguments);
    // The stage asks for the frame-timing check alone: no window, exit with its verdict.
    bool frameTimingOnly() const { return stage == "frametiming"; }
};

// The flags a "--a11y=" value switches on; it never switches one off.
struct A11yPreset {
    bool largeText = false;
    bool lightAppearance = false;
    bool reduceMotion = false;

    // "large", "light", "reduce" or "all", exactly; anything else sets nothing.
    static A11yPreset from(const std::optional<std::string>& value);

    friend bool operator==(const A11yPreset&, const A11yPreset&) = default;
};

// The session a stage value asks for, matched exactly and case-sensitively.
struct StagePlan {
    enum class Kind {
        plain,          // a new session at the phase
        withScorecard,  // a new session at the phase with a scorecard built at once
        staging,        // a layout-staging session at the phase
    };
    Kind kind = Kind::plain;
    // The phase's case name ("checkIn" …).
    std::string phase = "checkIn";
    // The running stage's subject; only that stage takes one.
    std::optional<std::string> subjectId;

    // Absent, unknown, "renderprobe" and "frametiming" all give a check-in session.
    static StagePlan from(const LaunchArguments& arguments);

    friend bool operator==(const StagePlan&, const StagePlan&) = default;
};

// Takes out of the process's environment every relative folder of the XDG base-directory
// variables (XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_STATE_HOME, XDG_CACHE_HOME, XDG_RUNTIME_DIR, and
// the entries of XDG_DATA_DIRS and XDG_CONFIG_DIRS), which that rule says to ignore: each would
// name another folder from every working folder. What stays is found as if it had never been set,
// by Qt, the sound libraries and the programs the app starts alike. Before any thread is started.
void ignoreRelativeBaseFolders();

// "[ScoringContract] " + "PASS" or "FAIL" + " · " + the message.
std::string selfCheckLine(std::string_view tag, const SelfCheckResult& result);
