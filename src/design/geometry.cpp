// The line work of the backdrops, overlays and grade rail.
#include "geometry.h"

#include "format.h"

#include <algorithm>
#include <cmath>

namespace ds::geometry {

namespace {

// Works out the line work as plain numbers, lines and polygons, and turns it into SVG path text.
// The layout functions keep no state: each takes sizes and counts, pulls counts and progress into
// range, and returns coordinates with y growing downwards. The svgPath overloads are the last
// step, sending each point through appendPoint and number, so spacing and number format are
// settled in one place.
bool usable(double v)
{
    return std::isfinite(v) && v > 0;
}

std::string number(double v)
{
    // Adding 0.0 turns a negative zero into a plain one.
    return formatReal("%g", v + 0.0);
}

void appendPoint(std::string& out, char command, QPointF p)
{
    // The separator goes before every point but the first, so the path has no leading or trailing
    // space: "M4 30 L4 70".
    if (!out.empty())
        out += ' ';
    out += command;
    out += number(p.x());
    out += ' ';
    out += number(p.y());
}

} // namespace

std::vector<QLineF> scanlines(QSizeF size, double spacing)
{
    std::vector<QLineF> lines;
    if (!usable(size.height()) || !std::isfinite(size.width()) || !usable(spacing))
        return lines;
    // Truncation drops the partial step at the bottom: height 10 with spacing 3 gives 3 lines, at
    // 0, 3 and 6. A height below the spacing gives none.
    const auto n = static_cast<long long>(std::trunc(size.height() / spacing));
    lines.reserve(static_cast<size_t>(n));
    for (long long i = 0; i < n; ++i) {
        const double y = spacing * static_cast<double>(i);
        lines.emplace_back(0, y, size.width(), y);
    }
    return lines;
}

std::vector<QPolygonF> cornerBrackets(QSizeF size, double k, double a)
{
    const double w = size.width();
    const double h = size.height();
    return {
        QPolygonF({QPointF(k, k + a), QPointF(k, k), QPointF(k + a, k)}),
        QPolygonF({QPointF(w - k - a, k), QPointF(w - k, k), QPointF(w - k, k + a)}),
        QPolygonF({QPointF(k, h - k - a), QPointF(k, h - k), QPointF(k + a, h - k)}),
        QPolygonF({QPointF(w - k - a, h - k), QPointF(w - k, h - k), QPointF(w - k, h - k - a)}),
    };
}

double clampProgress(double progress)
{
    // NaN needs its own test because it fails every comparison and std::min would hand it back.
    if (std::isnan(progress) || progress < 0)
        return 0;
    return std::min(progress, 1.0);
}

ProgressBar progressBar(double height, double progress)
{
    const double p = clampProgress(progress);
    const double bottom = 0.7 * height;
    ProgressBar bar;
    bar.track = QLineF(4, 0.3 * height, 4, bottom);
    // The fill grows upwards from the track's lower end: at height 100 and progress 0.5 the track
    // spans 30 to 70 and the fill runs from 70 to 50.
    bar.fill = QLineF(4, bottom, 4, bottom - 0.4 * height * p);
    bar.hasFill = p > 0 && height > 0;
    return bar;
}

SegmentRail segmentRail(int count, int completed, double height)
{
    const int m = std::max(1, count);
    const double top = 0.28 * height;
    const double length = 0.44 * height / m;
    SegmentRail rail;
    rail.segments.reserve(static_cast<size_t>(m));
    // Each segment gives up 1 at both ends, which makes the gap of 2. Height 100 with 4 segments
    // has a length of 11, so the first runs from 29 to 38 and the second from 40 to 49.
    for (int i = 0; i < m; ++i)
        rail.segments.emplace_back(7, top + i * length + 1, 7, top + (i + 1) * length - 1);
    rail.lit = std::clamp(completed, 0, m);
    return rail;
}

SubjectStrip subjectStrip(int count, int completed, double width)
{
    SubjectStrip strip;
    strip.count = std::max(1, count);
    strip.lit = std::clamp(completed, 0, strip.count);
    strip.rowWidth = std::max(0.0, std::min(0.34 * width, 360.0));
    const double gaps = strip.spacing * (strip.count - 1);
    // Width 1000 with 5 capsules: the row is 340, the gaps take 12, and each capsule gets 65.6.
    // When the gaps alone fill the row, the width stops at 0.
    strip.capsuleWidth = std::max(0.0, (strip.rowWidth - gaps) / strip.count);
    strip.centreX = strip.rowWidth / 2 + 20;
    return strip;
}

std::vector<double> rampDots(double width, int count, double dotSize)
{
    std::vector<double> xs;
    if (count <= 0)
        return xs;
    // Width 100 with 5 dots of 3 leaves 17 after each, so they start at 0, 20, 40, 60 and 80.
    const double space = count >= 2 ? std::max(0.0, (width - count * dotSize) / count) : 0;
    for (int i = 0; i < count; ++i)
        xs.push_back(i * (dotSize + space));
    return xs;
}

double railBarHeight(int ordinal)
{
    return 2.0 * ordinal + 4;
}

QString svgPath(const std::vector<QLineF>& lines)
{
    std::string out;
    for (const QLineF& line : lines) {
        appendPoint(out, 'M', line.p1());
        appendPoint(out, 'L', line.p2());
    }
    return QString::fromStdString(out);
}

QString svgPath(const std::vector<QPolygonF>& polylines)
{
    std::string out;
    for (const QPolygonF& poly : polylines) {
        for (qsizetype i = 0; i < poly.size(); ++i)
            appendPoint(out, i == 0 ? 'M' : 'L', poly.at(i));
    }
    return QString::fromStdString(out);
}

} // namespace ds::geometry
