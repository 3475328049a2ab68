#include "trialscreens.h"

#include "assessmentcontext.h"
#include "fakeclock.h"
#include "fakeframes.h"
#include "gridmodel.h"
#include "manualscheduler.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

struct Screens {
    FakeClock clock{50.0};
    ManualScheduler scheduler{clock};
    ScriptedRandom random;
    FakeFrames frames{clock};
    TrialFeedbackPort feedback;
    AssessmentContext context{CandidateRef{"C-261215-2222", Date{}}, DeviceProfile{}, nullptr, clock};
    TrialPorts ports{clock, scheduler, random, frames, feedback};
    std::vector<SubjectOutcome> outcomes;

    std::unique_ptr<TrialScreenModel> make(const std::string& subjectId)
    {
        for (const PluginPtr& p : SubjectCatalog::plugins())
            if (p->id() == subjectId)
                return std::unique_ptr<TrialScreenModel>(makeTrialScreen(
                    p->makeView(context, [this](const SubjectOutcome& o, const std::vector<TaskResult>&) {
                        outcomes.push_back(o);
                    }),
                    ports));
        return nullptr;
    }
};

} // namespace

TEST(GenericTrialView, EverySubjectGetsItsScreenAndTick)
{
    const std::map<std::string, std::pair<const char*, double>> kExpected = {
        {"A1", {"grid", 0.05}},         {"A2", {"visualSearch", 0.05}}, {"B1", {"reaction", 0.05}},
        {"B2", {"reaction", 0.05}},     {"C1", {"tracking", 0.05}},     {"C2", {"tracking", 0.05}},
        {"D1", {"dotSelect", 0.05}},    {"D2", {"dualTask", 0.02}},     {"E1", {"reaction", 0.05}},
        {"E2", {"sat", 0.02}},          {"F1", {"sequence", 0.05}},     {"F2", {"board", 0.05}},
        {"G1", {"pattern", 0.05}},      {"H2", {"interference", 0.02}}, {"J1", {"rhythm", 0.02}},
        {"L1", {"rotation", 0.05}},     {"M1", {"audioPan", 0.05}},     {"N1", {"bimanual", 0.02}},
    };
    const auto plugins = SubjectCatalog::plugins();
    ASSERT_EQ(plugins.size(), kExpected.size());
    for (const PluginPtr& p : plugins) {
        SCOPED_TRACE(p->id());
        const auto& spec = dynamic_cast<const MetaBackedPlugin&>(*p).spec();
        const TrialScreen screen = screenFor(spec.kind);
        EXPECT_EQ(screenName(screen), kExpected.at(p->id()).first);
        EXPECT_EQ(tickInterval(screen), kExpected.at(p->id()).second);
    }
    EXPECT_EQ(tickInterval(screenFor(kind::Derived{})), std::nullopt);
}

TEST(GenericTrialView, TheGridGetsItsModelAndTheOthersAPlaceholderThatStillInterrupts)
{
    Screens s;
    const auto grid = s.make("A1");
    EXPECT_EQ(grid->screen(), "grid");
    EXPECT_NE(dynamic_cast<GridModel*>(grid.get()), nullptr);
    EXPECT_EQ(grid->tickIntervalMs(), 50);
    EXPECT_EQ(grid->kicker(), "科目 A1 · VIS");
    EXPECT_EQ(grid->hint(), "按 1 → 25 顺序点击。点错不中断，只记录错点数。");

    const auto choice = s.make("B1");
    EXPECT_EQ(choice->screen(), "placeholder");
    EXPECT_EQ(choice->kindName(), "reaction");
    choice->start();
    choice->interrupt();
    ASSERT_EQ(s.outcomes.size(), 1u);
    EXPECT_EQ(s.outcomes[0].subjectId, "B1");
    EXPECT_EQ(s.outcomes[0].validity.totalRounds, 3);
    EXPECT_TRUE(choice->finished());
}

TEST(GridModel, APressIsTimedWhenItArrivesAndTheTimerTicksPrecisely)
{
    Screens s;
    const auto model = s.make("A1");
    auto* grid = dynamic_cast<GridModel*>(model.get());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->labels().size(), 25);
    EXPECT_EQ(grid->labels()[4], "5");  // before the first layout, index + 1
    QSignalSpy labels(grid, &GridModel::labelsChanged);
    QSignalSpy found(grid, &GridModel::foundChanged);
    s.random.ints = {0, 0, 0};
    grid->start();
    EXPECT_TRUE(grid->ticking());
    EXPECT_EQ(grid->roundText(), "第 1/3 轮 · 目标 1");
    EXPECT_GE(labels.count(), 1);

    const int cellOfOne = static_cast<int>(grid->labels().indexOf("1"));
    s.clock.advance(0.734);
    grid->press(cellOfOne);
    const TrialData& d = grid->grid().data();
    ASSERT_EQ(d.stamps.size(), 1u);
    EXPECT_EQ(d.stamps[0].responseUptime, s.clock.now());
    EXPECT_TRUE(grid->found()[cellOfOne].toBool());
    EXPECT_EQ(found.count(), 1);
    EXPECT_EQ(grid->roundText(), "第 1/3 轮 · 目标 2");

    s.clock.advance(0.2);
    grid->tick();
    EXPECT_EQ(grid->elapsedText(), "00:00.9");
    grid->interrupt();
    EXPECT_TRUE(grid->finished());
    EXPECT_FALSE(grid->ticking());
}
