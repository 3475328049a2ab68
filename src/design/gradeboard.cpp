// The grade data for QML.
#include "gradeboard.h"

#include "qtext.h"

#include <QVariantMap>

namespace {


// Packs the grade bands, the grade lines and the scheme-dependent colours into variants that QML
// can read. Lists are built afresh on each call from the catalogue and band tables, and the object
// holds no data of its own. Methods that depend on the appearance take a dark flag and negate it
// for schemeFor, then leave the choice of colour to the ds functions.
QVariantMap lineMap(const GradeLine& line)
{
    QStringList cutLabels;
    for (GradeBand band : kAllGradeBands)
        cutLabels << QString::fromStdString(line.cutLabel(band));
    return {
        {QStringLiteral("id"), QString::fromStdString(line.id)},
        {QStringLiteral("name"), QString::fromStdString(line.name)},
        {QStringLiteral("unit"), QString::fromStdString(line.unit)},
        {QStringLiteral("direction"), qtext(scoreDirectionRaw(line.direction))},
        {QStringLiteral("directionText"), qtext(ds::directionText(line.direction))},
        {QStringLiteral("cutLabels"), cutLabels},
    };
}

} // namespace

QVariantList GradeBoard::bands() const
{
    QVariantList out;
    for (GradeBand band : kAllGradeBands) {
        out << QVariantMap{
            {QStringLiteral("band"), gradeBandRaw(band)},
            {QStringLiteral("label"), qtext(gradeBandLabel(band))},
            {QStringLiteral("letter"), qtext(gradeBandLetter(band))},
            {QStringLiteral("badge"), qtext(gradeBandBadgeAsset(band))},
            {QStringLiteral("color"), ds::bandColor(band)},
        };
    }
    return out;
}

QVariantList GradeBoard::lines() const
{
    QVariantList out;
    for (const GradeLine& line : GradeLineCatalog::lines())
        out << lineMap(line);
    return out;
}

QString GradeBoard::note() const
{
    return QString::fromUtf8(GradeLineCatalog::kNote);
}

QVariant GradeBoard::line(const QString& subjectId) const
{
    const GradeLine* line = GradeLineCatalog::line(subjectId.toStdString());
    // A variant holding nullptr reaches QML as null, whereas an empty QVariant would arrive as
    // undefined.
    if (!line)
        return QVariant::fromValue(nullptr);
    return lineMap(*line);
}

QColor GradeBoard::tone(int band, bool dark, double alpha) const
{
    // A number that matches no band is treated as fail, so a colour always comes back.
    const GradeBand b = gradeBandFromRaw(band).value_or(GradeBand::fail);
    return ds::withAlpha(ds::bandTone(b, ds::Palette::forScheme(ds::schemeFor(!dark))), alpha);
}

ds::RankChip GradeBoard::chip(const QString& subjectId, const QVariant& raw, bool dark) const
{
    std::optional<double> value;
    switch (raw.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        value = raw.toDouble();
        break;
    default:
        break;
    }
    return ds::rankChip(subjectId.toStdString(), value, ds::schemeFor(!dark));
}

double GradeBoard::railBackgroundOpacity(bool dark) const
{
    return ds::railBackgroundOpacity(ds::schemeFor(!dark));
}

double GradeBoard::railShadowOpacity(bool dark) const
{
    return ds::railShadowOpacity(ds::schemeFor(!dark));
}

QVariantList GradeBoard::rampColors(bool dark) const
{
    const ds::Palette p = ds::Palette::forScheme(ds::schemeFor(!dark));
    QVariantList out;
    // The index pairs each band with its stop in kRampOpacities, so both arrays must keep the same
    // length and order. The first tone gets 0.22 and the fifth 1.0.
    for (size_t i = 0; i < kAllGradeBands.size(); ++i)
        out << ds::withAlpha(ds::bandTone(kAllGradeBands[i], p), ds::kRampOpacities[i]);
    return out;
}
