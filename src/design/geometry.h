// The line work of the backdrops, overlays and grade rail: scanlines, brackets, progress and rails.
#pragma once

#include <QLineF>
#include <QPolygonF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace ds::geometry {

// Horizontal lines every `spacing` points from the top edge: n = height / spacing, truncated, lines
// at 0, spacing … (n − 1)·spacing. None for an empty, negative or not-finite size.
std::vector<QLineF> scanlines(QSizeF size, double spacing);

// Four open two-segment polylines, one per corner, at inset k with arms of length a.
std::vector<QPolygonF> cornerBrackets(QSizeF size, double inset, double arm);

// 0 … 1; below 0 or not a number counts as 0.
double clampProgress(double progress);

struct ProgressBar {
    QLineF track;
    QLineF fill;
    // False when the fill has no length.
    bool hasFill = false;
};

// The vertical progress bar of the cinematic overlay at x = 4, from 0.7·h up by 0.4·h·p.
ProgressBar progressBar(double height, double progress);

struct SegmentRail {
    std::vector<QLineF> segments;
    // How many segments, from the first, are lit.
    int lit = 0;
};

// A rail at x = 7 from 0.28·h to 0.72·h cut into max(1, count) segments 2 pt apart.
SegmentRail segmentRail(int count, int completed, double height);

struct SubjectStrip {
    int count = 1;
    int lit = 0;
    double rowWidth = 0;
    double capsuleWidth = 0;
    double spacing = 3;
    // Where the row's centre lies.
    double centreX = 0;
    double centreY = 64;
};

// max(1, count) capsules in a row min(0.34·w, 360) wide, centred at (rowWidth/2 + 20, 64).
SubjectStrip subjectStrip(int count, int completed, double width);

// Left edges of the ramp's dots: each dot is followed by an equal flexible space, so dot i lies at
// i·width/count (never closer than the dots' own width).
std::vector<double> rampDots(double width, int count, double dotSize = 3);

// Height of the bar under a rail cell: 2 × ordinal + 4.
double railBarHeight(int ordinal);

// SVG path data ("M x y L x y …") with "." decimals whatever the locale.
QString svgPath(const std::vector<QLineF>& lines);
QString svgPath(const std::vector<QPolygonF>& polylines);

} // namespace ds::geometry
