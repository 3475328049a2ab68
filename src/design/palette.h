// The 17-colour palette in its dark and light sets, the fixed backdrop inks, and colours from hex.
#pragma once

#include <QColor>

#include <cstdint>

namespace ds {

// The colour scheme of the window. It follows the lightAppearance preference alone.
enum class Scheme { dark, light };

inline Scheme schemeFor(bool lightAppearance)
{
    return lightAppearance ? Scheme::light : Scheme::dark;
}

// The sRGB colour of 0xRRGGBB at the given opacity; bits above the lowest 24 are ignored.
QColor color(std::uint32_t hex, double alpha = 1.0);

// Lowers red, green and blue by the same amount (clamped at 0), keeping the opacity.
QColor darkened(const QColor& c, double amount);

// The same colour at the given opacity.
QColor withAlpha(const QColor& c, double alpha);

struct Palette {
    QColor bg;
    QColor panel;
    QColor line;
    QColor lineSoft;
    QColor ink;
    QColor ink2;
    QColor ink3;
    QColor brand;
    QColor brandSoft;
    QColor brandLine;
    QColor ok;
    QColor okSoft;
    QColor warn;
    QColor warnSoft;
    QColor err;
    QColor errSoft;
    QColor field;

    // The dark set for the dark scheme, the light set for any other.
    static Palette forScheme(Scheme);

    friend bool operator==(const Palette&, const Palette&) = default;
};

// The nine fixed colours of the backdrops and overlays, the same in both schemes.
namespace stageink {
QColor night();
QColor navy();
QColor black();
QColor shadow();
QColor cyan();
QColor amber();
QColor ice();
QColor mist();
QColor slate();
} // namespace stageink

} // namespace ds
