// The token tables.
#include "tokens.h"

namespace ds {

namespace {

// Returns the first entry whose raw value equals `value` exactly, with no rounding or nearest
// match. The table passed in decides what can be found, so an enumerator missing from it yields
// `nullopt` even if `get` knows it.
template <typename Enum, size_t N, typename Raw, typename Get>
std::optional<Enum> findByRaw(const std::array<Enum, N>& all, Raw value, Get get)
{
    for (Enum e : all) {
        if (get(e) == value)
            return e;
    }
    return std::nullopt;
}

// One row holds everything about a type scale, so the four accessors below read from a single
// table and cannot drift apart.
struct TypeRow {
    std::string_view name;
    double size;
    Weight weight;
    double tracking;
};

constexpr TypeRow typeRow(TypeScale t)
{
    switch (t) {
    case TypeScale::caption: return {"caption", 11, Weight::regular, 0};
    case TypeScale::footnote: return {"footnote", 12, Weight::regular, 0};
    case TypeScale::body: return {"body", 14, Weight::regular, 0};
    case TypeScale::callout: return {"callout", 15, Weight::medium, 0};
    case TypeScale::title3: return {"title3", 17, Weight::semibold, 0.2};
    case TypeScale::title2: return {"title2", 22, Weight::semibold, 0.2};
    case TypeScale::title1: return {"title1", 28, Weight::bold, 0.2};
    }
    // A value outside the enum is treated as body text.
    return {"body", 14, Weight::regular, 0};
}

// A new weight has to be added here as well as in `raw(Weight)`, or `weightFromRaw` will not find
// it.
constexpr std::array<Weight, 4> kAllWeights = {Weight::regular, Weight::medium, Weight::semibold,
                                               Weight::bold};

} // namespace

// The number in each name counts steps of 4 points, so `s6` is 24. The names skip some steps.
double points(Space s)
{
    switch (s) {
    case Space::s1: return 4;
    case Space::s2: return 8;
    case Space::s3: return 12;
    case Space::s4: return 16;
    case Space::s6: return 24;
    case Space::s8: return 32;
    case Space::s12: return 48;
    }
    return 0;
}

// Only the exact sizes in the table above convert back: 24 can match `s6`, while 20 lies between
// `s4` and `s6` and gives `nullopt`.
std::optional<Space> spaceFromRaw(double value)
{
    return findByRaw(kAllSpaces, value, [](Space s) { return points(s); });
}

double points(Radius r)
{
    switch (r) {
    case Radius::none: return 0;
    case Radius::small: return 4;
    case Radius::medium: return 8;
    case Radius::large: return 16;
    }
    // The same number as `Radius::none`, so a caller cannot tell an invalid radius from a square
    // corner.
    return 0;
}

std::optional<Radius> radiusFromRaw(double value)
{
    return findByRaw(kAllRadii, value, [](Radius r) { return points(r); });
}

// The raw value is the enumerator's own number, so renumbering the enum changes what
// `elevationFromRaw` accepts.
int raw(Elevation e)
{
    return static_cast<int>(e);
}

std::optional<Elevation> elevationFromRaw(int value)
{
    constexpr std::array<Elevation, 3> all = {Elevation::flat, Elevation::low, Elevation::high};
    return findByRaw(all, value, [](Elevation e) { return raw(e); });
}

// `NativeButtonLook::weightName` passes these strings to QML, so changing one changes what the
// views receive. The views point at string literals and stay valid for the whole run.
std::string_view raw(Weight w)
{
    switch (w) {
    case Weight::regular: return "regular";
    case Weight::medium: return "medium";
    case Weight::semibold: return "semibold";
    case Weight::bold: return "bold";
    }
    return "regular";
}

std::optional<Weight> weightFromRaw(std::string_view value)
{
    return findByRaw(kAllWeights, value, [](Weight w) { return raw(w); });
}

double pointSize(TypeScale t)
{
    return typeRow(t).size;
}

// Matches the base size, before any large-text scaling. All seven sizes differ, so at most one
// scale fits: 15 can only be callout, and 16 gives `nullopt`.
std::optional<TypeScale> typeScaleFromRaw(double value)
{
    return findByRaw(kAllTypeScales, value, [](TypeScale t) { return pointSize(t); });
}

std::string_view name(TypeScale t)
{
    return typeRow(t).name;
}

// The comparison is case-sensitive, so "Body" does not match "body".
std::optional<TypeScale> typeScaleFromName(std::string_view value)
{
    return findByRaw(kAllTypeScales, value, [](TypeScale t) { return name(t); });
}

Weight weight(TypeScale t)
{
    return typeRow(t).weight;
}

double tracking(TypeScale t)
{
    return typeRow(t).tracking;
}

// One and a half times the base size: body at 14 gives 21. Large text is not taken into account
// here.
double lineHeight(TypeScale t)
{
    return pointSize(t) * 1.5;
}

// Looks up the base size and leaves the scaling to the overload for plain numbers, so both apply
// the same factor.
double scaledSize(TypeScale t, bool largeText)
{
    return scaledSize(pointSize(t), largeText);
}

double scaledSize(double size, bool largeText)
{
    return largeText ? size * kLargeTextFactor : size;
}

// An empty result stands for no animation at all, so callers have to check it before use.
std::optional<Animation> motion::animation(bool reduceMotion)
{
    if (reduceMotion)
        return std::nullopt;
    return kQuickEaseOut;
}

// These are the identifiers that `controlStateFromRaw` reads back, separate from the display text
// in `label`. A value outside the enum reads as normal.
std::string_view raw(ControlState s)
{
    switch (s) {
    case ControlState::normal: return "normal";
    case ControlState::pressed: return "pressed";
    case ControlState::disabled: return "disabled";
    case ControlState::loading: return "loading";
    case ControlState::selected: return "selected";
    case ControlState::error: return "error";
    }
    return "normal";
}

std::string_view label(ControlState s)
{
    switch (s) {
    case ControlState::normal: return "默认";
    case ControlState::pressed: return "按下";
    case ControlState::disabled: return "禁用";
    case ControlState::loading: return "加载中";
    case ControlState::selected: return "已选中";
    case ControlState::error: return "报错";
    }
    // Empty for a value outside the enum, whereas `raw` falls back to "normal".
    return "";
}

std::optional<ControlState> controlStateFromRaw(std::string_view value)
{
    return findByRaw(kAllControlStates, value, [](ControlState s) { return raw(s); });
}

// `pageStateFromRaw` searches by these strings, so each state needs its own.
std::string_view raw(PageState s)
{
    switch (s) {
    case PageState::normal: return "normal";
    case PageState::empty: return "empty";
    case PageState::loading: return "loading";
    case PageState::offline: return "offline";
    case PageState::error: return "error";
    case PageState::permission: return "permission";
    case PageState::end: return "end";
    case PageState::zero: return "zero";
    case PageState::feedback: return "feedback";
    }
    return "normal";
}

std::string_view label(PageState s)
{
    switch (s) {
    case PageState::normal: return "默认态";
    case PageState::empty: return "空状态";
    case PageState::loading: return "加载中";
    case PageState::offline: return "无网络";
    case PageState::error: return "失败可重试";
    case PageState::permission: return "权限被拒";
    case PageState::end: return "列表到底";
    case PageState::zero: return "数据为 0";
    case PageState::feedback: return "操作反馈";
    }
    return "";
}

// The longer sentence for a page state. `empty` and `zero` are different cases: the first says
// there are no records yet, the second that an item was not fully recorded and must be repeated.
std::string_view message(PageState s)
{
    switch (s) {
    case PageState::normal: return "页面已就绪";
    case PageState::empty: return "暂无测评记录，请从第一项开始";
    case PageState::loading: return "正在载入测量环境";
    case PageState::offline: return "本机离线运行，成绩仅存于本机";
    case PageState::error: return "本项执行异常，请重测本项";
    case PageState::permission: return "未取得所需授权，本场测评不启动";
    case PageState::end: return "全部科目已完成";
    case PageState::zero: return "本项未记全，不计入综合评定，请重测";
    case PageState::feedback: return "操作已完成";
    }
    return "";
}

// Titles repeat across states: normal and empty share one, as do error and zero, and permission
// and feedback. Choose the action from the state, not from its title.
std::string_view actionTitle(PageState s)
{
    switch (s) {
    case PageState::normal: return "开始";
    case PageState::empty: return "开始";
    // This title asks the user to wait and names no action.
    case PageState::loading: return "请稍候";
    case PageState::offline: return "继续";
    case PageState::error: return "重测本项";
    case PageState::permission: return "返回";
    case PageState::end: return "查看成绩单";
    case PageState::zero: return "重测本项";
    case PageState::feedback: return "返回";
    }
    return "";
}

// An unknown string gives `nullopt`, not the normal state, so the caller chooses the fallback.
std::optional<PageState> pageStateFromRaw(std::string_view value)
{
    return findByRaw(kAllPageStates, value, [](PageState s) { return raw(s); });
}

} // namespace ds
