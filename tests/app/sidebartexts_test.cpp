/*
 * Checks the texts and colour roles that SidebarTexts derives from a session: how subjects are
 * grouped by domain, what a subject's row says and how the header counts. SidebarTexts is asked
 * afresh after each change, so a test moves the session on and reads the row again. finished()
 * makes the outcomes fed to the session, and rowOf() finds the plugin and builds its row.
 */
#include "root/sidebartexts.h"

#include "fakeplugin.h"
#include "sessionharness.h"

#include <gtest/gtest.h>

namespace sidebartexts_test {

SubjectOutcome finished(const TaskPlugin& plugin, bool usable, const std::string& display)
{
    // Starts from a complete outcome and overrides two things. The display text is free and need
    // not agree with the 21.4 underneath, which lets a test tell the two apart.
    SubjectOutcome outcome = SessionHarness::usableOutcome(plugin, 21.4);
    outcome.display = display;
    outcome.validity.usable = usable;
    return outcome;
}

// The reference points into the session's own plugin list, so do not keep it longer than the
// session.
const PluginPtr& pluginOf(const AssessmentSession& session, const std::string& id)
{
    for (const PluginPtr& plugin : session.plugins())
        if (plugin->id() == id)
            return plugin;
    // Callers use the result without a check. An unknown id therefore throws, which gtest reports
    // as a failure of that test.
    throw std::runtime_error("no plugin " + id);
}

SidebarTexts::Row rowOf(const AssessmentSession& session, const std::string& id)
{
    return SidebarTexts::row(*pluginOf(session, id), session);
}

TEST(SidebarTexts, GroupsFollowEachDomainsFirstSubject)
{
    auto plugin = [](const char* id, Domain domain) {
        return FakePlugin::make(SubjectMeta{.id = id, .domain = domain, .name = id, .unit = "ms", .reference = 1,
                                            .direction = ScoreDirection::lowerIsBetter, .brief = "", .why = "",
                                            .simplified = false});
    };
    // RT appears again after VIS: its second subject joins the first RT group.
    const std::vector<PluginPtr> plugins = {plugin("A1", Domain::RT), plugin("B1", Domain::VIS),
                                            plugin("C1", Domain::RT), plugin("D1", Domain::BI)};
    const std::vector<SidebarTexts::Group> groups = SidebarTexts::groups(plugins);
    // Four subjects make three groups: A1 opens RT, B1 opens VIS, C1 goes back into the first
    // group and D1 opens BI.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].domain, Domain::RT);
    ASSERT_EQ(groups[0].plugins.size(), 2u);
    EXPECT_EQ(groups[0].plugins[0]->id(), "A1");
    EXPECT_EQ(groups[0].plugins[1]->id(), "C1");
    EXPECT_EQ(groups[1].domain, Domain::VIS);
    EXPECT_EQ(groups[2].domain, Domain::BI);
}

TEST(SidebarTexts, TheCatalogueMakesTwelveGroupsInIdOrder)
{
    SessionHarness h;
    const auto session = h.makeSession();
    const std::vector<SidebarTexts::Group> groups = SidebarTexts::groups(session->plugins());
    std::vector<std::string> codes;
    size_t subjects = 0;
    for (const auto& g : groups) {
        codes.emplace_back(domainCode(g.domain));
        subjects += g.plugins.size();
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"VIS", "RT", "MOTOR", "MULTI", "DEC", "GAME", "PRED", "STAB", "RHY",
                                               "SPAT", "AUD", "BI"}));
    // The group sizes add up to the number of plugins, so none was dropped or listed twice.
    EXPECT_EQ(subjects, session->plugins().size());
}

TEST(SidebarTexts, CheckInMarksNoRowAndCountsNothing)
{
    SessionHarness h;
    const auto session = h.makeSession();
    const SidebarTexts::Row first = rowOf(*session, "A1");
    EXPECT_FALSE(first.current);
    EXPECT_EQ(first.status, "待测");
    EXPECT_EQ(first.backgroundRole, "");
    EXPECT_EQ(first.idRole, "ink3");
    // The spoken name carries both the id and the subject's name, taken from the plugin so that
    // the test does not repeat the catalogue.
    EXPECT_EQ(first.accessibleName, "选择科目 A1 " + pluginOf(*session, "A1")->name());
    EXPECT_EQ(SidebarTexts::headerCount(*session), "0/18");
}

TEST(SidebarTexts, TheBriefMarksItsSubjectAndEarlierResultsShowTheirValues)
{
    SessionHarness h;
    const auto session = h.makeSession(AssessmentSession::Phase::brief);
    // Finishing a subject leads to its result; jumpTo() then opens the brief of the next one, so
    // the two calls alternate.
    session->handleSubjectFinish(finished(*pluginOf(*session, "A1"), true, "21.4 s"), {});
    session->jumpTo("A2");
    session->handleSubjectFinish(finished(*pluginOf(*session, "A2"), false, "未记全"), {});
    session->jumpTo("B1");
    ASSERT_EQ(session->phase(), AssessmentSession::Phase::brief);

    const SidebarTexts::Row done = rowOf(*session, "A1");
    EXPECT_EQ(done.status, "已完成");
    EXPECT_EQ(done.value, "21.4 s");
    EXPECT_EQ(done.backgroundRole, "panel");
    EXPECT_EQ(done.backgroundOpacity, 0.55);

    const SidebarTexts::Row incomplete = rowOf(*session, "A2");
    // An unusable outcome shows its display text as the status and leaves the value empty, so it
    // cannot be taken for a measured result.
    EXPECT_EQ(incomplete.status, "未记全");
    EXPECT_FALSE(incomplete.value);
    EXPECT_EQ(incomplete.backgroundRole, "panel");

    // B1 has no outcome yet and is the subject of the open brief, which makes it the current row.
    const SidebarTexts::Row current = rowOf(*session, "B1");
    EXPECT_TRUE(current.current);
    EXPECT_EQ(current.status, "进行中");
    EXPECT_EQ(current.backgroundRole, "brandSoft");
    EXPECT_EQ(current.idRole, "brand");

    // The unusable outcome counts too.
    EXPECT_EQ(SidebarTexts::headerCount(*session), "2/18");
}

TEST(SidebarTexts, OnTheResultTheFinishedSubjectIsNoLongerCurrent)
{
    SessionHarness h;
    const auto session = h.makeSession(AssessmentSession::Phase::brief);
    session->handleSubjectFinish(finished(*pluginOf(*session, "A1"), true, "21.4 s"), {});
    ASSERT_EQ(session->phase(), AssessmentSession::Phase::result);
    // The session still has A1 as its subject, as the retry below shows, but on the result page
    // the row is no longer marked for it.
    const SidebarTexts::Row row = rowOf(*session, "A1");
    EXPECT_FALSE(row.current);
    EXPECT_EQ(row.status, "已完成");
    EXPECT_EQ(row.idRole, "ink3");
    // A retry removes the outcome: during its brief the row is in progress again.
    session->retryCurrent();
    // This needs both effects of the retry: with the outcome still stored, or the phase still at
    // the result, the status would not be back in progress.
    EXPECT_EQ(rowOf(*session, "A1").status, "进行中");
}

TEST(SidebarTexts, OnlyBriefAndRunningAreActive)
{
    // Going through the whole list of phases also covers the ones that must not count as active,
    // and a phase added to it later is expected to be inactive.
    for (AssessmentSession::Phase phase : AssessmentSession::kAllPhases) {
        SCOPED_TRACE(AssessmentSession::name(phase));
        const bool active = phase == AssessmentSession::Phase::brief || phase == AssessmentSession::Phase::running;
        EXPECT_EQ(SidebarTexts::isActivePhase(phase), active);
    }
}

} // namespace sidebartexts_test
