/*
 * Checks how the command line and the environment are turned into a start. LaunchArguments::parse
 * picks the values out of the argument list, then StagePlan::from and A11yPreset::from interpret
 * them, and a value they don't know gives the check-in plan or no flags instead of an error. The
 * render probe and the frame-timing stage are asked of the parsed arguments directly, apart from
 * the plan. The last test changes the process's own environment and puts it back at its end.
 */
#include "assessmentsession.h"
#include "shell/launch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace launch_test {

using Kind = StagePlan::Kind;

// Puts a program path in front, as in a real argument list, so the cases name only the options.
// The list is taken by value, so the caller's copy stays unchanged.
StagePlan planOf(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "/opt/pinewick/pinewick");
    return StagePlan::from(LaunchArguments::parse(arguments));
}

TEST(LaunchArguments, StageValuesGiveTheirSessions)
{
    struct Case { std::vector<std::string> arguments; StagePlan expected; };
    // Each row compares the whole plan: kind, phase and subject. A subject is passed on unchecked,
    // so Z9 arrives as given, while the result stage drops B1. Removing both prefixes from
    // "--stage=bri--stage=ef" joins "bri" and "ef" into "brief".
    const Case kCases[] = {
        {{}, {Kind::plain, "checkIn", {}}},
        {{"--stage=checkIn"}, {Kind::plain, "checkIn", {}}},
        {{"--stage=consent"}, {Kind::plain, "consent", {}}},
        {{"--stage=calibration"}, {Kind::plain, "calibration", {}}},
        {{"--stage=brief"}, {Kind::plain, "brief", {}}},
        {{"--stage=guardian"}, {Kind::withScorecard, "guardian", {}}},
        {{"--stage=retest"}, {Kind::withScorecard, "retest", {}}},
        {{"--stage=privacy"}, {Kind::withScorecard, "privacy", {}}},
        {{"--stage=running"}, {Kind::staging, "running", {}}},
        {{"--stage=running", "--subject=A1"}, {Kind::staging, "running", "A1"}},
        {{"--subject=Z9", "--stage=running"}, {Kind::staging, "running", "Z9"}},
        {{"--stage=result", "--subject=B1"}, {Kind::staging, "result", {}}},
        {{"--stage=report"}, {Kind::staging, "report", {}}},
        // Names are matched exactly.
        {{"--stage=Brief"}, {Kind::plain, "checkIn", {}}},
        {{"--stage=checkin"}, {Kind::plain, "checkIn", {}}},
        {{"--stage=brief "}, {Kind::plain, "checkIn", {}}},
        {{"--stage=renderprobe"}, {Kind::plain, "checkIn", {}}},
        {{"--stage=frametiming"}, {Kind::plain, "checkIn", {}}},
        {{"--stage="}, {Kind::plain, "checkIn", {}}},
        // The first argument with the prefix wins; the prefix is removed wherever it occurs.
        {{"--stage=brief", "--stage=report"}, {Kind::plain, "brief", {}}},
        {{"--stage=--stage=brief"}, {Kind::plain, "brief", {}}},
        {{"--stage=bri--stage=ef"}, {Kind::plain, "brief", {}}},
        {{"-stage=brief"}, {Kind::plain, "checkIn", {}}},
        // The subject reaches the running stage only.
        {{"--subject=A1"}, {Kind::plain, "checkIn", {}}},
        {{"--stage=brief", "--subject=A1"}, {Kind::plain, "brief", {}}},
    };
    for (const Case& c : kCases) {
        std::string name;
        for (const auto& a : c.arguments)
            name += a + " ";
        SCOPED_TRACE(name);
        EXPECT_EQ(planOf(c.arguments), c.expected);
    }
}

TEST(LaunchArguments, RenderProbeIsAnyArgumentEqualToItWhateverTheFirstStageSays)
{
    // Takes the complete list, program name included, so that the empty list can be tried too.
    const auto probe = [](std::vector<std::string> arguments) { return LaunchArguments::parse(arguments).renderProbe; };
    EXPECT_TRUE(probe({"app", "--stage=renderprobe"}));
    EXPECT_TRUE(probe({"app", "--stage=brief", "--stage=renderprobe"}));
    EXPECT_FALSE(probe({"app", "--stage=renderprobe2"}));
    // The whole argument is compared here. Prefix removal, which would leave "renderprobe", plays
    // no part, unlike in the choice of the stage.
    EXPECT_FALSE(probe({"app", "--stage=--stage=renderprobe"}));
    EXPECT_FALSE(probe({}));

    const LaunchArguments both = LaunchArguments::parse({"app", "--stage=brief", "--stage=renderprobe"});
    // The two answers are independent: the first stage still sets the plan while the later
    // argument switches the probe on.
    EXPECT_EQ(StagePlan::from(both).phase, "brief");
    EXPECT_TRUE(both.renderProbe);
}

// Every phase can be started at by its name, as the README's stage list says; one that
// StagePlan::from does not know would silently open the check-in page instead.
TEST(LaunchArguments, EveryPhaseIsAStageByItsName)
{
    for (AssessmentSession::Phase phase : AssessmentSession::kAllPhases) {
        const std::string name(AssessmentSession::name(phase));
        SCOPED_TRACE(name);
        // Comparing the phase is enough to catch the fallback, because its name, checkIn, differs
        // from that of the other phases. The kind is left out, since it varies with the phase.
        EXPECT_EQ(planOf({"--stage=" + name}).phase, name);
    }
}

TEST(LaunchArguments, OnlyTheFrameTimingStageExitsEarly)
{
    EXPECT_TRUE(LaunchArguments::parse({"app", "--stage=frametiming"}).frameTimingOnly());
    // Here the first stage argument decides, so the order of the same two values turns the answer
    // round; the render probe is found in any position.
    EXPECT_TRUE(LaunchArguments::parse({"app", "--stage=frametiming", "--stage=brief"}).frameTimingOnly());
    EXPECT_FALSE(LaunchArguments::parse({"app", "--stage=brief", "--stage=frametiming"}).frameTimingOnly());
    EXPECT_FALSE(LaunchArguments::parse({"app", "--stage=FrameTiming"}).frameTimingOnly());
    EXPECT_FALSE(LaunchArguments::parse({"app"}).frameTimingOnly());
}

TEST(A11yPreset, ValuesSwitchOnTheirFlagsAndNothingElse)
{
    struct Case { std::optional<std::string> value; A11yPreset expected; };
    // Values are matched whole and by case, so "large,light" is not read as a list and sets
    // neither flag. Flags a row doesn't name stay false.
    const Case kCases[] = {
        {std::nullopt, {}},
        {"large", {.largeText = true}},
        {"light", {.lightAppearance = true}},
        {"reduce", {.reduceMotion = true}},
        {"all", {true, true, true}},
        {"Large", {}},
        {"ALL", {}},
        {"large,light", {}},
        {"", {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.value.value_or("(absent)"));
        EXPECT_EQ(A11yPreset::from(c.value), c.expected);
    }
    // As with the stage, the first argument with the prefix wins.
    EXPECT_EQ(LaunchArguments::parse({"app", "--a11y=light", "--a11y=large"}).a11y, "light");
}

TEST(SelfCheckLine, TagVerdictMiddleDotAndMessage)
{
    EXPECT_EQ(selfCheckLine("ScoringContract", {true, "18/18 科目一致"}), "[ScoringContract] PASS · 18/18 科目一致");
    EXPECT_EQ(selfCheckLine("FrameTimingContract", {false, "x"}), "[FrameTimingContract] FAIL · x");
}

// The variables of the XDG base-directory rule, each absent, absolute or relative: a relative
// folder is taken out, a list keeps its absolute entries, and everything else stays as it was.
TEST(BaseFolders, RelativeFoldersAreTakenOutOfTheEnvironment)
{
    const char* const kNames[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME",
                                  "XDG_RUNTIME_DIR", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS", "HOME"};
    std::map<std::string, std::optional<std::string>> saved;
    // The values are copied into strings because a pointer from getenv may not outlive the changes
    // below. An empty optional records a variable that was not set, which differs from one set to
    // nothing.
    for (const char* name : kNames)
        saved[name] = std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt;
    using Values = std::map<std::string, std::optional<std::string>>;
    struct Case {
        const char* name;
        // Each value here must be present, since it is dereferenced when set; a variable that
        // should be absent is left out of the row.
        Values before;
        // An empty optional means the variable must end up unset. Only the names listed here are
        // checked.
        Values after;
    };
    // In the list row, "share:/usr/share::../x:/opt/share" loses "share", the empty entry and
    // "../x", and the two absolute entries keep their order. "etc" leaves nothing, so that
    // variable is unset rather than emptied. A leading "~" is not expanded and counts as relative.
    const Case kCases[] = {
        {"absolute folders stay",
         {{"XDG_DATA_HOME", "/home/c/data"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}, {"XDG_DATA_DIRS", "/usr/share:/opt/share"}},
         {{"XDG_DATA_HOME", "/home/c/data"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}, {"XDG_DATA_DIRS", "/usr/share:/opt/share"}}},
        {"relative folders go",
         {{"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "./config"}, {"XDG_STATE_HOME", "~/state"},
          {"XDG_CACHE_HOME", ""}, {"XDG_RUNTIME_DIR", "run"}},
         {{"XDG_DATA_HOME", std::nullopt}, {"XDG_CONFIG_HOME", std::nullopt}, {"XDG_STATE_HOME", std::nullopt},
          {"XDG_CACHE_HOME", std::nullopt}, {"XDG_RUNTIME_DIR", std::nullopt}}},
        {"a list keeps its absolute entries",
         {{"XDG_DATA_DIRS", "share:/usr/share::../x:/opt/share"}, {"XDG_CONFIG_DIRS", "etc"}},
         {{"XDG_DATA_DIRS", "/usr/share:/opt/share"}, {"XDG_CONFIG_DIRS", std::nullopt}}},
        {"no other variable is touched", {{"HOME", "relative-home"}}, {{"HOME", "relative-home"}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Clearing all the names first keeps the real environment and the previous row out of this
        // one.
        for (const char* name : kNames)
            ::unsetenv(name);
        for (const auto& [name, value] : c.before)
            ::setenv(name.c_str(), value->c_str(), 1);

        ignoreRelativeBaseFolders();

        for (const auto& [name, value] : c.after) {
            const char* now = std::getenv(name.c_str());
            // A null from getenv becomes an empty optional, so a variable left set to an empty
            // string would fail where unset is expected.
            EXPECT_EQ(now ? std::optional<std::string>(now) : std::nullopt, value) << name;
        }
    }
    // The environment belongs to the whole process, so later tests would see what is left in it.
    // The checks above don't end the test when they fail, so this restoring is still reached.
    for (const auto& [name, value] : saved)
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
}

} // namespace launch_test
