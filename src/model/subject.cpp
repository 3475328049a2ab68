/*
 * Keeps the table of test subjects and the registry that finds them by id. Data runs one way:
 * catalogRows() builds the rows, plugins() moves each into a CatalogPlugin, registerAll() hands
 * those to a TaskRegistry, and callers fetch one by id or the whole set in id order. The
 * registry's map is the one piece of lasting state; plugins are shared as pointers to const. Since
 * registerAll() fills only an empty registry, it has to run before other plugins are added.
 */
#include "subject.h"

#include "scoring.h"

#include <algorithm>

// Keys the plugin by the id it reports now; the key does not follow a later change, so a plugin
// has to keep its id. Replacing an entry drops only the registry's share, and holders of the
// earlier pointer keep a live object. No lock is taken, so registering must not overlap with
// lookups on another thread.
void TaskRegistry::registerPlugin(PluginPtr plugin)
{
    // A null pointer is dropped without a sign to the caller. Every pointer in the map is
    // therefore non-null, which the id() calls here and in pluginsSortedById() rely on.
    if (!plugin)
        return;
    const std::string id = plugin->id();
    m_plugins.insert_or_assign(id, std::move(plugin));
}

// The caller gets its own share, so the plugin stays alive even if its entry is replaced later. As
// null is not stored, a null result means that the id is unknown. The match is on exact text: "b1"
// does not find B1.
PluginPtr TaskRegistry::plugin(const std::string& id) const
{
    auto it = m_plugins.find(id);
    return it == m_plugins.end() ? nullptr : it->second;
}

// Returns a snapshot that later registrations do not change. The order is the hash map's and can
// shift after a rehash, so code that needs a steady order goes through pluginsSortedById().
std::vector<PluginPtr> TaskRegistry::all() const
{
    std::vector<PluginPtr> out;
    out.reserve(m_plugins.size());
    for (const auto& [id, plugin] : m_plugins)
        out.push_back(plugin);
    return out;
}

std::vector<PluginPtr> pluginsSortedById(const TaskRegistry& registry)
{
    std::vector<PluginPtr> plugins = registry.all();
    // Ids compare as text, byte by byte: M1 comes before N1 although the catalogue lists N1 first,
    // and an id A10 would land between A1 and A2. Map keys are unique, so while plugins keep their
    // ids there are no ties and the result does not depend on the order all() delivers.
    std::stable_sort(plugins.begin(), plugins.end(),
                     [](const PluginPtr& a, const PluginPtr& b) { return a->id() < b->id(); });
    return plugins;
}

namespace {

using Rule = ComputedScore (*)(const TrialData&);

// Every subject is one catalogue row plus the trial kind, hint and rule its spec is made of.
class CatalogPlugin final : public MetaBackedPlugin {
public:
    // The hint is kept as a bare pointer and not copied. Its text has to outlive the plugin and
    // must not be null, since spec() builds a std::string from it; the catalogue passes string
    // literals, which last for the whole program.
    CatalogPlugin(SubjectMeta meta, TrialKind kind, const char* hint, Rule rule)
        : m_meta(std::move(meta)), m_kind(kind), m_hint(hint), m_rule(rule)
    {
    }

    const SubjectMeta& meta() const override { return m_meta; }
    // Each call copies the hint into a new string and wraps the function pointer in a
    // std::function, so a caller can alter its spec without touching the plugin.
    TrialSpec spec() const override { return TrialSpec{m_kind, m_hint, m_rule}; }

private:
    SubjectMeta m_meta;
    TrialKind m_kind;
    const char* m_hint;
    Rule m_rule;
};

// Rows are filled by position, so the order of these fields must match the rows below. SubjectMeta
// and the kinds are filled by field name, which C++ accepts only in declaration order.
struct CatalogRow {
    SubjectMeta meta;
    TrialKind kind;
    const char* hint;
    Rule rule;
};

// In registration order: N1 comes before M1.
std::vector<CatalogRow> catalogRows()
{
    // Numbers stand twice, in the kind that configures the screen and in the texts the user reads,
    // so they change together: C1 has .seconds = 8.0 and speaks of 8 seconds, E2 has .windowMs =
    // 700.0 and names 700ms. What trials counts depends on the kind: by the briefs, G1 counts per
    // round (2 rounds × 8 = 16), while E2, H2 and N1 give the total of both rounds. D1's four
    // groups and J1's two rounds have no field and appear only in the texts.
    return {
        {
            SubjectMeta{
                .id = "A1",
                .domain = Domain::VIS,
                .name = "舒尔特方格 1-25",
                .unit = "s",
                .reference = 32,
                .direction = ScoreDirection::lowerIsBetter,
                .brief = "5×5 共 25 个乱序数字，按 1 → 25 顺序依次点选，连测 3 轮。错点不中断，只记录。",
                .why = "测视觉搜索速度与注意广度；对应 FPS 搜点扫图、MOBA 小地图信息扫描。",
                .simplified = false,
            },
            kind::Grid{.count = 25, .ordered = true, .rounds = 3},
            "按 1 → 25 顺序点击。点错不中断，只记录错点数。",
            &Scoring::schulteTable,
        },
        {
            SubjectMeta{
                .id = "A2",
                .domain = Domain::VIS,
                .name = "视觉搜索（干扰项）",
                .unit = "ms",
                .reference = 1350,
                .direction = ScoreDirection::lowerIsBetter,
                .brief = "先点实心方块。点中后空心方块才出现，在实心方块和空心圆里把它点出来。共 8 次。",
                .why = "测混在相似图形里的搜索速度。一眼能分开的图形分不出人，所以目标不会提前露出来。",
                .simplified = false,
            },
            kind::Grid{.count = 16, .ordered = false, .rounds = 8},
            "先点实心方块。空心方块出现后再点它。点到空心圆不算。",
            &Scoring::visualSearch,
        },
        {
            SubjectMeta{
                .id = "B1",
                .domain = Domain::RT,
                .name = "选择反应时（四选一）",
                .unit = "ms",
                .reference = 430,
                .direction = ScoreDirection::lowerIsBetter,
                .brief = "随机亮起一个方位，尽快点中。连测 3 轮。当场成绩同时列出轮间波动、首末轮改进、前后段衰减。",
                .why = "测四方位选择反应的中位时间。",
                .simplified = false,
            },
            kind::Reaction{.options = 4, .rounds = 3, .trials = 10, .inhibit = false},
            "亮起后尽快点中；抢跑 100ms 内本试次作废。",
            &Scoring::choiceRT,
        },
        {
            SubjectMeta{
                .id = "B2",
                .domain = Domain::RT,
                .name = "简单反应时",
                .unit = "ms",
                .reference = 280,
                .direction = ScoreDirection::lowerIsBetter,
                .brief = "单一刺激出现即点，10 次试次。",
                .why = "测启动速度基线，与选择反应时对照可分离「判断耗时」。",
                .simplified = false,
            },
            kind::Reaction{.options = 1, .rounds = 1, .trials = 10, .inhibit = false},
            "出现即点，测纯启动速度。",
            &Scoring::simpleRT,
        },
        {
            SubjectMeta{
                .id = "C1",
                .domain = Domain::MOTOR,
                .name = "8 秒追踪偏差",
                .unit = "px",
                .reference = 30,
                .direction = ScoreDirection::lowerIsBetter,
                .brief = "拖动准星持续贴合移动目标，连续 8 秒。",
                .why = "测 8 秒内指针与移动目标的平均偏差，单位为点。",
                .simplified = false,
            },
            kind::Tracking{.seconds = 8.0},
            "拖动准星贴合蓝色目标，逐帧记录偏差。",
            &Scoring::pursuit,
        },
        {
            SubjectMeta{
                .id = "C2",
                .domain = Domain::MOTOR,
                .name = "6 秒轨迹偏差",
                .unit = "px",
                .reference = 18,
                .direction = ScoreDirection::lowerIsBetter,
                .brief = "沿平滑轨迹跟随目标，连续 6 秒，记录抖动。",
                .why = "测 6 秒内指针与目标偏差的抖动，单位为点。",
                .simplified = false,
            },
            kind::Tracking{.seconds = 6.0},
            "拖动准星跟随目标，逐帧记录偏差。",
            &Scoring::trajectory,
        },
        {
            SubjectMeta{
                .id = "D1",
                .domain = Domain::MULTI,
                .name = "多目标追踪",
                .unit = "%",
                .reference = 75,
                .direction = ScoreDirection::higherIsBetter,
                .brief = "先记住 3 个高亮目标，动点停下后点出来。连做 4 组。",
                .why = "测多目标并行处理；对应同屏多单位 / 小地图 / 技能 CD / 敌方位置并行读取。",
                .simplified = false,
            },
            kind::DotSelect{.count = 8, .targets = 3, .seconds = 4.0},
            "先记住蓝色目标。取消高亮后继续在心里跟踪，停下后点出来。一共 4 组。",
            &Scoring::mot,
        },
        {
            SubjectMeta{
                .id = "D2",
                .domain = Domain::MULTI,
                .name = "双任务",
                .unit = "%",
                .reference = 80,
                .direction = ScoreDirection::higherIsBetter,
                .brief = "主任务点中亮起方位，同时记住右上角闪过的数字个数；每 8 试次报一次数，2 轮。",
                .why = "测边操作边读信息的双任务损耗。",
                .simplified = false,
            },
            kind::DualTask{.trials = 16},
            "主任务点中亮起的方位，同时数清右上角闪过的数字个数；每轮结束要报数。",
            &Scoring::dualTask,
        },
        {
            SubjectMeta{
                .id = "E1",
                .domain = Domain::DEC,
                .name = "Go/No-Go 抑制",
                .unit = "%",
                .reference = 15,
                .direction = ScoreDirection::lowerIsBetter,
                .brief = "圆形出现时点击，方形出现时抑制作答，共 16 试次。",
                .why = "测决策抑制；对应技能释放时机的即时判断。",
                .simplified = false,
            },
            kind::Reaction{.options = 1, .rounds = 1, .trials = 16, .inhibit = true},
            "圆形点、方形忍住；错按只记数据不打断。",
            &Scoring::goNoGo,
        },
        {
            SubjectMeta{
                .id = "E2",
                .domain = Domain::DEC,
                .name = "速度-准确率权衡",
                .unit = "%",
                .reference = 81,
                .direction = ScoreDirection::higherIsBetter,
                .brief = "限时窗口（700ms）内准确应答，2 轮共 16 试次；点错或超时均记为失误。",
                .why = "测速度与准确率的权衡；对应开团时机的判断。",
                .simplified = false,
            },
            kind::Sat{.trials = 16, .windowMs = 700.0},
            "窗口条走完前点中亮起的方位；点错或超时都记失误。",
            &Scoring::speedAccuracy,
        },
        {
            SubjectMeta{
                .id = "F1",
                .domain = Domain::GAME,
                .name = "空间序列记忆",
                .unit = "%",
                .reference = 80,
                .direction = ScoreDirection::higherIsBetter,
                .brief = "先看 5 个格子的高亮顺序，再按原顺序依次点出复现，3 轮。",
                .why = "测工作记忆；对应记技能 CD、记敌方位置。",
                .simplified = false,
            },
            kind::Sequence{.length = 5, .rounds = 3},
            "先看清高亮格子亮起的顺序，再按原顺序依次点出，连续 3 轮。",
            &Scoring::spatialMemory,
        },
        {
            SubjectMeta{
                .id = "F2",
                .domain = Domain::GAME,
                .name = "局面复现（简版）",
                .unit = "%",
                .reference = 70,
                .direction = ScoreDirection::higherIsBetter,
                .brief = "16 格中短暂亮起 4 个位置，清空后点回原位置复现局面，2 轮。",
                .why = "测战术复盘所需的局面记忆。",
                .simplified = false,
            },
            kind::Board{.cells = 16, .marks = 4, .rounds = 2},
            "记住 16 格中短暂亮起的 4 个位置，清空后点回原位置再确认，连续 2 轮。",
            &Scoring::boardRecall,
        },
        {
            SubjectMeta{
                .id = "G1",
                .domain = Domain::PRED,
                .name = "序列学习 / 预判",
                .unit = "%",
                .reference = 75,
                .direction = ScoreDirection::higherIsBetter,
                .brief = "观察三个方位的递增规律，预判并点出下一个方位，2 轮共 16 试次。",
                .why = "测读套路、预瞄与节奏预判。",
                .simplified = true,
            },
            kind::Pattern{.rounds = 2, .trials = 8},
            "观察三个方位的变化规律，预判下一个方位并点选；4 秒未答记失误。",
            &Scoring::sequenceLearning,
        },
        {
            SubjectMeta{
                .id = "H2",
                .domain = Domain::STAB,
                .name = "干扰下保持",
                .unit = "%",
                .reference = 15,
                .direction = ScoreDirection::lowerIsBetter,
                .brief = "第 1 轮无干扰、第 2 轮加闪烁干扰，共 20 试次，对比两轮反应时中位的变化。",
                .why = "测被针对时的状态保持能力。",
                .simplified = false,
            },
            kind::Interference{.trials = 20},
            "第 1 轮干净应答，第 2 轮加入闪烁干扰；忽略干扰继续点中亮起的方位。",
            &Scoring::interference,
        },
        {
            SubjectMeta{
                .id = "J1",
                .domain = Domain::RHY,
                .name = "节奏同步",
                .unit = "ms",
                .reference = 60,
                .direction = ScoreDirection::lowerIsBetter,
                .brief = "跟随 0.6 秒间隔的节拍器连续点击 12 次，2 轮，记录每次落点的时间偏差。",
                .why = "测连招窗口、补刀节奏与 CD 感知。",
                .simplified = true,
            },
            kind::Rhythm{.beats = 12, .interval = 0.6},
            "跟着环形节拍器，每一次脉冲都点一次，落点越贴越好；连测 2 轮。",
            &Scoring::rhythmSync,
        },
        {
            SubjectMeta{
                .id = "L1",
                .domain = Domain::SPAT,
                .name = "心理旋转（简版）",
                .unit = "%",
                .reference = 75,
                .direction = ScoreDirection::higherIsBetter,
                .brief = "判断右图是左图的旋转还是镜像，共 12 试次，每 4 试次一轮。",
                .why = "测地图立体位置、绕后路线与投掷物落点判断。",
                .simplified = true,
            },
            kind::Rotation{.trials = 12},
            "判断右图是左图的旋转还是镜像；按「同一旋转 / 镜像」作答。",
            &Scoring::mentalRotation,
        },
        {
            SubjectMeta{
                .id = "N1",
                .domain = Domain::BI,
                .name = "亮侧点击",
                .unit = "ms",
                .reference = 380,
                .direction = ScoreDirection::lowerIsBetter,
                .brief = "左右两侧随机亮起，用对应侧的按钮应答，2 轮共 20 试次。",
                .why = "测亮起一侧后，用对应侧按钮应答的时间。",
                .simplified = true,
            },
            kind::Bimanual{.trials = 20},
            "左右手各守一侧；按亮起侧点击对应按钮，1.5 秒未答记为失误。",
            &Scoring::bimanual,
        },
        {
            SubjectMeta{
                .id = "M1",
                .domain = Domain::AUD,
                .name = "左右声道二择一",
                .unit = "ms",
                .reference = 420,
                .direction = ScoreDirection::lowerIsBetter,
                .brief = "戴上耳机听线索音，判断来自左耳还是右耳并尽快点选方位，连测 20 试次。",
                .why = "测单声线索左右声像的二择一应答时间。刺激没有方位角。",
                .simplified = true,
            },
            kind::AudioPan{.trials = 20},
            "线索音由本机生成，播放时做左右声道定位；100ms 内应答视为抢跑，本试次作废；1.8s 未答记为漏答。",
            &Scoring::audioCue,
        },
    };
}

} // namespace

namespace SubjectCatalog {

// Builds the plugins anew on every call, so two calls give equal but separate objects, and a list
// from here shares no pointers with a registry.
std::vector<PluginPtr> plugins()
{
    std::vector<PluginPtr> out;
    // The loop keeps the temporary vector alive until it ends, so a non-const reference to its
    // rows is valid and the metadata strings can be moved out instead of copied.
    for (CatalogRow& row : catalogRows())
        out.push_back(std::make_shared<const CatalogPlugin>(std::move(row.meta), row.kind, row.hint, row.rule));
    return out;
}

// A second call changes nothing, so pointers fetched after the first stay the registered ones. A
// plugin meant to stand in for a catalogue subject goes in after this call: registered under B1,
// it replaces that one entry and the other seventeen stay.
void registerAll(TaskRegistry& registry)
{
    // Whatever the table already holds, even one foreign plugin, blocks the whole catalogue.
    if (!registry.empty())
        return;
    // The registry is empty here and the 18 ids differ, so it ends with 18 entries. A new row that
    // reuses an id would silently replace the earlier one.
    for (PluginPtr& plugin : plugins())
        registry.registerPlugin(std::move(plugin));
}

} // namespace SubjectCatalog
