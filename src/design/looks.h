// What the buttons and backdrops look like in each state and scheme, as plain values the views draw.
#pragma once

#include "palette.h"
#include "tokens.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace ds {

// The design-system button's look in one state.
struct ButtonLook {
    Q_GADGET
    QML_VALUE_TYPE(buttonLook)
    Q_PROPERTY(QColor fill MEMBER fill)
    Q_PROPERTY(QColor text MEMBER text)
    Q_PROPERTY(QColor border MEMBER border)
    Q_PROPERTY(double borderWidth MEMBER borderWidth)
    Q_PROPERTY(double opacity MEMBER opacity)
    Q_PROPERTY(bool acceptsTap MEMBER acceptsTap)
    Q_PROPERTY(bool spinner MEMBER spinner)
    Q_PROPERTY(bool selected MEMBER selected)

public:
    QColor fill;
    QColor text;
    QColor border;
    double borderWidth = 1;
    // Of the whole button.
    double opacity = 1;
    // False while disabled or loading: taps are ignored then.
    bool acceptsTap = true;
    // The small activity indicator before the title.
    bool spinner = false;
    // Reported to accessibility as the selected trait.
    bool selected = false;

    friend bool operator==(const ButtonLook&, const ButtonLook&) = default;
};

ButtonLook buttonLook(ControlState, bool primary, const Palette&);

// The look while a finger is down: 0.72 of the opacity and every colour 0.06 darker.
ButtonLook pressFeedback(ButtonLook);

enum class NativeButton { primary, secondary, danger };

// The full-width buttons of the flow screens.
struct NativeButtonLook {
    Q_GADGET
    QML_VALUE_TYPE(nativeButtonLook)
    Q_PROPERTY(QColor fill MEMBER fill)
    Q_PROPERTY(QColor text MEMBER text)
    Q_PROPERTY(QColor border MEMBER border)
    Q_PROPERTY(double borderWidth MEMBER borderWidth)
    Q_PROPERTY(double minHeight MEMBER minHeight)
    Q_PROPERTY(QString weight READ weightName)

public:
    QColor fill;
    QColor text;
    QColor border;
    // 0 when the button has no border.
    double borderWidth = 0;
    double minHeight = 52;
    Weight weight = Weight::semibold;

    QString weightName() const { return QString::fromUtf8(raw(weight).data(), qsizetype(raw(weight).size())); }

    friend bool operator==(const NativeButtonLook&, const NativeButtonLook&) = default;
};

NativeButtonLook nativeButtonLook(NativeButton, const Palette&);

// Opacity of a plain-style full-width button while a finger is down.
inline constexpr double kNativePressedOpacity = 0.7;

// The layers of the stage backdrop for one scheme and mode.
struct StageLook {
    Q_GADGET
    QML_VALUE_TYPE(stageLook)
    Q_PROPERTY(QColor base0 MEMBER base0)
    Q_PROPERTY(QColor base1 MEMBER base1)
    Q_PROPERTY(QColor base2 MEMBER base2)
    Q_PROPERTY(double imageOpacity MEMBER imageOpacity)
    Q_PROPERTY(bool tint MEMBER tint)
    Q_PROPERTY(QColor tintColor MEMBER tintColor)
    Q_PROPERTY(QColor shade0 MEMBER shade0)
    Q_PROPERTY(QColor shade42 MEMBER shade42)
    Q_PROPERTY(QColor shade78 MEMBER shade78)
    Q_PROPERTY(QColor topBand MEMBER topBand)
    Q_PROPERTY(QColor topBandClear MEMBER topBandClear)
    Q_PROPERTY(double topBandHeight MEMBER topBandHeight)
    Q_PROPERTY(QColor bottomBand MEMBER bottomBand)
    Q_PROPERTY(QColor bottomBandClear MEMBER bottomBandClear)
    Q_PROPERTY(double bottomBandHeight MEMBER bottomBandHeight)
    Q_PROPERTY(bool scanlines MEMBER scanlines)
    Q_PROPERTY(double scanlineOpacity MEMBER scanlineOpacity)
    Q_PROPERTY(QColor scanlineColor MEMBER scanlineColor)

public:
    // Base gradient, top-leading to bottom-trailing.
    QColor base0, base1, base2;
    double imageOpacity = 0;
    // The measurement tint over the whole area.
    bool tint = false;
    QColor tintColor;
    // Leading shade stops at 0, 0.42 and 0.78 (clear).
    QColor shade0, shade42, shade78;
    // Top band from topBand to clear; bottom band from clear to bottomBand. The clear ends keep
    // the band's hue so the fade does not grey.
    QColor topBand, topBandClear;
    double topBandHeight = 150;
    QColor bottomBand, bottomBandClear;
    double bottomBandHeight = 130;
    bool scanlines = false;
    double scanlineOpacity = 0;
    QColor scanlineColor;
};

StageLook stageLook(Scheme, bool measurementMode);

// The layers of the cinematic backdrop for one scheme.
struct CinematicLook {
    Q_GADGET
    QML_VALUE_TYPE(cinematicLook)
    Q_PROPERTY(QColor base0 MEMBER base0)
    Q_PROPERTY(QColor base1 MEMBER base1)
    Q_PROPERTY(QColor base2 MEMBER base2)
    Q_PROPERTY(double imageOpacity MEMBER imageOpacity)
    Q_PROPERTY(QColor vignette MEMBER vignette)
    Q_PROPERTY(QColor vignetteClear MEMBER vignetteClear)
    Q_PROPERTY(double vignetteInner MEMBER vignetteInner)
    Q_PROPERTY(double vignetteOuter MEMBER vignetteOuter)
    Q_PROPERTY(QColor topBand MEMBER topBand)
    Q_PROPERTY(QColor topBandClear MEMBER topBandClear)
    Q_PROPERTY(double topBandHeight MEMBER topBandHeight)
    Q_PROPERTY(QColor bottomBand MEMBER bottomBand)
    Q_PROPERTY(QColor bottomBandClear MEMBER bottomBandClear)
    Q_PROPERTY(double bottomBandHeight MEMBER bottomBandHeight)
    Q_PROPERTY(bool scanlines MEMBER scanlines)
    Q_PROPERTY(double scanlineOpacity MEMBER scanlineOpacity)
    Q_PROPERTY(QColor scanlineColor MEMBER scanlineColor)

public:
    QColor base0, base1, base2;
    double imageOpacity = 0;
    // Clear at the inner radius, this colour from the outer radius on.
    QColor vignette, vignetteClear;
    double vignetteInner = 180;
    double vignetteOuter = 900;
    QColor topBand, topBandClear;
    double topBandHeight = 190;
    QColor bottomBand, bottomBandClear;
    double bottomBandHeight = 170;
    bool scanlines = false;
    double scanlineOpacity = 0;
    QColor scanlineColor;
};

CinematicLook cinematicLook(Scheme);

// Inks of the heads-up overlays.
struct HudLook {
    Q_GADGET
    QML_VALUE_TYPE(hudLook)
    Q_PROPERTY(QColor strong MEMBER strong)
    Q_PROPERTY(QColor weak MEMBER weak)
    Q_PROPERTY(QColor ink MEMBER ink)
    Q_PROPERTY(QColor panel MEMBER panel)
    Q_PROPERTY(QColor brackets MEMBER brackets)
    Q_PROPERTY(QColor track MEMBER track)
    Q_PROPERTY(QColor fill MEMBER fill)

public:
    // Selection overlay: lit marks, dim marks, text, panel background.
    QColor strong, weak, ink, panel;
    // Cinematic overlay: brackets, progress track, progress fill.
    QColor brackets, track, fill;
};

HudLook hudLook(Scheme);

} // namespace ds
