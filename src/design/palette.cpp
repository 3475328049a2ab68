// The palette sets and the backdrop inks.
#include "palette.h"

#include <algorithm>

namespace ds {

// Each channel is one byte of the number: 0x35C8E8 gives red 0x35 = 53, green 0xC8 = 200 and blue
// 0xE8 = 232.
QColor color(std::uint32_t hex, double alpha)
{
    QColor c = QColor::fromRgb((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF);
    c.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

// Subtracts a fixed step on the 0 to 1 scale and does not scale the channels. With 0.06, a channel
// of 0.5 becomes 0.44 and one of 0.03 stops at 0, so very dark colours can shift in hue.
QColor darkened(const QColor& c, double amount)
{
    auto lower = [amount](float v) { return std::clamp(v - static_cast<float>(amount), 0.0f, 1.0f); };
    QColor out = QColor::fromRgbF(lower(c.redF()), lower(c.greenF()), lower(c.blueF()));
    // `fromRgbF` makes an opaque colour when given no alpha, so the original alpha is put back
    // here.
    out.setAlphaF(c.alphaF());
    return out;
}

// Replaces the alpha and ignores the old one: a colour at 0.55 given 0.3 ends at 0.3, not 0.165.
QColor withAlpha(const QColor& c, double alpha)
{
    QColor out = c;
    out.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return out;
}

// Both sets name all the fields. A new `Palette` field needs a value in each, since one left out
// still compiles and becomes an invalid colour.
Palette Palette::forScheme(Scheme scheme)
{
    if (scheme == Scheme::dark) {
        return Palette{
            .bg = color(0x111820),
            .panel = color(0x1B2530),
            .line = color(0x36465A),
            .lineSoft = color(0x273444),
            .ink = color(0xF2F6FA),
            .ink2 = color(0xC4D0DE),
            .ink3 = color(0x93A4B8),
            .brand = color(0x8CC4F0),
            .brandSoft = color(0x1C3A55),
            .brandLine = color(0x3E6E96),
            .ok = color(0x67D6A5),
            .okSoft = color(0x17382A),
            .warn = color(0xE8BC6A),
            .warnSoft = color(0x3B2E14),
            .err = color(0xF0918B),
            .errSoft = color(0x3E1F1D),
            .field = color(0x0D141C),
        };
    }
    return Palette{
        .bg = color(0xF4F6F8),
        .panel = color(0xFFFFFF),
        .line = color(0xDDE2E8),
        .lineSoft = color(0xEEF1F4),
        .ink = color(0x1B2330),
        .ink2 = color(0x48566A),
        .ink3 = color(0x6D7889),
        .brand = color(0x1F4E79),
        .brandSoft = color(0xE9F1F8),
        .brandLine = color(0xBCD4E8),
        .ok = color(0x15764C),
        .okSoft = color(0xE6F3EC),
        .warn = color(0x9A5A00),
        .warnSoft = color(0xFBF1DE),
        .err = color(0xB3261E),
        .errSoft = color(0xFBE9E7),
        .field = color(0xF4F6F8),
    };
}

namespace stageink {
QColor night() { return color(0x050B12); }
QColor navy() { return color(0x0B1A28); }
QColor black() { return color(0x04080D); }
QColor shadow() { return color(0x04080D); }
QColor cyan() { return color(0x35C8E8); }
QColor amber() { return color(0xE8A94B); }
QColor ice() { return color(0x9FD8F0); }
QColor mist() { return color(0xDCEBF6); }
QColor slate() { return color(0x1B2330); }
} // namespace stageink

} // namespace ds
