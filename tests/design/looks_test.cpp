/*
 * Pins the tables behind the design kit's looks: fills, borders, opacities and sizes of buttons,
 * backdrops and the HUD. The look functions take a state or scheme and return a plain struct, so
 * they can be compared without drawing anything. LookBoard sits on top of them: it takes the state
 * as a string, adds the finger-down effect and makes the lines of the selection panel. Opacities
 * kept inside a colour are compared with a small tolerance, since a colour stores its alpha in
 * whole steps.
 */
#include "lookboard.h"
#include "looks.h"
#include "schemepalettes.h"

#include <gtest/gtest.h>

namespace looks_test {

using namespace ds;

const QColor kWhite(255, 255, 255);

TEST(ButtonLook, EveryStateHasItsFillTextAndBorder)
{
    // The expected colours are taken from the same palette that is passed in, so the table checks
    // which role a state uses, not the colour values themselves.
    const Palette& p = kLight;
    struct Case {
        const char* name; ControlState state; bool primary;
        QColor fill, text, border; double borderWidth, opacity; bool taps, spinner, selected;
    };
    // Primary changes the look in the normal and pressed states, so both appear twice. Disabled
    // and loading refuse taps, but just the first is dimmed, to 0.45, while loading keeps full
    // opacity and shows the spinner. Selected stands out by its border, 2 wide and in the brand
    // colour. A button in the error state still takes taps.
    const Case kCases[] = {
        {"normal primary", ControlState::normal, true, p.brand, kWhite, p.line, 1, 1, true, false, false},
        {"normal plain", ControlState::normal, false, p.panel, p.ink, p.line, 1, 1, true, false, false},
        {"pressed primary", ControlState::pressed, true, withAlpha(p.brand, 0.82), p.brand, p.line, 1, 1, true, false, false},
        {"pressed plain", ControlState::pressed, false, p.brandSoft, p.brand, p.line, 1, 1, true, false, false},
        {"disabled", ControlState::disabled, true, p.lineSoft, p.ink3, p.line, 1, 0.45, false, false, false},
        {"loading", ControlState::loading, true, p.brandSoft, p.brand, p.line, 1, 1, false, true, false},
        {"selected", ControlState::selected, false, p.brandSoft, p.brand, p.brand, 2, 1, true, false, true},
        {"error", ControlState::error, true, p.errSoft, p.err, p.err, 1, 1, true, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const ButtonLook look = buttonLook(c.state, c.primary, p);
        EXPECT_EQ(look.fill, c.fill);
        EXPECT_EQ(look.text, c.text);
        EXPECT_EQ(look.border, c.border);
        EXPECT_DOUBLE_EQ(look.borderWidth, c.borderWidth);
        EXPECT_DOUBLE_EQ(look.opacity, c.opacity);
        EXPECT_EQ(look.acceptsTap, c.taps);
        EXPECT_EQ(look.spinner, c.spinner);
        EXPECT_EQ(look.selected, c.selected);
    }
}

TEST(ButtonLook, FingerDownDimsOnlyButtonsThatTakeTaps)
{
    LookBoard board;
    // The arguments are state, primary, finger down and dark. With the finger down the opacity
    // becomes 0.72 and the colours are darkened by 0.06 a channel, so white text goes from 1 to
    // 0.94.
    const ButtonLook down = board.button("normal", true, true, true);
    EXPECT_NEAR(down.opacity, 0.72, 1e-9);
    EXPECT_NEAR(down.text.redF(), 1 - 0.06, 0.004);
    EXPECT_NEAR(down.fill.redF(), kDark.brand.redF() - 0.06, 0.004);

    // A disabled or loading button ignores the finger, so it shows none either.
    EXPECT_EQ(board.button("disabled", false, true, true), buttonLook(ControlState::disabled, false, kDark));
    // Compares the whole look, so any trace of the finger, in opacity or in colour, would fail
    // here.
    EXPECT_EQ(board.button("loading", false, true, false), buttonLook(ControlState::loading, false, kLight));

    // An unknown state draws as normal.
    EXPECT_EQ(board.button("Loading", true, false, false), buttonLook(ControlState::normal, true, kLight));
}

TEST(NativeButtonLook, FillsFollowTheScheme)
{
    // The function is given a palette and no scheme, so the palette alone has to decide between
    // the light and the dark fill.
    const NativeButtonLook lightPrimary = nativeButtonLook(NativeButton::primary, kLight);
    EXPECT_EQ(lightPrimary.fill, QColor(0x1F, 0x4E, 0x79));
    EXPECT_EQ(lightPrimary.text, kWhite);
    EXPECT_EQ(nativeButtonLook(NativeButton::danger, kLight).fill, QColor(0xB3, 0x26, 0x1E));
    EXPECT_EQ(nativeButtonLook(NativeButton::primary, kDark).fill, QColor(0x8C, 0xC4, 0xF0));
    EXPECT_EQ(nativeButtonLook(NativeButton::danger, kDark).fill, QColor(0xF0, 0x91, 0x8B));
    EXPECT_EQ(nativeButtonLook(NativeButton::danger, kDark).text, kWhite);
    EXPECT_DOUBLE_EQ(nativeButtonLook(NativeButton::primary, kDark).borderWidth, 0);
    EXPECT_DOUBLE_EQ(nativeButtonLook(NativeButton::danger, kDark).minHeight, 52);

    // The secondary button takes its colours from the palette's own roles and has a border of 1,
    // where the dark primary has none. Its least height is 44, against 52 for the danger button.
    const NativeButtonLook secondary = nativeButtonLook(NativeButton::secondary, kDark);
    EXPECT_EQ(secondary.fill, kDark.panel);
    EXPECT_EQ(secondary.text, kDark.ink);
    EXPECT_EQ(secondary.border, kDark.line);
    EXPECT_DOUBLE_EQ(secondary.borderWidth, 1);
    EXPECT_DOUBLE_EQ(secondary.minHeight, 44);
    EXPECT_EQ(secondary.weight, Weight::medium);
}

TEST(StageLook, LayersBySchemeAndMeasurementMode)
{
    // The second argument turns measurement mode on. In the dark scheme the shade falls from 0.68
    // to half of that, 0.34, and then to nothing.
    const StageLook dark = stageLook(Scheme::dark, false);
    EXPECT_EQ(dark.base0, stageink::night());
    EXPECT_EQ(dark.base1, stageink::navy());
    EXPECT_EQ(dark.base2, stageink::black());
    EXPECT_DOUBLE_EQ(dark.imageOpacity, 0.82);
    EXPECT_FALSE(dark.tint);
    EXPECT_NEAR(dark.shade0.alphaF(), 0.68, 0.004);
    EXPECT_NEAR(dark.shade42.alphaF(), 0.34, 0.004);
    // Exactly 0, with no tolerance: the last shade has to be fully clear, or a faint edge would
    // remain.
    EXPECT_EQ(dark.shade78.alpha(), 0);
    EXPECT_NEAR(dark.topBand.alphaF(), 0.3, 0.004);
    EXPECT_NEAR(dark.bottomBand.alphaF(), 0.18, 0.004);
    EXPECT_TRUE(dark.scanlines);
    EXPECT_DOUBLE_EQ(dark.scanlineOpacity, 0.055);

    // Measuring holds the picture back in two ways at once: its opacity falls from 0.82 to 0.2,
    // and a tint of 0.74 is laid over it. The scanlines stay.
    const StageLook measuring = stageLook(Scheme::dark, true);
    EXPECT_DOUBLE_EQ(measuring.imageOpacity, 0.2);
    EXPECT_TRUE(measuring.tint);
    EXPECT_EQ(measuring.tintColor.rgb(), stageink::shadow().rgb());
    EXPECT_NEAR(measuring.tintColor.alphaF(), 0.74, 0.004);
    EXPECT_TRUE(measuring.scanlines);

    const StageLook light = stageLook(Scheme::light, false);
    EXPECT_EQ(light.base0, QColor(0xF2, 0xF6, 0xFA));
    EXPECT_EQ(light.base1, QColor(0xE6, 0xEE, 0xF6));
    EXPECT_EQ(light.base2, QColor(0xF7, 0xFA, 0xFC));
    EXPECT_DOUBLE_EQ(light.imageOpacity, 0.16);
    // The light scheme has no switch for the shade; it is turned off by being fully transparent.
    // Scanlines do have a switch, checked below.
    EXPECT_EQ(light.shade0.alpha(), 0);
    EXPECT_EQ(light.shade42.alpha(), 0);
    EXPECT_NEAR(light.topBand.alphaF(), 0.08, 0.004);
    EXPECT_NEAR(light.bottomBand.alphaF(), 0.04, 0.004);
    EXPECT_FALSE(light.scanlines);

    // The light scheme follows the same pattern with gentler numbers: the picture goes from 0.16
    // to 0.06 and the tint is 0.1.
    const StageLook lightMeasuring = stageLook(Scheme::light, true);
    EXPECT_DOUBLE_EQ(lightMeasuring.imageOpacity, 0.06);
    EXPECT_NEAR(lightMeasuring.tintColor.alphaF(), 0.1, 0.004);
}

TEST(CinematicLook, LayersByScheme)
{
    const CinematicLook dark = cinematicLook(Scheme::dark);
    EXPECT_EQ(dark.base0, QColor(0x07, 0x0C, 0x12));
    EXPECT_DOUBLE_EQ(dark.imageOpacity, 0.46);
    // Hue and strength are checked apart: rgb() ignores the alpha, which has its own check with a
    // tolerance.
    EXPECT_EQ(dark.vignette.rgb(), QColor(0x05, 0x09, 0x0E).rgb());
    EXPECT_NEAR(dark.vignette.alphaF(), 0.55, 0.004);
    EXPECT_DOUBLE_EQ(dark.vignetteInner, 180);
    EXPECT_DOUBLE_EQ(dark.vignetteOuter, 900);
    EXPECT_DOUBLE_EQ(dark.topBandHeight, 190);
    EXPECT_DOUBLE_EQ(dark.bottomBandHeight, 170);
    EXPECT_TRUE(dark.scanlines);
    EXPECT_DOUBLE_EQ(dark.scanlineOpacity, 0.1);

    // Light keeps the layers but weakens them, the picture from 0.46 to 0.24 and the vignette from
    // 0.55 to 0.18, and drops the scanlines.
    const CinematicLook light = cinematicLook(Scheme::light);
    EXPECT_EQ(light.base1, QColor(0xE9, 0xEF, 0xF5));
    EXPECT_DOUBLE_EQ(light.imageOpacity, 0.24);
    EXPECT_NEAR(light.vignette.alphaF(), 0.18, 0.004);
    EXPECT_NEAR(light.topBand.alphaF(), 0.12, 0.004);
    EXPECT_NEAR(light.bottomBand.alphaF(), 0.06, 0.004);
    EXPECT_FALSE(light.scanlines);
}

TEST(HudLook, CyanStrengthsByScheme)
{
    // Both schemes draw in cyan and differ in its alpha. Strong stays above weak in each: 0.9 over
    // 0.2 in the dark, 0.34 over 0.12 in the light.
    const HudLook dark = hudLook(Scheme::dark);
    const HudLook light = hudLook(Scheme::light);
    EXPECT_EQ(dark.strong.rgb(), stageink::cyan().rgb());
    EXPECT_NEAR(dark.strong.alphaF(), 0.9, 0.004);
    EXPECT_NEAR(light.strong.alphaF(), 0.34, 0.004);
    EXPECT_NEAR(dark.weak.alphaF(), 0.2, 0.004);
    EXPECT_NEAR(light.weak.alphaF(), 0.12, 0.004);
    EXPECT_NEAR(dark.brackets.alphaF(), 0.55, 0.004);
    EXPECT_NEAR(light.fill.alphaF(), 0.34, 0.004);
    EXPECT_EQ(dark.ink, stageink::mist());
}

TEST(LookBoard, SelectionPanelLines)
{
    LookBoard board;
    // Flattens each line to "label=value", so one comparison covers the texts, their number and
    // their order. A map without one of the keys would give an empty part and fail.
    auto values = [&](int completed, int count) {
        QStringList out;
        for (const QVariant& line : board.selectionLines(completed, count, "B2"))
            out << line.toMap().value("label").toString() + "=" + line.toMap().value("value").toString();
        return out;
    };
    EXPECT_EQ(values(3, 18), QStringList({"SESSION=ACTIVE", "SUBJECTS=18", "LOGGED=03", "CURRENT=B2"}));
    // LOGGED is padded to two digits, so 3 shows as 03, while SUBJECTS is not, so 0 stays a single
    // digit. The logged number is not held down to the subject count: 12 of 0 shows as 12.
    EXPECT_EQ(values(12, 0), QStringList({"SESSION=ACTIVE", "SUBJECTS=0", "LOGGED=12", "CURRENT=B2"}));
}

} // namespace looks_test
