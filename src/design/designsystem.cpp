// The QML singletons of the tokens and the live palette.
#include "designsystem.h"

#include "qtext.h"

#include "a11yprefs.h"
#include "bundleimages.h"
#include "tokens.h"

#include <QQmlEngine>
#include <QTextLayout>

#include <cmath>

namespace {


QFont::Weight qtWeight(ds::Weight w)
{
    switch (w) {
    case ds::Weight::regular: return QFont::Normal;
    case ds::Weight::medium: return QFont::Medium;
    case ds::Weight::semibold: return QFont::DemiBold;
    case ds::Weight::bold: return QFont::Bold;
    }
    return QFont::Normal;
}

// An unknown name falls back to the body scale, so a misspelt name in a view still gives usable
// text.
ds::TypeScale scaleNamed(const QString& name)
{
    return ds::typeScaleFromName(name.toStdString()).value_or(ds::TypeScale::body);
}

// The layout QML's easing.bezierCurve expects: two control points, then the end point, which is
// (1, 1) for a complete curve.
QVariantList curve(double x1, double y1, double x2, double y2)
{
    return {x1, y1, x2, y2, 1.0, 1.0};
}

} // namespace

// The first colours come from m_scheme, so that member has to be initialised before m_colors;
// members are initialised in the order of their declaration.
LivePalette::LivePalette(QObject* parent)
    : QObject(parent)
    , m_colors(ds::Palette::forScheme(m_scheme))
{
}

void LivePalette::setScheme(ds::Scheme scheme)
{
    if (m_scheme == scheme)
        return;
    m_scheme = scheme;
    // Replaced before the signal goes out, so a listener reading the palette gets the new colours.
    m_colors = ds::Palette::forScheme(scheme);
    emit changed();
}

DesignSystem::DesignSystem(A11yPrefs& prefs, QObject* parent)
    : QObject(parent)
    , m_prefs(prefs)
{
    // Sets the starting scheme directly, since the connection below only reports later changes.
    m_palette.setScheme(ds::schemeFor(prefs.lightAppearance()));
    connect(&prefs, &A11yPrefs::lightAppearanceChanged, this, [this] {
        // The palette switches first; whoever handles schemeChanged then already finds the new
        // colours in place.
        m_palette.setScheme(ds::schemeFor(m_prefs.lightAppearance()));
        emit schemeChanged();
    });
    // Text and motion values are not cached here: their getters ask the preferences each time, so
    // passing the signal on is enough.
    connect(&prefs, &A11yPrefs::largeTextChanged, this, &DesignSystem::textChanged);
    connect(&prefs, &A11yPrefs::reduceMotionChanged, this, &DesignSystem::motionChanged);
}

// Must run before QML that imports these types is loaded. The callbacks keep references to both
// arguments, so the preferences and the images have to outlive every engine that uses them.
void DesignSystem::registerSingletons(A11yPrefs& prefs, BundleImages& images)
{
    const auto kept = [](QObject* object) {
        // The engine must not delete what the caller owns.
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object;
    };
    qmlRegisterSingletonType<A11yPrefs>("Pinewick.Design", 1, 0, "A11yPrefs",
                                        [&prefs, kept](QQmlEngine*, QJSEngine*) { return kept(&prefs); });
    qmlRegisterSingletonType<BundleImages>("Pinewick.Design", 1, 0, "BundleImages",
                                           [&images, kept](QQmlEngine*, QJSEngine*) { return kept(&images); });
    qmlRegisterSingletonType<DesignSystem>("Pinewick.Design", 1, 0, "DS",
                                           [&prefs](QQmlEngine*, QJSEngine*) -> QObject* {
                                               // Created anew for each engine and left without a
                                               // parent or the ownership mark, so the engine owns
                                               // and deletes it, unlike the two objects above.
                                               return new DesignSystem(prefs);
                                           });
}

bool DesignSystem::largeText() const
{
    return m_prefs.largeText();
}

double DesignSystem::textFactor() const
{
    return ds::scaledSize(1.0, m_prefs.largeText());
}

bool DesignSystem::animate() const
{
    // Having no animation at all is how reduced motion is expressed; quickMs gives 0 in the same
    // case.
    return ds::motion::animation(m_prefs.reduceMotion()).has_value();
}

int DesignSystem::quickMs() const
{
    const auto a = ds::motion::animation(m_prefs.reduceMotion());
    // Rounded, because a plain cast would lose a millisecond whenever the product lands just below
    // a whole number. A length of 0.25 s gives 250.
    return a ? static_cast<int>(std::lround(a->seconds * 1000)) : 0;
}

int DesignSystem::slowMs() const
{
    // Unlike quickMs, this does not depend on the reduced motion setting; a caller that must
    // respect it has to check animate as well.
    return static_cast<int>(std::lround(ds::motion::kSlow * 1000));
}

// The platform's ease-out and ease-in curves.
QVariantList DesignSystem::easeOutCurve() const
{
    return curve(0, 0, 0.58, 1);
}

QVariantList DesignSystem::easeInCurve() const
{
    return curve(0.42, 0, 1, 1);
}

double DesignSystem::s1() const { return ds::points(ds::Space::s1); }
double DesignSystem::s2() const { return ds::points(ds::Space::s2); }
double DesignSystem::s3() const { return ds::points(ds::Space::s3); }
double DesignSystem::s4() const { return ds::points(ds::Space::s4); }
double DesignSystem::s6() const { return ds::points(ds::Space::s6); }
double DesignSystem::s8() const { return ds::points(ds::Space::s8); }
double DesignSystem::s12() const { return ds::points(ds::Space::s12); }
double DesignSystem::radiusNone() const { return ds::points(ds::Radius::none); }
double DesignSystem::radiusSmall() const { return ds::points(ds::Radius::small); }
double DesignSystem::radiusMedium() const { return ds::points(ds::Radius::medium); }
double DesignSystem::radiusLarge() const { return ds::points(ds::Radius::large); }
double DesignSystem::minTapTarget() const { return ds::kMinTapTarget; }
double DesignSystem::hairline() const { return ds::kHairline; }
double DesignSystem::regularMinWidth() const { return ds::kRegularMinWidth; }

QString DesignSystem::fontFamily() const
{
    return QStringLiteral("Noto Sans CJK SC");
}

QString DesignSystem::monoFamily() const
{
    return QStringLiteral("Noto Sans Mono CJK SC");
}

QStringList DesignSystem::pageStates() const
{
    QStringList out;
    for (ds::PageState s : ds::kAllPageStates)
        out << qtext(ds::raw(s));
    return out;
}

QStringList DesignSystem::controlStates() const
{
    QStringList out;
    for (ds::ControlState s : ds::kAllControlStates)
        out << qtext(ds::raw(s));
    return out;
}

QFont DesignSystem::font(const QString& typeScale, const QString& weight, bool mono, bool largeText,
                         double tracking) const
{
    const ds::TypeScale scale = scaleNamed(typeScale);
    // An empty or unknown weight name means the scale's own weight.
    const ds::Weight w = ds::weightFromRaw(weight.toStdString()).value_or(ds::weight(scale));
    QFont f(mono ? monoFamily() : fontFamily());
    // Qt Quick sizes text in whole pixels; a point of this system is one logical pixel.
    f.setPixelSize(static_cast<int>(std::lround(ds::scaledSize(scale, largeText))));
    f.setWeight(qtWeight(w));
    // A negative tracking asks for the scale's default, while 0 is a real value meaning no extra
    // spacing. Tighter spacing therefore cannot be requested through this argument.
    f.setLetterSpacing(QFont::AbsoluteSpacing, tracking < 0 ? ds::tracking(scale) : tracking);
    if (mono)
        f.setStyleHint(QFont::Monospace);
    return f;
}

namespace {

// Counts lines by really laying the text out, without placing or drawing them.
int wrappedLines(const QFont& font, const QString& text, double width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    // A word wider than the line is broken inside instead of running over, so the count reflects
    // the width even for text without spaces. It holds for a view only if that view wraps the same
    // way.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Needed before the next createLine: the width decides how much text this line takes and
        // so where the next one starts.
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

} // namespace

// Steps down one pixel at a time and returns the first size whose text fits in maxLines. With a 20
// pixel font and a minScale of 0.72, the limit is 14.4 rounded up to 15, so sizes 20 to 15 are
// tried. Each try is a full text layout, so long texts and low scales cost more.
QFont DesignSystem::fitFont(const QFont& font, const QString& text, double width, int maxLines,
                            double minScale) const
{
    const int full = font.pixelSize();
    // Nothing to fit, so the font goes back unchanged. The pixel size is -1 for a font set in
    // points, and the negated width test also catches a NaN.
    if (full <= 0 || text.isEmpty() || !(width > 0) || maxLines < 1)
        return font;
    // Rounding up keeps the result from dropping below the requested scale, and the floor of 1
    // keeps the pixel size valid.
    const int smallest = std::max(1, static_cast<int>(std::ceil(full * minScale)));
    QFont f = font;
    for (int size = full; size >= smallest; --size) {
        f.setPixelSize(size);
        if (wrappedLines(f, text, width) <= maxLines)
            return f;
    }
    // Even the smallest size needs too many lines; the caller gets it anyway and has to elide or
    // clip the rest.
    f.setPixelSize(smallest);
    return f;
}

double DesignSystem::textSize(const QString& typeScale, bool largeText) const
{
    // Not rounded, whereas font rounds to whole pixels: a scaled size of 17.6 is returned as it is
    // here but drawn at 18.
    return ds::scaledSize(scaleNamed(typeScale), largeText);
}

double DesignSystem::scaled(double points, bool largeText) const
{
    return ds::scaledSize(points, largeText);
}

bool DesignSystem::isRegular(double width) const
{
    return ds::isRegularWidth(width);
}

QColor DesignSystem::color(uint hex, double alpha) const
{
    return ds::color(hex, alpha);
}

QColor DesignSystem::alpha(const QColor& color, double alpha) const
{
    return ds::withAlpha(color, alpha);
}

QString DesignSystem::pageStateMessage(const QString& state) const
{
    const auto s = ds::pageStateFromRaw(state.toStdString());
    // An unknown state name gives an empty string, not an error; the three lookups below do the
    // same.
    return s ? qtext(ds::message(*s)) : QString();
}

QString DesignSystem::pageStateAction(const QString& state) const
{
    const auto s = ds::pageStateFromRaw(state.toStdString());
    return s ? qtext(ds::actionTitle(*s)) : QString();
}

QString DesignSystem::pageStateLabel(const QString& state) const
{
    const auto s = ds::pageStateFromRaw(state.toStdString());
    return s ? qtext(ds::label(*s)) : QString();
}

QString DesignSystem::controlStateLabel(const QString& state) const
{
    const auto s = ds::controlStateFromRaw(state.toStdString());
    return s ? qtext(ds::label(*s)) : QString();
}
