/*
 * Answers every lookup from one constant table keyed by phase name. findRow() reports an unknown
 * name as null, while rowOf() turns that null into the first row, so a title or backdrop can be
 * returned for any name.
 */
#include "root/rootchrome.h"

#include <algorithm>
#include <array>

namespace {

struct Row {
    std::string_view phase;
    std::string_view title;
    std::string_view backdrop;
};

// Order matters: the first row is the fallback, and backdropAssets() follows the table from top to
// bottom.
constexpr std::array<Row, 10> kRows = {{
    {"checkIn", "签到", "cine-arena"},
    {"consent", "知情同意", "cine-arena"},
    {"calibration", "设备校准", "cine-arena"},
    {"brief", "科目简报", "cine-panel"},
    {"running", "测量中", "cine-hud"},
    {"result", "当场成绩", "cine-hero"},
    {"report", "成绩单", "cine-corridor"},
    {"guardian", "陪同者视图", "cine-panel"},
    {"retest", "复测", "cine-panel"},
    {"privacy", "数据与删除", "cine-panel"},
}};

const Row* findRow(std::string_view phase)
{
    for (const Row& r : kRows)
        if (r.phase == phase)
            return &r;
    return nullptr;
}

const Row& rowOf(std::string_view phase)
{
    const Row* row = findRow(phase);
    return row ? *row : kRows[0];
}

} // namespace

namespace RootChrome {

std::string_view headerTitle(std::string_view phase)
{
    return rowOf(phase).title;
}

std::string_view backdropAsset(std::string_view phase)
{
    return rowOf(phase).backdrop;
}

bool hasRow(std::string_view phase)
{
    return findRow(phase) != nullptr;
}

std::vector<std::string_view> backdropAssets()
{
    // A backdrop enters at its first use, so the ten rows give five names: cine-arena, cine-panel,
    // cine-hud, cine-hero, cine-corridor.
    std::vector<std::string_view> assets;
    for (const Row& r : kRows)
        if (std::find(assets.begin(), assets.end(), r.backdrop) == assets.end())
            assets.push_back(r.backdrop);
    return assets;
}

} // namespace RootChrome
