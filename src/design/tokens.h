// The design vocabulary every screen draws with: spacing, radii, type scale, motion and states.
#pragma once

// Constants only: nothing here changes while the process runs.

#include <array>
#include <optional>
#include <string_view>

namespace ds {

// Spacing steps in points; the digit is the number of 4-point units.
enum class Space { s1, s2, s3, s4, s6, s8, s12 };
inline constexpr std::array<Space, 7> kAllSpaces = {Space::s1, Space::s2, Space::s3, Space::s4,
                                                    Space::s6, Space::s8, Space::s12};
double points(Space);
std::optional<Space> spaceFromRaw(double points);

enum class Radius { none, small, medium, large };
inline constexpr std::array<Radius, 4> kAllRadii = {Radius::none, Radius::small, Radius::medium,
                                                    Radius::large};
double points(Radius);
std::optional<Radius> radiusFromRaw(double points);

// Levels only: no shadow or other value is attached to a level.
enum class Elevation { flat, low, high };
int raw(Elevation);
std::optional<Elevation> elevationFromRaw(int raw);

// Font weights of the type scale and of the components that name their own.
enum class Weight { regular, medium, semibold, bold };
std::string_view raw(Weight);
std::optional<Weight> weightFromRaw(std::string_view raw);

enum class TypeScale { caption, footnote, body, callout, title3, title2, title1 };
inline constexpr std::array<TypeScale, 7> kAllTypeScales = {
    TypeScale::caption, TypeScale::footnote, TypeScale::body,  TypeScale::callout,
    TypeScale::title3,  TypeScale::title2,   TypeScale::title1,
};

// The factor every text size takes while larger type is on.
inline constexpr double kLargeTextFactor = 1.28;

// The point size, which is also the raw value.
double pointSize(TypeScale);
std::optional<TypeScale> typeScaleFromRaw(double pointSize);
// The case name ("caption" …), which is how views name a scale.
std::string_view name(TypeScale);
std::optional<TypeScale> typeScaleFromName(std::string_view name);
Weight weight(TypeScale);
// Kerning in points.
double tracking(TypeScale);
// 1.5 × the size; no view applies it.
double lineHeight(TypeScale);
double scaledSize(TypeScale, bool largeText);
// A component's own fixed size under the same rule (15 → 19.2).
double scaledSize(double points, bool largeText);

// Minimum width and height of a design-system button, and of anything else a finger taps.
inline constexpr double kMinTapTarget = 44;

// Width of every border line.
inline constexpr double kHairline = 1;

// The horizontal size class: a window at least this wide is regular (a tablet or a desktop
// window), a narrower one compact (a phone).
inline constexpr double kRegularMinWidth = 700;
inline constexpr bool isRegularWidth(double width) { return width >= kRegularMinWidth; }

enum class Easing { easeOut, easeIn };

struct Animation {
    double seconds = 0;
    Easing easing = Easing::easeOut;

    friend bool operator==(const Animation&, const Animation&) = default;
};

namespace motion {
inline constexpr double kQuick = 0.12;
inline constexpr double kSlow = 0.24;
inline constexpr Animation kQuickEaseOut{kQuick, Easing::easeOut};
inline constexpr Animation kQuickEaseIn{kQuick, Easing::easeIn};
inline constexpr Animation kSlowEaseOut{kSlow, Easing::easeOut};
// The one animation the system uses, or none while motion is reduced.
std::optional<Animation> animation(bool reduceMotion);
} // namespace motion

enum class ControlState { normal, pressed, disabled, loading, selected, error };
inline constexpr std::array<ControlState, 6> kAllControlStates = {
    ControlState::normal,  ControlState::pressed,  ControlState::disabled,
    ControlState::loading, ControlState::selected, ControlState::error,
};
std::string_view raw(ControlState);
std::string_view label(ControlState);
// Exact, case-sensitive match of the raw value.
std::optional<ControlState> controlStateFromRaw(std::string_view raw);

enum class PageState { normal, empty, loading, offline, error, permission, end, zero, feedback };
inline constexpr std::array<PageState, 9> kAllPageStates = {
    PageState::normal,     PageState::empty, PageState::loading, PageState::offline, PageState::error,
    PageState::permission, PageState::end,   PageState::zero,    PageState::feedback,
};
std::string_view raw(PageState);
std::string_view label(PageState);
// What the state view says for the state, and the title of its one button.
std::string_view message(PageState);
std::string_view actionTitle(PageState);
// Exact, case-sensitive match of the raw value.
std::optional<PageState> pageStateFromRaw(std::string_view raw);

} // namespace ds
