/*
 * Chooses the instruction line and the sketch for a subject's demo from its trial kind, with no
 * state and no scoring. Both paths start at trialKind, which finds a kind only for a
 * catalogue-backed plugin, and then visit the kind's variant with one lambda per alternative.
 * Without a kind, and for the derived kind, they fall back to the generic sentence and to the
 * subject's own brief. The two visits are separate tables, so a change to one kind's rules usually
 * has to be made in both.
 */
#include "subject/subjectdemo.h"

#include <utility>

namespace SubjectDemo {

namespace {

const char* const kByBrief = "按科目说明操作。";

// Every cell whose label equals the lit label is lit: three ● for dot-select, four for the board.
Drawing grid(std::vector<std::string> labels, const std::string& lit)
{
    Drawing d{.shape = Shape::cellGrid};
    for (std::string& label : labels) {
        // Compared before the next line moves the label's text away.
        const bool on = label == lit;
        d.cells.push_back(Cell{std::move(label), on});
    }
    return d;
}

Drawing pair(const std::string& first, const std::string& second, double spacing)
{
    // The first cell is the lit one, so the order of the arguments matters.
    return Drawing{.shape = Shape::cellPair, .cells = {{first, true}, {second, false}}, .pairSpacing = spacing};
}

Drawing searchDemo()
{
    // Mirrors the two sentences of the unordered grid's instruction: the hollow square is missing
    // from the first step and appears among the other glyphs in the second.
    return Drawing{
        .shape = Shape::searchDemo,
        .steps =
            {
                {"1  先点实心方块", {Glyph::solidSquare, Glyph::hollowCircle, Glyph::solidSquare}},
                {"2  再点出现的空心方块", {Glyph::solidSquare, Glyph::hollowSquare, Glyph::hollowCircle}},
            },
    };
}

// Merges several lambdas into one callable whose overloads std::visit picks from by the variant's
// current alternative. The using line brings every lambda's call operator into one overload set.
// As no lambda here takes a generic argument, a new trial kind without its own lambda fails to
// compile instead of falling through silently.
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

} // namespace

std::string_view name(Shape shape)
{
    // There is no default case, so a compiler can warn when a new shape is left out. The return
    // after the switch covers a value outside the enumerators.
    switch (shape) {
    case Shape::cellGrid: return "cellGrid";
    case Shape::cellPair: return "cellPair";
    case Shape::singleCell: return "singleCell";
    case Shape::searchDemo: return "searchDemo";
    case Shape::briefText: return "briefText";
    }
    return "briefText";
}

std::string_view name(Glyph glyph)
{
    switch (glyph) {
    case Glyph::solidSquare: return "solidSquare";
    case Glyph::hollowSquare: return "hollowSquare";
    case Glyph::hollowCircle: return "hollowCircle";
    }
    return "solidSquare";
}

std::optional<TrialKind> trialKind(const TaskPlugin& plugin)
{
    // The pointer form of the cast gives null for another plugin type, where the reference form
    // would throw.
    if (const auto* backed = dynamic_cast<const MetaBackedPlugin*>(&plugin))
        return backed->spec().kind;
    return std::nullopt;
}

std::string instruction(const std::optional<TrialKind>& kind)
{
    if (!kind)
        return kByBrief;
    return std::visit(
        Overloaded{
            [](const kind::Grid& g) -> std::string {
                // An ordered grid asks for numbers in ascending order; an unordered one is the
                // visual search.
                return g.ordered ? "按从小到大的顺序点数字。"
                                 : "先点实心方块。空心方块出现后，在实心方块和空心圆里点中它。";
            },
            // The inhibit flag decides first; the options count only matters without it.
            [](const kind::Reaction& r) -> std::string {
                if (r.inhibit)
                    return "圆形要点，方形不要按。";
                return r.options > 1 ? "点中亮起的方向。" : "信号一出现就点。";
            },
            [](const kind::Tracking&) -> std::string { return "让指针贴住移动的目标。"; },
            [](const kind::DotSelect&) -> std::string { return "先记住亮起的点。停下后点回那些位置。一共四组。"; },
            [](const kind::AudioPan&) -> std::string { return "听声道偏左还是偏右，再点对应侧。"; },
            [](const kind::Sequence&) -> std::string { return "按刚才亮起的顺序再点一遍。"; },
            [](const kind::Board&) -> std::string { return "记住亮过的格子，清空后再点回去。"; },
            [](const kind::Pattern&) -> std::string { return "看前三个方向，点出下一个。"; },
            [](const kind::Rotation&) -> std::string { return "判断右边是旋转还是镜像。"; },
            [](const kind::Rhythm&) -> std::string { return "每一次脉冲点一下。"; },
            [](const kind::Bimanual&) -> std::string { return "哪一侧亮，就点哪一侧。"; },
            [](const kind::DualTask&) -> std::string { return "点亮起的方位，同时数另一处闪过的次数。"; },
            [](const kind::Interference&) -> std::string { return "只点亮起的方位，闪烁不要理。"; },
            [](const kind::Sat&) -> std::string { return "时限内点中亮起的方位。"; },
            [](const kind::Derived&) -> std::string { return kByBrief; },
        },
        *kind);
}

std::string instruction(const TaskPlugin& plugin)
{
    // A plugin without a kind ends up with the generic sentence.
    return instruction(trialKind(plugin));
}

Drawing drawing(const std::optional<TrialKind>& kind, const std::string& brief)
{
    // Built before the visit because two paths return it: the missing kind below and the derived
    // kind, whose lambda captures it by reference.
    const Drawing briefText{.shape = Shape::briefText, .text = brief};
    if (!kind)
        return briefText;
    return std::visit(
        Overloaded{
            [](const kind::Grid& g) {
                // The ordered sketch lights "1", the first number to tap, though it stands second
                // in the shuffled row.
                return g.ordered ? grid({"4", "1", "7", "8", "2", "6", "3", "9", "5"}, "1") : searchDemo();
            },
            [](const kind::Reaction& r) {
                // Same order of tests as in the instruction. With inhibit set, the circle is lit
                // and the square is not, even if there are 4 options; without it, 4 options give
                // the arrows and 1 gives a single dot.
                if (r.inhibit)
                    return grid({"●", "■"}, "●");
                return r.options > 1 ? grid({"↑", "→", "↓", "←"}, "→") : grid({"●"}, "●");
            },
            [](const kind::Tracking&) { return pair("目标", "指针", 16); },
            [](const kind::DotSelect&) { return grid({"●", "○", "●", "○", "○", "●", "○", "○"}, "●"); },
            [](const kind::AudioPan&) { return grid({"左", "右"}, "左"); },
            [](const kind::Sequence&) { return grid({"1", "2", "3", "4", "5"}, "2"); },
            [](const kind::Board&) { return grid({"●", "·", "·", "●", "·", "●", "·", "●"}, "●"); },
            [](const kind::Pattern&) { return grid({"↑", "→", "↓", "?"}, "?"); },
            [](const kind::Rotation&) { return grid({"┌", "┐"}, "┐"); },
            [](const kind::Rhythm&) { return Drawing{.shape = Shape::singleCell, .cells = {{"拍", true}}}; },
            [](const kind::Bimanual&) { return grid({"左", "右"}, "右"); },
            [](const kind::DualTask&) { return pair("方位", "报数", 12); },
            [](const kind::Interference&) { return grid({"方位", "干扰"}, "方位"); },
            [](const kind::Sat&) { return grid({"↑", "→", "↓", "←"}, "↑"); },
            [&](const kind::Derived&) { return briefText; },
        },
        *kind);
}

Drawing drawing(const TaskPlugin& plugin)
{
    // The brief is always passed along, but it shows up only when there is nothing to sketch.
    return drawing(trialKind(plugin), plugin.brief());
}

} // namespace SubjectDemo
