// Grade bands and the grade lines that split each subject's raw scale into them.
#pragma once

#include "records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The five grade bands from worst to best; the raw value is the JSON form.
enum class GradeBand { fail = 0, pass = 1, talent = 2, strongTalent = 3, genius = 4 };

inline constexpr std::array<GradeBand, 5> kAllGradeBands = {
    GradeBand::fail, GradeBand::pass, GradeBand::talent, GradeBand::strongTalent, GradeBand::genius,
};

// An sRGB colour with full opacity; the design system turns it into its own colour type.
struct SrgbColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    double redComponent() const { return red / 255.0; }
    double greenComponent() const { return green / 255.0; }
    double blueComponent() const { return blue / 255.0; }
    double opacity() const { return 1.0; }

    friend bool operator==(const SrgbColor&, const SrgbColor&) = default;
};

int gradeBandRaw(GradeBand);
// 0 … 4; no band for any other integer.
std::optional<GradeBand> gradeBandFromRaw(int raw);
std::string_view gradeBandLabel(GradeBand);    // "未达标" … "突出"
std::string_view gradeBandLetter(GradeBand);   // "D" … "S"
std::string_view gradeBandHex(GradeBand);      // "F4F6F8" …, six upper-case hex digits
SrgbColor gradeBandColor(GradeBand);
std::string_view gradeBandBadgeAsset(GradeBand);  // bundle image name, "badge-grade-d" …

// Tones the grade views may name; nothing in the model produces or reads them.
enum class GradeTone { neutral, cool, good, elite, legend };

// Four cuts on one subject's raw scale, stored from the worst boundary to the best.
struct GradeLine {
    std::string id;    // the subject id
    std::string name;
    std::string unit;  // "s", "ms", "px" or "%"
    ScoreDirection direction = ScoreDirection::lowerIsBetter;
    std::vector<double> cuts;

    // No band for an absent or non-finite value, or when the line lacks exactly four cuts.
    // A value on a cut gets the better of the two bands that meet there.
    std::optional<GradeBand> band(std::optional<double> raw) const;
    // The band's threshold, such as "> 45.0 s" or "≤ 1800 ms"; empty for a line without four cuts.
    std::string cutLabel(GradeBand band) const;

    friend bool operator==(const GradeLine&, const GradeLine&) = default;
};

namespace GradeLineCatalog {
// The eighteen lines in catalogue order, built once on first use.
const std::vector<GradeLine>& lines();
// The first line with exactly this id, or null.
const GradeLine* line(std::string_view id);

// The disclaimer shown on the grade sheet.
inline constexpr const char* kNote =
    "颜色和徽章只标记原始值落在哪一档公开参考线：白未达标、蓝达标、橙良好、紫优秀、红突出。"
    "切点按 10–16 岁公开训练区间重估，只表示和这些假设线的距离。"
    "不是常模、不是分位、不是排名，也不裁定生涯。真人样本 n=0，常模尚未建立。";
} // namespace GradeLineCatalog
