// The static, unscored demo on a subject's brief: a one-line instruction and a sketch of the
// screen of the subject's trial kind, both plain functions of the plugin.
#pragma once

#include "subject.h"
#include "trialdata.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SubjectDemo {

// The five sketches a demo draws.
enum class Shape {
    cellGrid,    // one cell per label, as many columns as fit
    cellPair,    // two cells side by side, the first lit
    singleCell,  // one lit cell
    searchDemo,  // the two steps of the visual search, in glyph tiles
    briefText,   // the subject's brief, for a kind with nothing to sketch
};
// The shape's name as the views name it ("cellGrid" …).
std::string_view name(Shape);

struct Cell {
    std::string label;
    bool lit = false;

    friend bool operator==(const Cell&, const Cell&) = default;
};

enum class Glyph { solidSquare, hollowSquare, hollowCircle };
std::string_view name(Glyph);

// One step of the search demo: its caption over a row of glyph tiles.
struct SearchStep {
    std::string caption;
    std::vector<Glyph> glyphs;

    friend bool operator==(const SearchStep&, const SearchStep&) = default;
};

struct Drawing {
    Shape shape = Shape::briefText;
    std::vector<Cell> cells{};      // grid, pair and single cell
    double pairSpacing = 0;         // points between the two cells of a pair
    std::vector<SearchStep> steps{};  // search demo
    std::string text{};             // brief text

    friend bool operator==(const Drawing&, const Drawing&) = default;
};

// The kind of a catalogue-backed plugin; none for any other plugin.
std::optional<TrialKind> trialKind(const TaskPlugin& plugin);

// "按科目说明操作。" without a kind and for the derived kind.
std::string instruction(const std::optional<TrialKind>& kind);
std::string instruction(const TaskPlugin& plugin);

// The brief text (the given brief) without a kind and for the derived kind.
Drawing drawing(const std::optional<TrialKind>& kind, const std::string& brief);
Drawing drawing(const TaskPlugin& plugin);

} // namespace SubjectDemo
