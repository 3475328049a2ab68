#include "assessmentsession.h"
#include "shell/launch.h"

#include <gtest/gtest.h>

#include <string>

namespace launch_test {

using Kind = StagePlan::Kind;

StagePlan planOf(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "/opt/pinewick/pinewick");
    return StagePlan::from(LaunchArguments::parse(arguments));
}

TEST(LaunchArguments, StageValuesGiveTheirSessions)
{
    struct Case { std::vector<std::string> arguments; StagePlan expected; };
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
    const auto probe = [](std::vector<std::string> arguments) { return LaunchArguments::parse(arguments).renderProbe; };
    EXPECT_TRUE(probe({"app", "--stage=renderprobe"}));
    EXPECT_TRUE(probe({"app", "--stage=brief", "--stage=renderprobe"}));
    EXPECT_FALSE(probe({"app", "--stage=renderprobe2"}));
    EXPECT_FALSE(probe({"app", "--stage=--stage=renderprobe"}));
    EXPECT_FALSE(probe({}));

    const LaunchArguments both = LaunchArguments::parse({"app", "--stage=brief", "--stage=renderprobe"});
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
        EXPECT_EQ(planOf({"--stage=" + name}).phase, name);
    }
}

TEST(LaunchArguments, OnlyTheFrameTimingStageExitsEarly)
{
    EXPECT_TRUE(LaunchArguments::parse({"app", "--stage=frametiming"}).frameTimingOnly());
    EXPECT_TRUE(LaunchArguments::parse({"app", "--stage=frametiming", "--stage=brief"}).frameTimingOnly());
    EXPECT_FALSE(LaunchArguments::parse({"app", "--stage=brief", "--stage=frametiming"}).frameTimingOnly());
    EXPECT_FALSE(LaunchArguments::parse({"app", "--stage=FrameTiming"}).frameTimingOnly());
    EXPECT_FALSE(LaunchArguments::parse({"app"}).frameTimingOnly());
}

TEST(A11yPreset, ValuesSwitchOnTheirFlagsAndNothingElse)
{
    struct Case { std::optional<std::string> value; A11yPreset expected; };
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
    EXPECT_EQ(LaunchArguments::parse({"app", "--a11y=light", "--a11y=large"}).a11y, "light");
}

TEST(SelfCheckLine, TagVerdictMiddleDotAndMessage)
{
    EXPECT_EQ(selfCheckLine("ScoringContract", {true, "18/18 科目一致"}), "[ScoringContract] PASS · 18/18 科目一致");
    EXPECT_EQ(selfCheckLine("FrameTimingContract", {false, "x"}), "[FrameTimingContract] FAIL · x");
}

} // namespace launch_test
