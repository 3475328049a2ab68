// The look tables and line work for QML.
#include "lookboard.h"

#include "geometry.h"

#include <QVariantMap>

#include <cstdio>
#include <string>

// Gives QML the looks of buttons, stage and overlays, and the geometry as SVG path strings or
// plain numbers. Each method is a thin adapter: it turns QML arguments into ds types, calls the
// matching ds function, and copies the result into a type QML can read. Nothing is kept between
// calls, so a binding has to pass in everything the result depends on, such as dark or pressed. An
// unknown control state is shown as normal.
ds::ButtonLook LookBoard::button(const QString& controlState, bool primary, bool pressed, bool dark) const
{
    const ds::ControlState state =
        ds::controlStateFromRaw(controlState.toStdString()).value_or(ds::ControlState::normal);
    ds::ButtonLook look = ds::buttonLook(state, primary, ds::Palette::forScheme(ds::schemeFor(!dark)));
    // Only a button that reacts to taps shows the finger.
    if (pressed && look.acceptsTap)
        look = ds::pressFeedback(look);
    return look;
}

ds::NativeButtonLook LookBoard::nativeButton(const QString& kind, bool dark) const
{
    // Any kind other than "secondary" or "danger", the empty string included, gets the primary
    // look.
    ds::NativeButton k = ds::NativeButton::primary;
    if (kind == QLatin1String("secondary"))
        k = ds::NativeButton::secondary;
    else if (kind == QLatin1String("danger"))
        k = ds::NativeButton::danger;
    return ds::nativeButtonLook(k, ds::Palette::forScheme(ds::schemeFor(!dark)));
}

ds::StageLook LookBoard::stage(bool dark, bool measurementMode) const
{
    return ds::stageLook(ds::schemeFor(!dark), measurementMode);
}

ds::CinematicLook LookBoard::cinematic(bool dark) const
{
    return ds::cinematicLook(ds::schemeFor(!dark));
}

ds::HudLook LookBoard::hud(bool dark) const
{
    return ds::hudLook(ds::schemeFor(!dark));
}

QString LookBoard::scanlines(double width, double height, double spacing) const
{
    // A size or spacing that yields no lines gives an empty path string.
    return ds::geometry::svgPath(ds::geometry::scanlines(QSizeF(width, height), spacing));
}

QString LookBoard::brackets(double width, double height, double inset, double arm) const
{
    return ds::geometry::svgPath(ds::geometry::cornerBrackets(QSizeF(width, height), inset, arm));
}

ProgressPaths LookBoard::progress(double height, double progress) const
{
    const ds::geometry::ProgressBar bar = ds::geometry::progressBar(height, progress);
    ProgressPaths out;
    out.track = ds::geometry::svgPath(std::vector<QLineF>{bar.track});
    out.hasFill = bar.hasFill;
    // Without a fill only the track gets a path, so callers can test hasFill instead of drawing a
    // line of zero length.
    if (bar.hasFill)
        out.fill = ds::geometry::svgPath(std::vector<QLineF>{bar.fill});
    return out;
}

RailPaths LookBoard::segmentRail(int count, int completed, double height) const
{
    const ds::geometry::SegmentRail rail = ds::geometry::segmentRail(count, completed, height);
    RailPaths out;
    out.all = ds::geometry::svgPath(rail.segments);
    // The lit path repeats the first segments of the full one, so it can be drawn over it: with
    // count 5 and completed 2 it holds segments 0 and 1. The geometry keeps rail.lit between 0 and
    // the number of segments, which keeps this end iterator in range.
    out.lit = ds::geometry::svgPath(
        std::vector<QLineF>(rail.segments.begin(), rail.segments.begin() + rail.lit));
    out.segments = static_cast<int>(rail.segments.size());
    out.litCount = rail.lit;
    return out;
}

StripLayout LookBoard::subjectStrip(int count, int completed, double width) const
{
    const ds::geometry::SubjectStrip s = ds::geometry::subjectStrip(count, completed, width);
    StripLayout out;
    // These are the corrected counts, not the arguments: count 0 with completed 3 comes back as 1
    // and 1.
    out.count = s.count;
    out.lit = s.lit;
    out.rowWidth = s.rowWidth;
    out.capsuleWidth = s.capsuleWidth;
    out.spacing = s.spacing;
    out.centreX = s.centreX;
    out.centreY = s.centreY;
    return out;
}

QVariantList LookBoard::rampDots(double width, int count) const
{
    QVariantList out;
    // The dot size is left at the default of 3, so the QML dots must be that wide for the spacing
    // to come out even.
    for (double x : ds::geometry::rampDots(width, count))
        out << x;
    return out;
}

double LookBoard::railBarHeight(int ordinal) const
{
    return ds::geometry::railBarHeight(ordinal);
}

QVariantList LookBoard::selectionLines(int completed, int subjectCount, const QString& currentId) const
{
    char logged[16];
    // At least two digits: 7 becomes "07" and 123 stays "123". The longest int takes 11 characters
    // and a terminator, which fits in 16.
    std::snprintf(logged, sizeof logged, "%02d", completed);
    auto line = [](const char* label, const QString& value) {
        return QVariantMap{{QStringLiteral("label"), QString::fromLatin1(label)},
                           {QStringLiteral("value"), value}};
    };
    return {
        line("SESSION", QStringLiteral("ACTIVE")),
        line("SUBJECTS", QString::fromStdString(std::to_string(subjectCount))),
        line("LOGGED", QString::fromLatin1(logged)),
        line("CURRENT", currentId),
    };
}
