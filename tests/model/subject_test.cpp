/*
 * Pins the subject catalogue field by field against a table written out by hand, then checks how a
 * registry takes that catalogue in. Each row of the table is compared with the plugin at the same
 * index, so the order of the rows is part of what is expected. Two helpers open a plugin up for
 * comparison: one casts it to the class whose meta and spec the tests read, the other takes the
 * scoring function back out of a spec. The registry tests each begin with an empty registry and
 * use a plugin from outside the catalogue to provoke id collisions.
 */
#include "subject.h"

#include "gradeline.h"
#include "scoring.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace subject_test {

using Rule = ComputedScore (*)(const TrialData&);

struct ExpectedSubject {
    const char* id;
    Domain domain;
    const char* name;
    const char* unit;
    // Compared with ==, without a tolerance. It must also equal the second cut of the subject's
    // grade line, so a new reference has to be changed in both places.
    double reference;
    ScoreDirection direction;
    // Cannot be read off the name: F2 has 简版 in its name and false here, while G1 has true without
    // it.
    bool simplified;
    TrialKind kind;
    // A plain function pointer, because pointers can be compared for equality and two
    // std::function objects cannot.
    Rule rule;
    // Checked against the trial spec, whereas brief and why are checked against the meta.
    const char* hint;
    const char* brief;
    const char* why;
};

// The catalogue in registration order (N1 before M1).
const ExpectedSubject kCatalog[] = {
    {"A1", Domain::VIS, "舒尔特方格 1-25", "s", 32, ScoreDirection::lowerIsBetter, false,
     kind::Grid{.count = 25, .ordered = true, .rounds = 3}, &Scoring::schulteTable,
     "按 1 → 25 顺序点击。点错不中断，只记录错点数。",
     "5×5 共 25 个乱序数字，按 1 → 25 顺序依次点选，连测 3 轮。错点不中断，只记录。",
     "测视觉搜索速度与注意广度；对应 FPS 搜点扫图、MOBA 小地图信息扫描。"},
    {"A2", Domain::VIS, "视觉搜索（干扰项）", "ms", 1350, ScoreDirection::lowerIsBetter, false,
     kind::Grid{.count = 16, .ordered = false, .rounds = 8}, &Scoring::visualSearch,
     "先点实心方块。空心方块出现后再点它。点到空心圆不算。",
     "先点实心方块。点中后空心方块才出现，在实心方块和空心圆里把它点出来。共 8 次。",
     "测混在相似图形里的搜索速度。一眼能分开的图形分不出人，所以目标不会提前露出来。"},
    {"B1", Domain::RT, "选择反应时（四选一）", "ms", 430, ScoreDirection::lowerIsBetter, false,
     kind::Reaction{.options = 4, .rounds = 3, .trials = 10, .inhibit = false}, &Scoring::choiceRT,
     "亮起后尽快点中；抢跑 100ms 内本试次作废。",
     "随机亮起一个方位，尽快点中。连测 3 轮。当场成绩同时列出轮间波动、首末轮改进、前后段衰减。",
     "测四方位选择反应的中位时间。"},
    {"B2", Domain::RT, "简单反应时", "ms", 280, ScoreDirection::lowerIsBetter, false,
     kind::Reaction{.options = 1, .rounds = 1, .trials = 10, .inhibit = false}, &Scoring::simpleRT,
     "出现即点，测纯启动速度。",
     "单一刺激出现即点，10 次试次。",
     "测启动速度基线，与选择反应时对照可分离「判断耗时」。"},
    {"C1", Domain::MOTOR, "8 秒追踪偏差", "px", 30, ScoreDirection::lowerIsBetter, false,
     kind::Tracking{.seconds = 8.0}, &Scoring::pursuit,
     "拖动准星贴合蓝色目标，逐帧记录偏差。",
     "拖动准星持续贴合移动目标，连续 8 秒。",
     "测 8 秒内指针与移动目标的平均偏差，单位为点。"},
    {"C2", Domain::MOTOR, "6 秒轨迹偏差", "px", 18, ScoreDirection::lowerIsBetter, false,
     kind::Tracking{.seconds = 6.0}, &Scoring::trajectory,
     "拖动准星跟随目标，逐帧记录偏差。",
     "沿平滑轨迹跟随目标，连续 6 秒，记录抖动。",
     "测 6 秒内指针与目标偏差的抖动，单位为点。"},
    {"D1", Domain::MULTI, "多目标追踪", "%", 75, ScoreDirection::higherIsBetter, false,
     kind::DotSelect{.count = 8, .targets = 3, .seconds = 4.0}, &Scoring::mot,
     "先记住蓝色目标。取消高亮后继续在心里跟踪，停下后点出来。一共 4 组。",
     "先记住 3 个高亮目标，动点停下后点出来。连做 4 组。",
     "测多目标并行处理；对应同屏多单位 / 小地图 / 技能 CD / 敌方位置并行读取。"},
    {"D2", Domain::MULTI, "双任务", "%", 80, ScoreDirection::higherIsBetter, false,
     kind::DualTask{.trials = 16}, &Scoring::dualTask,
     "主任务点中亮起的方位，同时数清右上角闪过的数字个数；每轮结束要报数。",
     "主任务点中亮起方位，同时记住右上角闪过的数字个数；每 8 试次报一次数，2 轮。",
     "测边操作边读信息的双任务损耗。"},
    {"E1", Domain::DEC, "Go/No-Go 抑制", "%", 15, ScoreDirection::lowerIsBetter, false,
     kind::Reaction{.options = 1, .rounds = 1, .trials = 16, .inhibit = true}, &Scoring::goNoGo,
     "圆形点、方形忍住；错按只记数据不打断。",
     "圆形出现时点击，方形出现时抑制作答，共 16 试次。",
     "测决策抑制；对应技能释放时机的即时判断。"},
    {"E2", Domain::DEC, "速度-准确率权衡", "%", 81, ScoreDirection::higherIsBetter, false,
     kind::Sat{.trials = 16, .windowMs = 700.0}, &Scoring::speedAccuracy,
     "窗口条走完前点中亮起的方位；点错或超时都记失误。",
     "限时窗口（700ms）内准确应答，2 轮共 16 试次；点错或超时均记为失误。",
     "测速度与准确率的权衡；对应开团时机的判断。"},
    {"F1", Domain::GAME, "空间序列记忆", "%", 80, ScoreDirection::higherIsBetter, false,
     kind::Sequence{.length = 5, .rounds = 3}, &Scoring::spatialMemory,
     "先看清高亮格子亮起的顺序，再按原顺序依次点出，连续 3 轮。",
     "先看 5 个格子的高亮顺序，再按原顺序依次点出复现，3 轮。",
     "测工作记忆；对应记技能 CD、记敌方位置。"},
    {"F2", Domain::GAME, "局面复现（简版）", "%", 70, ScoreDirection::higherIsBetter, false,
     kind::Board{.cells = 16, .marks = 4, .rounds = 2}, &Scoring::boardRecall,
     "记住 16 格中短暂亮起的 4 个位置，清空后点回原位置再确认，连续 2 轮。",
     "16 格中短暂亮起 4 个位置，清空后点回原位置复现局面，2 轮。",
     "测战术复盘所需的局面记忆。"},
    {"G1", Domain::PRED, "序列学习 / 预判", "%", 75, ScoreDirection::higherIsBetter, true,
     kind::Pattern{.rounds = 2, .trials = 8}, &Scoring::sequenceLearning,
     "观察三个方位的变化规律，预判下一个方位并点选；4 秒未答记失误。",
     "观察三个方位的递增规律，预判并点出下一个方位，2 轮共 16 试次。",
     "测读套路、预瞄与节奏预判。"},
    {"H2", Domain::STAB, "干扰下保持", "%", 15, ScoreDirection::lowerIsBetter, false,
     kind::Interference{.trials = 20}, &Scoring::interference,
     "第 1 轮干净应答，第 2 轮加入闪烁干扰；忽略干扰继续点中亮起的方位。",
     "第 1 轮无干扰、第 2 轮加闪烁干扰，共 20 试次，对比两轮反应时中位的变化。",
     "测被针对时的状态保持能力。"},
    {"J1", Domain::RHY, "节奏同步", "ms", 60, ScoreDirection::lowerIsBetter, true,
     kind::Rhythm{.beats = 12, .interval = 0.6}, &Scoring::rhythmSync,
     "跟着环形节拍器，每一次脉冲都点一次，落点越贴越好；连测 2 轮。",
     "跟随 0.6 秒间隔的节拍器连续点击 12 次，2 轮，记录每次落点的时间偏差。",
     "测连招窗口、补刀节奏与 CD 感知。"},
    {"L1", Domain::SPAT, "心理旋转（简版）", "%", 75, ScoreDirection::higherIsBetter, true,
     kind::Rotation{.trials = 12}, &Scoring::mentalRotation,
     "判断右图是左图的旋转还是镜像；按「同一旋转 / 镜像」作答。",
     "判断右图是左图的旋转还是镜像，共 12 试次，每 4 试次一轮。",
     "测地图立体位置、绕后路线与投掷物落点判断。"},
    {"N1", Domain::BI, "亮侧点击", "ms", 380, ScoreDirection::lowerIsBetter, true,
     kind::Bimanual{.trials = 20}, &Scoring::bimanual,
     "左右手各守一侧；按亮起侧点击对应按钮，1.5 秒未答记为失误。",
     "左右两侧随机亮起，用对应侧的按钮应答，2 轮共 20 试次。",
     "测亮起一侧后，用对应侧按钮应答的时间。"},
    {"M1", Domain::AUD, "左右声道二择一", "ms", 420, ScoreDirection::lowerIsBetter, true,
     kind::AudioPan{.trials = 20}, &Scoring::audioCue,
     "线索音由本机生成，播放时做左右声道定位；100ms 内应答视为抢跑，本试次作废；1.8s 未答记为漏答。",
     "戴上耳机听线索音，判断来自左耳还是右耳并尽快点选方位，连测 20 试次。",
     "测单声线索左右声像的二择一应答时间。刺激没有方位角。"},
};

// Keeps the input order, so comparing two results checks the sequence as well as the set of ids.
std::vector<std::string> ids(const std::vector<PluginPtr>& plugins)
{
    std::vector<std::string> out;
    for (const PluginPtr& p : plugins)
        out.push_back(p->id());
    return out;
}

// Throws on a failed cast, which fails the running test instead of dereferencing null. The
// reference borrows from the plugin and must not outlive it.
const MetaBackedPlugin& backed(const PluginPtr& plugin)
{
    auto* p = dynamic_cast<const MetaBackedPlugin*>(plugin.get());
    if (!p)
        throw std::logic_error("not meta-backed");
    return *p;
}

// target() finds the function only if the stored callable has exactly the type Rule. An empty
// compute, or one that wraps the same scoring function in a lambda, gives nullptr and so fails the
// comparison with the table.
Rule ruleOf(const TrialSpec& spec)
{
    auto* target = spec.compute.target<Rule>();
    return target ? *target : nullptr;
}

// A plugin that is not from the catalogue.
class ForeignPlugin final : public MetaBackedPlugin {
public:
    // Sets the id and name alone; the other meta fields keep their defaults.
    explicit ForeignPlugin(std::string id, std::string name = "外来") { m_meta.id = std::move(id); m_meta.name = std::move(name); }
    const SubjectMeta& meta() const override { return m_meta; }
    // Uses the one kind that catalogue subjects must not have, and a null compute, for which
    // ruleOf() would return nullptr.
    TrialSpec spec() const override { return TrialSpec{kind::Derived{}, "", nullptr}; }

private:
    SubjectMeta m_meta;
};

// The test framework builds a new fixture object for each test, so plugins registered in one test
// are not seen by the next.
class TaskRegistryTest : public ::testing::Test {
protected:
    TaskRegistry registry;
};

TEST(SubjectCatalog, RowsKindsHintsAndRulesAreTheCatalogues)
{
    const auto plugins = SubjectCatalog::plugins();
    // Has to stop the test on failure: the loop runs over the plugins but indexes the table, so an
    // extra plugin would read past its end.
    ASSERT_EQ(plugins.size(), std::size(kCatalog));
    for (size_t i = 0; i < plugins.size(); ++i) {
        const ExpectedSubject& e = kCatalog[i];
        SCOPED_TRACE(e.id);
        const MetaBackedPlugin& p = backed(plugins[i]);
        const SubjectMeta& m = p.meta();
        EXPECT_EQ(m.id, e.id);
        EXPECT_EQ(m.domain, e.domain);
        EXPECT_EQ(m.name, e.name);
        EXPECT_EQ(m.unit, e.unit);
        EXPECT_EQ(m.reference, e.reference);
        EXPECT_EQ(m.direction, e.direction);
        EXPECT_EQ(m.simplified, e.simplified);
        EXPECT_EQ(m.brief, e.brief);
        EXPECT_EQ(m.why, e.why);

        const TrialSpec spec = p.spec();
        // Variant equality compares the alternative first and then its fields, so C1 with 8.0
        // seconds and C2 with 6.0 differ although both are Tracking. The message prints just the
        // kind's name, which looks the same for both sides when a field is what differs.
        EXPECT_EQ(spec.kind, e.kind) << trialKindName(spec.kind);
        EXPECT_EQ(spec.hint, e.hint);
        EXPECT_EQ(ruleOf(spec), e.rule);
    }
}

TEST(SubjectCatalog, PluginPropertiesAreTheirMetaAndSpecIsTheSameOnEveryRead)
{
    for (const PluginPtr& plugin : SubjectCatalog::plugins()) {
        SCOPED_TRACE(plugin->id());
        const MetaBackedPlugin& p = backed(plugin);
        const SubjectMeta& m = p.meta();
        // Reads through the plugin's own accessors on the left and through the meta on the right,
        // so an accessor wired to the wrong field shows up here.
        EXPECT_EQ(plugin->id(), m.id);
        EXPECT_EQ(plugin->domain(), m.domain);
        EXPECT_EQ(plugin->name(), m.name);
        EXPECT_EQ(plugin->unit(), m.unit);
        EXPECT_EQ(plugin->reference(), m.reference);
        EXPECT_EQ(plugin->direction(), m.direction);
        EXPECT_EQ(plugin->brief(), m.brief);
        EXPECT_EQ(plugin->why(), m.why);
        EXPECT_EQ(plugin->simplified(), m.simplified);

        const TrialSpec first = p.spec();
        const TrialSpec second = p.spec();
        EXPECT_EQ(first.kind, second.kind);
        EXPECT_EQ(first.hint, second.hint);
        // Needed before the next check, since two specs without a rule would both give nullptr and
        // compare equal.
        EXPECT_NE(ruleOf(first), nullptr);
        EXPECT_EQ(ruleOf(first), ruleOf(second));
    }
}

TEST(SubjectCatalog, NoSubjectUsesTheDerivedKindOrTheLearnAndEnduranceDomains)
{
    for (const PluginPtr& plugin : SubjectCatalog::plugins()) {
        SCOPED_TRACE(plugin->id());
        // Derived is still a valid alternative of the variant, so the compiler would accept it in
        // a catalogue row; this check is what rules it out.
        EXPECT_FALSE(std::holds_alternative<kind::Derived>(backed(plugin).spec().kind));
        EXPECT_NE(plugin->domain(), Domain::LEARN);
        EXPECT_NE(plugin->domain(), Domain::END);
    }
}

TEST(SubjectCatalog, EveryReferenceIsTheSecondCutOfItsGradeLine)
{
    for (const PluginPtr& plugin : SubjectCatalog::plugins()) {
        SCOPED_TRACE(plugin->id());
        const GradeLine* line = GradeLineCatalog::line(plugin->id());
        ASSERT_NE(line, nullptr);
        // Also guards the index below. For A1, whose reference is 32, the second of the four cuts
        // must be 32.
        ASSERT_EQ(line->cuts.size(), 4u);
        EXPECT_EQ(plugin->reference(), line->cuts[1]);
    }
}

// The orders differ in the last pair alone: registration ends with N1, M1, while the grade lines
// and the sorted registry end with M1, N1.
TEST_F(TaskRegistryTest, TheThreeOrdersOfTheSubjects)
{
    const std::vector<std::string> registration = {"A1", "A2", "B1", "B2", "C1", "C2", "D1", "D2", "E1",
                                                   "E2", "F1", "F2", "G1", "H2", "J1", "L1", "N1", "M1"};
    EXPECT_EQ(ids(SubjectCatalog::plugins()), registration);

    // The grade lines list M1 before N1, which is also the running order.
    std::vector<std::string> gradeOrder;
    for (const GradeLine& line : GradeLineCatalog::lines())
        gradeOrder.push_back(line.id);
    const std::vector<std::string> byId = {"A1", "A2", "B1", "B2", "C1", "C2", "D1", "D2", "E1",
                                           "E2", "F1", "F2", "G1", "H2", "J1", "L1", "M1", "N1"};
    EXPECT_EQ(gradeOrder, byId);

    SubjectCatalog::registerAll(registry);
    EXPECT_EQ(ids(pluginsSortedById(registry)), byId);
}

TEST_F(TaskRegistryTest, RegisteringTheCatalogueTwiceLeavesTheFirstEighteen)
{
    SubjectCatalog::registerAll(registry);
    ASSERT_EQ(registry.size(), 18u);
    // Keeps the object itself, so the check after the second call compares pointers and not equal
    // contents.
    const PluginPtr firstA1 = registry.plugin("A1");
    SubjectCatalog::registerAll(registry);
    EXPECT_EQ(registry.size(), 18u);
    EXPECT_EQ(registry.plugin("A1"), firstA1);
    EXPECT_EQ(registry.plugin("M1")->name(), "左右声道二择一");
    // An unknown id gives a null pointer, not an exception.
    EXPECT_EQ(registry.plugin("Z9"), nullptr);
    EXPECT_EQ(registry.all().size(), 18u);
}

// The foreign plugin occupies A1 and leaves A2 free, yet registerAll() adds nothing at all: the
// catalogue goes in whole or not at all here.
TEST_F(TaskRegistryTest, OneForeignPluginBlocksTheWholeCatalogue)
{
    registry.registerPlugin(std::make_shared<ForeignPlugin>("A1"));
    SubjectCatalog::registerAll(registry);
    EXPECT_EQ(registry.size(), 1u);
    EXPECT_EQ(registry.plugin("A1")->name(), "外来");
    EXPECT_EQ(registry.plugin("A2"), nullptr);
}

// registerPlugin() overwrites by id, in contrast to registerAll(), which leaves what is already
// registered in place.
TEST_F(TaskRegistryTest, ASecondPluginWithTheSameIdReplacesTheFirst)
{
    registry.registerPlugin(std::make_shared<ForeignPlugin>("X1", "先"));
    registry.registerPlugin(std::make_shared<ForeignPlugin>("X1", "后"));
    EXPECT_EQ(registry.size(), 1u);
    EXPECT_EQ(registry.plugin("X1")->name(), "后");
}

} // namespace subject_test
