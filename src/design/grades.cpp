// The grade views' colours and the rank chip.
#include "grades.h"

#include "qtext.h"

namespace ds {

// Chooses the colours, texts and opacities of the grade views. bandTone follows the palette and so
// the scheme, while bandColor is the same in both; rankChip draws on both sources.
QColor bandTone(GradeBand band, const Palette& p)
{
    switch (band) {
    case GradeBand::fail: return p.ink3;
    case GradeBand::pass: return p.ink2;
    case GradeBand::talent: return p.brand;
    case GradeBand::strongTalent: return p.ok;
    case GradeBand::genius: return p.warn;
    }
    return p.ink3;
}

QColor bandColor(GradeBand band)
{
    const SrgbColor c = gradeBandColor(band);
    return QColor(c.red, c.green, c.blue);
}

std::string_view directionText(ScoreDirection direction)
{
    return direction == ScoreDirection::higherIsBetter ? "数值越高越优" : "数值越低越优";
}

RankChip rankChip(std::string_view subjectId, std::optional<double> raw, Scheme scheme)
{
    const Palette p = Palette::forScheme(scheme);
    RankChip chip;
    // The chip starts in its untested form, so both early returns below can hand it back
    // unchanged, with banded false and bandRaw at -1.
    chip.label = QStringLiteral("未测");
    chip.labelColor = p.ink3;
    const GradeLine* line = GradeLineCatalog::line(subjectId);
    if (!line)
        return chip;
    const std::optional<GradeBand> band = line->band(raw);
    if (!band)
        return chip;
    chip.banded = true;
    chip.bandRaw = gradeBandRaw(*band);
    chip.label = qtext(gradeBandLabel(*band));
    chip.badge = qtext(gradeBandBadgeAsset(*band));
    // Only fail in the light scheme leaves the band colour: it takes ink there, while fail in the
    // dark scheme keeps bandColor.
    chip.labelColor = (*band == GradeBand::fail && scheme == Scheme::light) ? p.ink : bandColor(*band);
    return chip;
}

double railBackgroundOpacity(Scheme scheme)
{
    return scheme == Scheme::dark ? 0.72 : 0.9;
}

double railShadowOpacity(Scheme scheme)
{
    return scheme == Scheme::dark ? 0.55 : 0.2;
}

} // namespace ds
