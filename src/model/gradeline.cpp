/*
 * Maps a subject's raw value to one of five grade bands and words the band thresholds for display.
 * The band's enum value ties the parts together: it picks the row of texts and colour, and it
 * equals the number of cuts a value has reached. The catalogue finds a line by subject id, that
 * line gives the band or the cut text, and the lookup functions turn the band into its label,
 * letter, colour or badge. The tables do not change once built.
 */
#include "gradeline.h"

#include "format.h"

#include <cmath>

namespace {

struct BandRow {
    std::string_view label;
    std::string_view letter;
    std::string_view hex;
    SrgbColor color;
    std::string_view badge;
};

// Rows stand in enum order because row() indexes by the band's value; a row moved or inserted
// alone would give bands the wrong texts. Each colour is written twice, as hex text and as bytes,
// so change both together.
constexpr BandRow kBandRows[] = {
    {"未达标", "D", "F4F6F8", {0xF4, 0xF6, 0xF8}, "badge-grade-d"},
    {"达标", "C", "2F7BFF", {0x2F, 0x7B, 0xFF}, "badge-grade-c"},
    {"良好", "B", "F08A24", {0xF0, 0x8A, 0x24}, "badge-grade-b"},
    {"优秀", "A", "7A45E0", {0x7A, 0x45, 0xE0}, "badge-grade-a"},
    {"突出", "S", "E03636", {0xE0, 0x36, 0x36}, "badge-grade-s"},
};

const BandRow& row(GradeBand band)
{
    return kBandRows[static_cast<int>(band)];
}

// Cuts go from worst to best, so they fall for lowerIsBetter (45, 32, 24, 16) and rise for
// higherIsBetter (50, 75, 88, 96). Nothing checks this order, and band() depends on it.
GradeLine makeLine(const char* id, const char* name, const char* unit, ScoreDirection direction,
                   double c1, double c2, double c3, double c4)
{
    return GradeLine{id, name, unit, direction, {c1, c2, c3, c4}};
}

} // namespace

int gradeBandRaw(GradeBand band)
{
    return static_cast<int>(band);
}

std::optional<GradeBand> gradeBandFromRaw(int raw)
{
    if (raw < 0 || raw >= static_cast<int>(kAllGradeBands.size()))
        return std::nullopt;
    return kAllGradeBands[static_cast<size_t>(raw)];
}

std::string_view gradeBandLabel(GradeBand band) { return row(band).label; }
std::string_view gradeBandLetter(GradeBand band) { return row(band).letter; }
std::string_view gradeBandHex(GradeBand band) { return row(band).hex; }
SrgbColor gradeBandColor(GradeBand band) { return row(band).color; }
std::string_view gradeBandBadgeAsset(GradeBand band) { return row(band).badge; }

std::optional<GradeBand> GradeLine::band(std::optional<double> raw) const
{
    // Exactly four cuts keep the count below within 0 to 4, the valid indexes of the five bands.
    if (!raw || !std::isfinite(*raw) || cuts.size() != 4)
        return std::nullopt;
    const double v = *raw;
    // Walk the cuts from the worst boundary on; each one reached is one band better, and the
    // first one missed ends the walk, as the bands are tested in that order.
    size_t reached = 0;
    // On A1, 30 s passes 45 and 32 but misses 24, so two cuts are reached and the band is talent.
    for (double cut : cuts) {
        const bool onBetterSide =
            direction == ScoreDirection::higherIsBetter ? v >= cut : v <= cut;
        if (!onBetterSide)
            break;
        ++reached;
    }
    return kAllGradeBands[reached];
}

std::string GradeLine::cutLabel(GradeBand band) const
{
    if (cuts.size() != 4)
        return {};
    const int raw = gradeBandRaw(band);
    // Fail and pass share the first cut, seen from opposite sides: on A1 they read "> 45.0 s" and
    // "≤ 45.0 s". Genius, value 4, takes the last cut, 16.
    const double bound = cuts[static_cast<size_t>(raw == 0 ? 0 : raw - 1)];
    const bool higher = direction == ScoreDirection::higherIsBetter;
    const char* sign = band == GradeBand::fail ? (higher ? "< " : "> ") : (higher ? "≥ " : "≤ ");
    return sign + fixed(bound, bound >= 100 ? 0 : 1) + " " + unit;
}

namespace GradeLineCatalog {

const std::vector<GradeLine>& lines()
{
    using enum ScoreDirection;
    // A function-local static: built once, safely, on first use from any thread.
    static const std::vector<GradeLine> kLines = {
        makeLine("A1", "舒尔特方格 1-25", "s", lowerIsBetter, 45, 32, 24, 16),
        makeLine("A2", "视觉搜索（干扰项）", "ms", lowerIsBetter, 1800, 1350, 1050, 820),
        makeLine("B1", "选择反应时（四选一）", "ms", lowerIsBetter, 560, 430, 340, 270),
        makeLine("B2", "简单反应时", "ms", lowerIsBetter, 380, 280, 230, 185),
        makeLine("C1", "8 秒追踪偏差", "px", lowerIsBetter, 42, 30, 24, 19),
        makeLine("C2", "6 秒轨迹偏差", "px", lowerIsBetter, 26, 18, 14, 11),
        makeLine("D1", "多目标追踪", "%", higherIsBetter, 50, 75, 88, 96),
        makeLine("D2", "双任务", "%", higherIsBetter, 50, 80, 90, 97),
        makeLine("E1", "Go/No-Go 抑制", "%", lowerIsBetter, 25, 15, 10, 6),
        makeLine("E2", "速度-准确率权衡", "%", higherIsBetter, 62, 81, 93, 99),
        makeLine("F1", "空间序列记忆", "%", higherIsBetter, 50, 80, 90, 97),
        makeLine("F2", "局面复现（简版）", "%", higherIsBetter, 40, 70, 85, 95),
        makeLine("G1", "序列学习 / 预判", "%", higherIsBetter, 45, 75, 88, 96),
        makeLine("H2", "干扰下保持", "%", lowerIsBetter, 25, 15, 10, 6),
        makeLine("J1", "节奏同步", "ms", lowerIsBetter, 90, 60, 45, 32),
        makeLine("L1", "心理旋转（简版）", "%", higherIsBetter, 45, 75, 88, 96),
        makeLine("M1", "左右声道二择一", "ms", lowerIsBetter, 560, 420, 350, 290),
        makeLine("N1", "亮侧点击", "ms", lowerIsBetter, 500, 380, 320, 260),
    };
    return kLines;
}

const GradeLine* line(std::string_view id)
{
    // The pointer leads into the static table, so it stays valid after the call.
    for (const GradeLine& l : lines())
        if (l.id == id)
            return &l;
    return nullptr;
}

} // namespace GradeLineCatalog
