/*
 * Tests how a plugin's trial kind is turned into the one-line instruction and the small drawing
 * that explain a subject. Two plugin classes made for the tests feed it: one carries any kind it
 * is given, the other has none and so falls back to its brief. A table covers the kinds one by
 * one, further tests look at the lit cell of a pair and the steps of the search demo, and the last
 * runs over the real catalogue.
 */
#include "subject/subjectdemo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace subjectdemo_test {

using namespace SubjectDemo;

// A catalogue-backed plugin of any kind.
class KindPlugin : public MetaBackedPlugin {
public:
    // The brief is set because the derived kind shows it as the drawing's text; the other kinds
    // must leave that text empty.
    explicit KindPlugin(TrialKind kind) : m_kind(kind) { m_meta.id = "T1"; m_meta.brief = "照说明做。"; }
    const SubjectMeta& meta() const override { return m_meta; }
    // The kind leaves the plugin only through here. The scorer returns an empty score, as these
    // tests run no trial.
    TrialSpec spec() const override { return TrialSpec{m_kind, "", [](const TrialData&) { return ComputedScore{}; }}; }

private:
    SubjectMeta m_meta;
    TrialKind m_kind;
};

// A plugin that is not backed by a catalogue row, so it has no trial kind.
class BarePlugin : public TaskPlugin {
public:
    std::string id() const override { return "X9"; }
    Domain domain() const override { return Domain::AUD; }
    std::string name() const override { return "自定义"; }
    std::string unit() const override { return "ms"; }
    double reference() const override { return 0; }
    ScoreDirection direction() const override { return ScoreDirection::lowerIsBetter; }
    // Differs from KindPlugin's brief, so a match shows that the text came from this plugin.
    std::string brief() const override { return "自带的说明文字。"; }
    std::string why() const override { return ""; }
    bool simplified() const override { return true; }
    // An empty view is enough, since the tests ask only for the instruction and the drawing.
    GenericTrialView makeView(AssessmentContext&, FinishCallback) const override { return {}; }
};

std::vector<std::string> labels(const Drawing& d)
{
    std::vector<std::string> out;
    for (const Cell& c : d.cells)
        out.push_back(c.label);
    return out;
}

// Keeps the cells' order but not their positions. For dotSelect it gives three equal "●", which
// tells how many are lit; the pair test below checks by index instead.
std::vector<std::string> litLabels(const Drawing& d)
{
    std::vector<std::string> out;
    for (const Cell& c : d.cells)
        if (c.lit)
            out.push_back(c.label);
    return out;
}

using Labels = std::vector<std::string>;

TEST(SubjectDemo, EveryKindHasItsInstructionAndDrawing)
{
    // labels lists the cells in drawing order and lit the ones that are highlighted. pairSpacing
    // is nonzero only for the two cellPair rows, 16 for tracking and 12 for dualTask.
    struct Case {
        const char* name;
        TrialKind kind;
        const char* instruction;
        Shape shape;
        Labels labels;
        Labels lit;
        double pairSpacing;
    };
    // Some kinds are drawn by their settings. A grid with ordered set shows nine sample cells even
    // for a count of 25, and without it becomes the search demo. For a reaction, inhibit wins over
    // the number of options: 4 options with it give the two shapes, without it four arrows, while
    // 1 and 0 both give a single dot.
    const Case kCases[] = {
        {"grid ordered", kind::Grid{.count = 25, .ordered = true, .rounds = 3}, "按从小到大的顺序点数字。",
         Shape::cellGrid, {"4", "1", "7", "8", "2", "6", "3", "9", "5"}, {"1"}, 0},
        {"grid search", kind::Grid{.count = 16, .ordered = false, .rounds = 8},
         "先点实心方块。空心方块出现后，在实心方块和空心圆里点中它。", Shape::searchDemo, {}, {}, 0},
        {"reaction inhibit, 4 options", kind::Reaction{.options = 4, .inhibit = true}, "圆形要点，方形不要按。",
         Shape::cellGrid, {"●", "■"}, {"●"}, 0},
        {"reaction 4 options", kind::Reaction{.options = 4}, "点中亮起的方向。", Shape::cellGrid,
         {"↑", "→", "↓", "←"}, {"→"}, 0},
        {"reaction 1 option", kind::Reaction{.options = 1}, "信号一出现就点。", Shape::cellGrid, {"●"}, {"●"}, 0},
        {"reaction 0 options", kind::Reaction{.options = 0}, "信号一出现就点。", Shape::cellGrid, {"●"}, {"●"}, 0},
        {"tracking", kind::Tracking{.seconds = 8}, "让指针贴住移动的目标。", Shape::cellPair, {"目标", "指针"},
         {"目标"}, 16},
        {"dotSelect", kind::DotSelect{}, "先记住亮起的点。停下后点回那些位置。一共四组。", Shape::cellGrid,
         {"●", "○", "●", "○", "○", "●", "○", "○"}, {"●", "●", "●"}, 0},
        {"audioPan", kind::AudioPan{}, "听声道偏左还是偏右，再点对应侧。", Shape::cellGrid, {"左", "右"}, {"左"}, 0},
        {"sequence", kind::Sequence{}, "按刚才亮起的顺序再点一遍。", Shape::cellGrid, {"1", "2", "3", "4", "5"},
         {"2"}, 0},
        {"board", kind::Board{}, "记住亮过的格子，清空后再点回去。", Shape::cellGrid,
         {"●", "·", "·", "●", "·", "●", "·", "●"}, {"●", "●", "●", "●"}, 0},
        {"pattern", kind::Pattern{}, "看前三个方向，点出下一个。", Shape::cellGrid, {"↑", "→", "↓", "?"}, {"?"}, 0},
        {"rotation", kind::Rotation{}, "判断右边是旋转还是镜像。", Shape::cellGrid, {"┌", "┐"}, {"┐"}, 0},
        {"rhythm", kind::Rhythm{}, "每一次脉冲点一下。", Shape::singleCell, {"拍"}, {"拍"}, 0},
        {"bimanual", kind::Bimanual{}, "哪一侧亮，就点哪一侧。", Shape::cellGrid, {"左", "右"}, {"右"}, 0},
        {"dualTask", kind::DualTask{}, "点亮起的方位，同时数另一处闪过的次数。", Shape::cellPair, {"方位", "报数"},
         {"方位"}, 12},
        {"interference", kind::Interference{}, "只点亮起的方位，闪烁不要理。", Shape::cellGrid, {"方位", "干扰"},
         {"方位"}, 0},
        {"sat", kind::Sat{}, "时限内点中亮起的方位。", Shape::cellGrid, {"↑", "→", "↓", "←"}, {"↑"}, 0},
        {"derived", kind::Derived{}, "按科目说明操作。", Shape::briefText, {}, {}, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const KindPlugin plugin(c.kind);
        EXPECT_EQ(instruction(plugin), c.instruction);
        const Drawing d = drawing(plugin);
        EXPECT_EQ(d.shape, c.shape);
        EXPECT_EQ(labels(d), c.labels);
        EXPECT_EQ(litLabels(d), c.lit);
        EXPECT_EQ(d.pairSpacing, c.pairSpacing);
        // Only the briefText shape carries text, and then it is the plugin's own brief.
        EXPECT_EQ(d.text, c.shape == Shape::briefText ? "照说明做。" : "");
    }
}

TEST(SubjectDemo, ThePairLightsItsFirstCellOnly)
{
    // The plugin is a temporary that is gone after this statement, so the drawing must not refer
    // back to it.
    const Drawing d = drawing(KindPlugin(kind::Tracking{}));
    // Fatal, because the lines below index both cells.
    ASSERT_EQ(d.cells.size(), 2u);
    EXPECT_TRUE(d.cells[0].lit);
    EXPECT_FALSE(d.cells[1].lit);
}

TEST(SubjectDemo, TheSearchDemoShowsItsTwoSteps)
{
    // The table sees only that a search grid has no cells; its content is in steps, compared here
    // glyph by glyph and in order.
    const Drawing d = drawing(KindPlugin(kind::Grid{.ordered = false}));
    const std::vector<SearchStep> expected = {
        {"1  先点实心方块", {Glyph::solidSquare, Glyph::hollowCircle, Glyph::solidSquare}},
        {"2  再点出现的空心方块", {Glyph::solidSquare, Glyph::hollowSquare, Glyph::hollowCircle}},
    };
    EXPECT_EQ(d.steps, expected);
    EXPECT_TRUE(d.cells.empty());
}

TEST(SubjectDemo, APluginWithoutAKindShowsItsBrief)
{
    const BarePlugin plugin;
    EXPECT_FALSE(trialKind(plugin).has_value());
    // The same general sentence as for the derived kind, while the plugin's own words appear in
    // the drawing.
    EXPECT_EQ(instruction(plugin), "按科目说明操作。");
    const Drawing d = drawing(plugin);
    EXPECT_EQ(d.shape, Shape::briefText);
    EXPECT_EQ(d.text, "自带的说明文字。");
}

// The catalogue's first two subjects: A1 counts numbers, A2 searches.
TEST(SubjectDemo, TheCatalogueSubjectsGetTheirKindsDemo)
{
    const std::vector<PluginPtr> plugins = SubjectCatalog::plugins();
    // Fatal, because the first two entries are indexed below.
    ASSERT_GE(plugins.size(), 2u);
    EXPECT_EQ(plugins[0]->id(), "A1");
    EXPECT_EQ(drawing(*plugins[0]).shape, Shape::cellGrid);
    EXPECT_EQ(plugins[1]->id(), "A2");
    EXPECT_EQ(drawing(*plugins[1]).shape, Shape::searchDemo);
    for (const PluginPtr& plugin : plugins) {
        SCOPED_TRACE(plugin->id());
        // No subject in the catalogue may end up with the general fallback sentence, so a new one
        // needs a kind that has its own instruction.
        EXPECT_NE(instruction(*plugin), "按科目说明操作。");
    }
}

} // namespace subjectdemo_test
