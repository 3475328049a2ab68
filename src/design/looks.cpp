// The look tables of the buttons, backdrops and overlays.
#include "looks.h"

namespace ds {

namespace {
// Built by calling `color()` while the program starts, which works in whichever order the source
// files are initialised because that function depends only on its arguments.
const QColor kWhite = color(0xFFFFFF);
// Alpha 0 makes the black invisible. The borderless native buttons pair it with a width of 0.
const QColor kClear = QColor(0, 0, 0, 0);
} // namespace

// Starts from the panel, ink and line colours, and each state overrides only what differs, so the
// error look keeps the default border width of 1. `primary` matters only in the normal and pressed
// states. A value outside the enum falls through the switch and keeps the starting look.
ButtonLook buttonLook(ControlState state, bool primary, const Palette& p)
{
    ButtonLook look{.fill = p.panel, .text = p.ink, .border = p.line};
    switch (state) {
    case ControlState::normal:
        look.fill = primary ? p.brand : p.panel;
        look.text = primary ? kWhite : p.ink;
        break;
    case ControlState::pressed:
        look.fill = primary ? withAlpha(p.brand, 0.82) : p.brandSoft;
        look.text = p.brand;
        break;
    case ControlState::disabled:
        look.fill = p.lineSoft;
        look.text = p.ink3;
        look.opacity = 0.45;
        look.acceptsTap = false;
        break;
    case ControlState::loading:
        look.fill = p.brandSoft;
        look.text = p.brand;
        // Loading refuses taps just as disabled does, but stays at full opacity, so the spinner is
        // not dimmed.
        look.acceptsTap = false;
        look.spinner = true;
        break;
    case ControlState::selected:
        look.fill = p.brandSoft;
        look.text = p.brand;
        look.border = p.brand;
        look.borderWidth = 2;
        look.selected = true;
        break;
    case ControlState::error:
        look.fill = p.errSoft;
        look.text = p.err;
        look.border = p.err;
        break;
    }
    return look;
}

// Works on its own copy, so the caller's look is unchanged, and `acceptsTap`, `spinner`,
// `selected` and the border width pass through. Apply it once per press: it starts from the values
// it is given, so a second call would darken and fade again, to 0.72 * 0.72 = 0.5184 of the
// opacity.
ButtonLook pressFeedback(ButtonLook look)
{
    constexpr double kBrightness = 0.06;
    look.fill = darkened(look.fill, kBrightness);
    look.text = darkened(look.text, kBrightness);
    look.border = darkened(look.border, kBrightness);
    // Multiplied, not assigned, so that an already faded look stays fainter than a normal one:
    // 0.45 becomes 0.324.
    look.opacity *= 0.72;
    return look;
}

NativeButtonLook nativeButtonLook(NativeButton kind, const Palette& p)
{
    switch (kind) {
    case NativeButton::primary:
        return {.fill = p.brand, .text = kWhite, .border = kClear, .borderWidth = 0, .minHeight = 52,
                .weight = Weight::semibold};
    case NativeButton::secondary:
        return {.fill = p.panel, .text = p.ink, .border = p.line, .borderWidth = 1, .minHeight = 44,
                .weight = Weight::medium};
    case NativeButton::danger:
        return {.fill = p.err, .text = kWhite, .border = kClear, .borderWidth = 0, .minHeight = 52,
                .weight = Weight::semibold};
    }
    // Reached only by a value outside the enum. The result has the member defaults: invalid
    // colours, no border, a minimum height of 52 and semibold text.
    return {};
}

// Fills in every layer except the band heights, which keep the defaults of the struct (150 and
// 130).
StageLook stageLook(Scheme scheme, bool measurementMode)
{
    const bool dark = scheme == Scheme::dark;
    StageLook look;
    if (dark) {
        look.base0 = stageink::night();
        look.base1 = stageink::navy();
        look.base2 = stageink::black();
    } else {
        look.base0 = color(0xF2F6FA);
        look.base1 = color(0xE6EEF6);
        look.base2 = color(0xF7FAFC);
    }
    // Measurement mode pushes the image far back, in the dark scheme from 0.82 to 0.2, and the
    // tint switched on below covers what remains.
    if (measurementMode)
        look.imageOpacity = dark ? 0.2 : 0.06;
    else
        look.imageOpacity = dark ? 0.82 : 0.16;
    look.tint = measurementMode;
    look.tintColor = withAlpha(stageink::shadow(), dark ? 0.74 : 0.1);
    // In the light scheme all three shade stops have alpha 0, so the shade disappears without a
    // separate flag.
    look.shade0 = withAlpha(stageink::shadow(), dark ? 0.68 : 0);
    look.shade42 = withAlpha(stageink::shadow(), dark ? 0.34 : 0);
    look.shade78 = withAlpha(stageink::shadow(), 0);
    look.topBand = withAlpha(stageink::cyan(), dark ? 0.3 : 0.08);
    look.topBandClear = withAlpha(stageink::cyan(), 0);
    look.bottomBand = withAlpha(stageink::amber(), dark ? 0.18 : 0.04);
    look.bottomBandClear = withAlpha(stageink::amber(), 0);
    look.scanlines = dark;
    // Set in both schemes, so a view has to check `scanlines` before drawing; the opacity alone
    // does not turn the lines off.
    look.scanlineOpacity = 0.055;
    look.scanlineColor = stageink::ice();
    return look;
}

CinematicLook cinematicLook(Scheme scheme)
{
    const bool dark = scheme == Scheme::dark;
    CinematicLook look;
    if (dark) {
        look.base0 = color(0x070C12);
        look.base1 = color(0x0E1A26);
        look.base2 = color(0x05090E);
        look.vignette = color(0x05090E, 0.55);
    } else {
        look.base0 = color(0xF4F6F8);
        look.base1 = color(0xE9EFF5);
        look.base2 = color(0xF7F9FB);
        look.vignette = color(0xF4F6F8, 0.18);
    }
    // Derived from the vignette chosen above, so it has to come after both branches. Only the
    // alpha changes, which keeps the fade in one hue.
    look.vignetteClear = withAlpha(look.vignette, 0);
    look.imageOpacity = dark ? 0.46 : 0.24;
    look.topBand = withAlpha(stageink::cyan(), dark ? 0.3 : 0.12);
    look.topBandClear = withAlpha(stageink::cyan(), 0);
    look.bottomBand = withAlpha(stageink::amber(), dark ? 0.16 : 0.06);
    look.bottomBandClear = withAlpha(stageink::amber(), 0);
    look.scanlines = dark;
    look.scanlineOpacity = 0.1;
    look.scanlineColor = stageink::ice();
    return look;
}

HudLook hudLook(Scheme scheme)
{
    const bool dark = scheme == Scheme::dark;
    const QColor cyan = stageink::cyan();
    // Designated initialisers must follow the declaration order in `HudLook`. Text ink and panel
    // are the same in both schemes; the cyan marks are weaker in the light one.
    return HudLook{
        .strong = withAlpha(cyan, dark ? 0.9 : 0.34),
        .weak = withAlpha(cyan, dark ? 0.2 : 0.12),
        .ink = stageink::mist(),
        .panel = withAlpha(stageink::shadow(), 0.62),
        .brackets = withAlpha(cyan, dark ? 0.55 : 0.26),
        .track = withAlpha(cyan, dark ? 0.16 : 0.1),
        .fill = withAlpha(cyan, dark ? 0.85 : 0.34),
    };
}

} // namespace ds
