// Draws the bundle's pictures (backdrops, domain emblems, brand mark, logo, grade badges) as PNG files.
// Usage: artwork OUTDIR. Everything is painted here with QPainter; nothing is read from elsewhere.
#include <QColor>
#include <QConicalGradient>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

namespace {

// The stage colours of the dark scheme, and the palette accents that go with them.
const QColor kNight(0x05, 0x0B, 0x12);
const QColor kNavy(0x0B, 0x1A, 0x28);
const QColor kBlack(0x04, 0x08, 0x0D);
const QColor kCyan(0x35, 0xC8, 0xE8);
const QColor kAmber(0xE8, 0xA9, 0x4B);
const QColor kIce(0x9F, 0xD8, 0xF0);
const QColor kMist(0xDC, 0xEB, 0xF6);
const QColor kSlate(0x1B, 0x23, 0x30);
const QColor kPanel(0x1B, 0x25, 0x30);
// Serves as the light end of the fill gradients for the panel cards, the tiles and the logo pill,
// whose outlines use kBrandLine. Changing either colour shifts all three together.
const QColor kBrandSoft(0x1C, 0x3A, 0x55);
const QColor kBrandLine(0x3E, 0x6E, 0x96);
const QColor kMint(0x67, 0xD6, 0xA5);
const QColor kInk3(0x93, 0xA4, 0xB8);

// The same string is used to request the font and, in main, to compare with the family Qt actually
// found, so it must match the installed family name exactly.
const QString kCjkFamily = QStringLiteral("Noto Sans CJK SC");

// The backdrops place their large shapes by fractions of width and height, but many details (dot
// spacing, bracket insets, corner radii, pen widths) are plain pixels. A different size here
// changes the balance between the two.
const QSize kBackdropSize(1920, 1200);
// The emblem painters that work on a 256-unit grid compute a unit u = width / 256, so at this size
// one unit is one pixel. They take u from the width alone and therefore expect a square.
const QSize kEmblemSize(256, 256);
const QSize kBadgeSize(128, 128);
const QSize kLogoSize(352, 112);

constexpr double kPi = std::numbers::pi;

// Works on its own copy, so the shared constants keep their full opacity. The alpha is a fraction
// from 0 to 1, and it replaces the colour's alpha instead of multiplying it.
QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

// Keeps red, green and blue and drops only the alpha, so a gradient that ends here fades out in
// its own hue.
QColor transparent(const QColor& c) { return withAlpha(c, 0); }

// Repeatable pseudo-random numbers, so every build draws the same pictures.
class Lcg {
public:
    // The sequence depends on nothing but the seed. Each drawing function that needs randomness
    // makes its own generator, so changing one picture leaves the others as they are. Within a
    // picture, an added or removed draw shifts all later values.
    explicit Lcg(uint32_t seed) : m_state(seed) {}
    double next()
    {
        // The unsigned arithmetic wraps at 32 bits on purpose. The low 8 bits are dropped and the
        // upper 24 divided by 2^24, so the result is at least 0 and below 1. From state 0 the next
        // state is 1013904223, shifted to 3960563, which gives about 0.236.
        m_state = m_state * 1664525u + 1013904223u;
        return double(m_state >> 8) / double(1u << 24);
    }
    double range(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    uint32_t m_state;
};

// The size is in pixels, not points, so the text does not depend on the device's resolution. It is
// rounded to a whole pixel because Qt takes an int here; the logo asks for 112 * 0.5 = 56 and a
// badge for 128 * 0.5 = 64.
QFont cjkFont(double pixelSize, int weight)
{
    QFont font(kCjkFamily);
    font.setPixelSize(int(std::lround(pixelSize)));
    font.setWeight(QFont::Weight(weight));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Paints a soft round light whose alpha is strength at the centre, 35 % of that at 0.4 of the
// radius, and zero at the rim. It leaves the painter with no pen and with the gradient as brush,
// so callers must set their own before drawing a shape.
void glow(QPainter& p, QPointF centre, double radius, const QColor& colour, double strength)
{
    QRadialGradient g(centre, radius);
    g.setColorAt(0, withAlpha(colour, strength));
    g.setColorAt(0.4, withAlpha(colour, strength * 0.35));
    g.setColorAt(1, transparent(colour));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

// A path stroked several times, wide and faint under narrow and bright, so it seems to shine.
void glowStroke(QPainter& p, const QPainterPath& path, const QColor& colour, double width, double strength)
{
    p.setBrush(Qt::NoBrush);
    // Widest stroke first, so the bright core lands on top of its halo. With width 2 and strength
    // 0.7 the strokes are 14, 7, 3.6 and 2 wide, with alphas 0.042, 0.084, 0.196 and 0.7.
    const double widths[] = {width * 7, width * 3.5, width * 1.8, width};
    const double alphas[] = {0.06, 0.12, 0.28, 1.0};
    for (int i = 0; i < 4; ++i) {
        // The clamp keeps the alpha within Qt's range if strength goes above 1. Afterwards the
        // painter is left with the narrow pen and no brush.
        QPen pen(withAlpha(colour, std::min(1.0, alphas[i] * strength)), widths[i]);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.drawPath(path);
    }
}

// Turns a plain segment into a path, because glowStroke accepts nothing else.
QPainterPath linePath(QPointF a, QPointF b)
{
    QPainterPath path(a);
    path.lineTo(b);
    return path;
}

// ---------------------------------------------------------------------------------------------
// Backdrops: full-screen, opaque, dark; the app lays its own glow bands and scanlines on top.

void paintStageBase(QPainter& p, QSizeF s)
{
    QLinearGradient g(0, 0, s.width(), s.height());
    g.setColorAt(0, kNight);
    g.setColorAt(0.5, kNavy);
    g.setColorAt(1, kBlack);
    p.fillRect(QRectF(QPointF(), s), g);
}

// Darkens the edges and comes last in each backdrop, so that it also dims the lights and lines
// already painted.
void paintVignette(QPainter& p, QSizeF s)
{
    const QPointF centre(s.width() / 2, s.height() / 2);
    // The radius is half the diagonal, so the last stop falls exactly on the corners. At 1920 x
    // 1200 it is about 1132: the middle of the top edge, 600 away, is at 0.53 and stays clear,
    // while the middle of a side, 960 away, is at 0.85 and gets an alpha of about 0.56.
    QRadialGradient g(centre, std::hypot(s.width(), s.height()) / 2);
    g.setColorAt(0, transparent(kBlack));
    g.setColorAt(0.55, transparent(kBlack));
    g.setColorAt(1, withAlpha(kBlack, 0.85));
    p.fillRect(QRectF(QPointF(), s), g);
}

void paintCornerBrackets(QPainter& p, QRectF r, double arm, const QColor& colour, double width)
{
    QPainterPath path;
    const QPointF corners[] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    // Same order as corners: for each corner, the two unit directions that lead along the sides
    // away from it. The top left corner with arm 26 gives a stroke from 26 to its right, through
    // the corner, to 26 below it.
    const QPointF dirs[][2] = {{{1, 0}, {0, 1}}, {{-1, 0}, {0, 1}}, {{-1, 0}, {0, -1}}, {{1, 0}, {0, -1}}};
    for (int i = 0; i < 4; ++i) {
        path.moveTo(corners[i] + dirs[i][0] * arm);
        path.lineTo(corners[i]);
        path.lineTo(corners[i] + dirs[i][1] * arm);
    }
    // All four brackets are stroked as one path, so a translucent colour does not double where two
    // arms meet. Mitred joins keep the corners sharp, and flat caps end the arms exactly at their
    // length.
    QPen pen(colour, width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// A light cone from a point at the top down to a span of the floor.
void paintBeam(QPainter& p, QPointF source, QPointF floorLeft, QPointF floorRight, const QColor& colour, double strength)
{
    QPolygonF cone;
    cone << source + QPointF(-6, 0) << source + QPointF(6, 0) << floorRight << floorLeft;
    // The gradient runs along the beam's own axis, from the source to the middle of the floor
    // span, so a leaning beam fades along its length and has vanished by the time it reaches the
    // floor.
    QLinearGradient g(source, (floorLeft + floorRight) / 2);
    g.setColorAt(0, withAlpha(colour, strength));
    g.setColorAt(0.6, withAlpha(colour, strength * 0.3));
    g.setColorAt(1, transparent(colour));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPolygon(cone);
}

// An arena seen from the floor: a perspective grid, the stage screen, lit stands and light cones.
void drawArena(QPainter& p, QSizeF s)
{
    const double w = s.width(), h = s.height();
    // The horizon sets the height of nearly everything here: stands, grid, screen and deck are
    // measured from it, so moving it moves them together. Painting goes from back to front, since
    // later shapes cover earlier ones.
    const double horizon = h * 0.58, vx = w / 2;
    paintStageBase(p, s);

    // Stands: curved tiers behind the stage, dotted with the lights of the audience.
    Lcg random(0xA7E4A);
    for (int tier = 0; tier < 5; ++tier) {
        // The tops go from 0.14 of the height for tier 0 down to 0.42 for tier 4, so the rear,
        // highest tier is painted first and the nearer ones overlap it.
        const double top = horizon - h * (0.44 - tier * 0.07);
        const QRectF arc(-w * 0.1, top, w * 1.2, h * 0.5);
        QPainterPath band;
        // Qt counts angles counter-clockwise from the right. Starting at 180 and sweeping by -180
        // therefore runs from the left end over the top to the right end. The ellipse is wider
        // than the picture, so both ends lie outside it.
        band.arcMoveTo(arc, 180);
        band.arcTo(arc, 180, -180);
        QPen pen(withAlpha(kSlate, 0.9), h * 0.045);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(band);
        p.setPen(QPen(withAlpha(kBrandLine, 0.35), 1.5));
        // The shift is half the band's pen width (0.045 / 2), which puts this thin line on the
        // band's upper edge at its crest.
        p.drawPath(band.translated(0, -h * 0.0225));
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 90; ++i) {
            const double t = random.next();
            // pointAtPercent needs a value from 0 to 1, which next() supplies. The vertical
            // scatter of 0.018 of the height is less than the band's half width of 0.0225, so
            // around the crest the lights stay on the band.
            const QPointF at = band.pointAtPercent(t) + QPointF(0, random.range(-h * 0.018, h * 0.018));
            const QColor colour = random.next() < 0.7 ? kIce : kAmber;
            p.setBrush(withAlpha(colour, random.range(0.18, 0.6)));
            const double r = random.range(1.2, 2.8);
            p.drawEllipse(at, r, r);
        }
    }

    // Floor with its perspective grid.
    QLinearGradient floor(0, horizon, 0, h);
    floor.setColorAt(0, withAlpha(kNavy, 0.9));
    floor.setColorAt(1, kBlack);
    p.fillRect(QRectF(0, horizon, w, h - horizon), floor);
    QLinearGradient gridFade(0, horizon, 0, h);
    gridFade.setColorAt(0, withAlpha(kCyan, 0.04));
    gridFade.setColorAt(1, withAlpha(kCyan, 0.32));
    // The pen takes its colour from a vertical gradient, so lines fade towards the horizon. The
    // horizontal lines below use the same pen and get one alpha each, stronger the nearer they
    // are.
    p.setPen(QPen(QBrush(gridFade), 1.6));
    // The lines fan out from a spacing of 0.018 of the width at the horizon to 0.16 at the bottom.
    // The outermost end far beyond both sides, which keeps the lower corners of the floor filled.
    for (int i = -18; i <= 18; ++i)
        p.drawLine(QPointF(vx + i * w * 0.018, horizon), QPointF(vx + i * w * 0.16, h));
    for (int k = 1; k <= 12; ++k) {
        const double t = double(k) / 12;
        // Squaring t crowds the lines towards the horizon, as perspective does. With a height of
        // 1200 the horizon is at 696: k = 6 gives t = 0.5 and y = 696 + 504 * 0.25 = 822, and k =
        // 12 lands on the bottom edge.
        const double y = horizon + (h - horizon) * t * t;
        p.drawLine(QPointF(0, y), QPointF(w, y));
    }
    glow(p, QPointF(vx, horizon + h * 0.1), w * 0.3, kCyan, 0.16);

    // The stage screen.
    const QRectF screen(vx - w * 0.17, horizon - h * 0.33, w * 0.34, h * 0.22);
    glow(p, screen.center(), w * 0.28, kCyan, 0.18);
    QLinearGradient screenFill(screen.topLeft(), screen.bottomLeft());
    screenFill.setColorAt(0, withAlpha(kBrandSoft, 0.95));
    screenFill.setColorAt(1, withAlpha(kNight, 0.95));
    p.setPen(Qt::NoPen);
    p.setBrush(screenFill);
    p.drawRoundedRect(screen, 6, 6);
    QPainterPath frame;
    frame.addRoundedRect(screen, 6, 6);
    glowStroke(p, frame, kCyan, 2.5, 0.9);
    p.setPen(QPen(withAlpha(kIce, 0.12), 1));
    // Starts 8 below the top and stops before the bottom, so no line falls on the frame. The lines
    // are also 4 short of each side, clear of the rounded corners.
    for (double y = screen.top() + 8; y < screen.bottom(); y += 8)
        p.drawLine(QPointF(screen.left() + 4, y), QPointF(screen.right() - 4, y));
    QPainterPath ring;
    ring.addEllipse(screen.center(), screen.height() * 0.28, screen.height() * 0.28);
    glowStroke(p, ring, kAmber, 2, 0.7);
    paintCornerBrackets(p, screen.adjusted(24, 20, -24, -20), 26, withAlpha(kIce, 0.55), 2);

    // Stage deck under the screen.
    QPolygonF deck;
    // The points go back left, back right, front right, front left. The glowing edge drawn
    // afterwards uses deck[0] and deck[1], so this order must be kept for the light to stay on the
    // back edge.
    deck << QPointF(vx - w * 0.26, horizon) << QPointF(vx + w * 0.26, horizon)
         << QPointF(vx + w * 0.3, horizon + h * 0.05) << QPointF(vx - w * 0.3, horizon + h * 0.05);
    QLinearGradient deckFill(0, horizon, 0, horizon + h * 0.05);
    deckFill.setColorAt(0, withAlpha(kBrandSoft, 0.9));
    deckFill.setColorAt(1, withAlpha(kNavy, 0.6));
    p.setPen(Qt::NoPen);
    p.setBrush(deckFill);
    p.drawPolygon(deck);
    glowStroke(p, linePath(deck[0], deck[1]), kCyan, 1.5, 0.8);

    // Light cones from the rig.
    paintBeam(p, QPointF(w * 0.16, 0), QPointF(w * 0.22, h), QPointF(w * 0.5, h), kCyan, 0.16);
    paintBeam(p, QPointF(w * 0.84, 0), QPointF(w * 0.5, h), QPointF(w * 0.78, h), kAmber, 0.14);
    paintBeam(p, QPointF(w * 0.36, 0), QPointF(w * 0.3, horizon), QPointF(w * 0.42, horizon), kIce, 0.07);
    paintBeam(p, QPointF(w * 0.64, 0), QPointF(w * 0.58, horizon), QPointF(w * 0.7, horizon), kIce, 0.07);
    // These are the x positions of the four beam sources. A beam that is moved needs its lamp
    // moved here as well.
    for (double x : {0.16, 0.36, 0.64, 0.84})
        glow(p, QPointF(w * x, 4), 60, kMist, 0.5);

    paintVignette(p, s);
}

// Control-room panels: tilted glass cards with data rows, bar charts and a trace.
void drawPanel(QPainter& p, QSizeF s)
{
    const double w = s.width(), h = s.height();
    paintStageBase(p, s);

    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(kIce, 0.07));
    // Starting at half the spacing leaves equal margins when the sides are multiples of 40: 1920 x
    // 1200 gives 48 by 30 dots.
    for (double y = 20; y < h; y += 40)
        for (double x = 20; x < w; x += 40)
            p.drawEllipse(QPointF(x, y), 1.3, 1.3);

    glow(p, QPointF(w * 0.7, h * 0.35), w * 0.45, kCyan, 0.12);
    glow(p, QPointF(w * 0.2, h * 0.9), w * 0.35, kAmber, 0.07);

    // One generator serves all the cards in turn, so reordering them or changing the number of
    // rows in one alters the bars and rows of those after it.
    Lcg random(0x9A4E1);
    struct Card { QRectF rect; double shear; };
    const Card cards[] = {
        {QRectF(w * 0.52, h * 0.12, w * 0.36, h * 0.3), -0.18},
        {QRectF(w * 0.58, h * 0.48, w * 0.32, h * 0.36), -0.18},
        {QRectF(w * 0.2, h * 0.2, w * 0.26, h * 0.5), -0.18},
    };
    for (const Card& card : cards) {
        p.save();
        QTransform t;
        // Qt applies these steps to a point in reverse order: move the card's centre to the
        // origin, shear, move back. The centre thus stays where it was. For the first card, 360
        // high, a shear of -0.18 pushes the top edge about 32 to the right and the bottom edge as
        // far to the left.
        t.translate(card.rect.center().x(), card.rect.center().y());
        t.shear(card.shear, 0);
        t.translate(-card.rect.center().x(), -card.rect.center().y());
        // This replaces the painter's transform instead of adding to it, so no card inherits the
        // tilt of the one before. The restore at the end of the loop brings back the untilted
        // canvas for the light strip and the vignette.
        p.setTransform(t);
        const QRectF r = card.rect;
        QLinearGradient fill(r.topLeft(), r.bottomRight());
        fill.setColorAt(0, withAlpha(kBrandSoft, 0.45));
        fill.setColorAt(1, withAlpha(kNight, 0.35));
        p.setPen(QPen(withAlpha(kBrandLine, 0.7), 1.5));
        p.setBrush(fill);
        p.drawRoundedRect(r, 8, 8);
        p.setPen(QPen(withAlpha(kCyan, 0.8), 3));
        p.drawLine(r.topLeft() + QPointF(18, 0), r.topLeft() + QPointF(r.width() * 0.3, 0));

        // Data rows in the upper half.
        const double rowH = 16;
        p.setPen(Qt::NoPen);
        // Rows are 28 apart and must start above 45 % of the card's height, while the chart begins
        // at 55 %, so the two never touch. In the first card they start at 34, 62, 90, 118 and
        // 146, the limit being 162.
        for (double y = r.top() + 34; y < r.top() + r.height() * 0.45; y += rowH + 12) {
            p.setBrush(withAlpha(kIce, 0.3));
            p.drawRoundedRect(QRectF(r.left() + 24, y, r.width() * random.range(0.15, 0.3), rowH * 0.6), 4, 4);
            p.setBrush(withAlpha(random.next() < 0.25 ? kAmber : kCyan, 0.45));
            p.drawRoundedRect(QRectF(r.left() + r.width() * 0.42, y, r.width() * random.range(0.2, 0.5), rowH * 0.6), 4, 4);
        }
        // Bar chart and a trace in the lower half.
        const double base = r.bottom() - 24;
        const double chartTop = r.top() + r.height() * 0.55;
        const int bars = 12;
        // The 48 is the 24 of padding on both sides. Each bar is drawn 6 narrower than its slot, 3
        // on either side, which makes the gaps.
        const double barW = (r.width() - 48) / bars;
        for (int i = 0; i < bars; ++i) {
            const double bh = (base - chartTop) * random.range(0.25, 1.0);
            p.setBrush(withAlpha(i == bars - 3 ? kAmber : kCyan, 0.35));
            p.drawRect(QRectF(r.left() + 24 + i * barW + 3, base - bh, barW - 6, bh));
        }
        QPainterPath trace;
        for (int i = 0; i <= 40; ++i) {
            const double x = r.left() + 24 + (r.width() - 48) * i / 40.0;
            // Sine times cosine stays within -1 and 1, so the curve keeps between 0.18 and 0.82 of
            // the chart's height. Adding r.left() to the phase gives each card a different curve
            // without using up random numbers.
            const double y = chartTop + (base - chartTop) * (0.5 + 0.32 * std::sin(i * 0.45 + r.left()) * std::cos(i * 0.13));
            if (i == 0)
                trace.moveTo(x, y);
            else
                trace.lineTo(x, y);
        }
        glowStroke(p, trace, kIce, 1.6, 0.7);
        p.restore();
    }

    // A diagonal light strip across the room.
    QLinearGradient strip(0, h * 0.8, w, h * 0.1);
    strip.setColorAt(0, transparent(kCyan));
    strip.setColorAt(0.5, withAlpha(kCyan, 0.5));
    strip.setColorAt(1, transparent(kCyan));
    p.setPen(QPen(QBrush(strip), 2));
    p.drawLine(QPointF(0, h * 0.92), QPointF(w, h * 0.22));

    paintVignette(p, s);
}

// A measurement heads-up display: range rings, a tick ring, a radar sweep and a few blips.
void drawHud(QPainter& p, QSizeF s)
{
    const double w = s.width(), h = s.height();
    const QPointF c(w / 2, h / 2);
    paintStageBase(p, s);

    p.setPen(QPen(withAlpha(kIce, 0.05), 1));
    // The remainder picks the first line so that one of them passes exactly through the centre.
    // With a centre of (960, 600) the columns start at 0 and the rows at 40, and 40 + 7 * 80 =
    // 600.
    for (double x = std::fmod(c.x(), 80.0); x < w; x += 80)
        p.drawLine(QPointF(x, 0), QPointF(x, h));
    for (double y = std::fmod(c.y(), 80.0); y < h; y += 80)
        p.drawLine(QPointF(0, y), QPointF(w, y));

    glow(p, c, h * 0.5, kCyan, 0.12);

    // The sweep starts at twelve o'clock and its stops run counter-clockwise. Alpha falls from 0.3
    // to zero over 0.12 of a turn, about 43 degrees, which leaves a hard bright edge at the top
    // with a tail behind it, as if turning clockwise.
    QConicalGradient sweep(c, 90);
    sweep.setColorAt(0, withAlpha(kCyan, 0.3));
    sweep.setColorAt(0.12, transparent(kCyan));
    sweep.setColorAt(1, transparent(kCyan));
    p.setPen(Qt::NoPen);
    p.setBrush(sweep);
    p.drawEllipse(c, h * 0.4, h * 0.4);

    // Radii as fractions of the height. The blips below repeat these values to sit on the rings,
    // and the sweep's disc uses the largest, so they have to change together.
    const double rings[] = {0.1, 0.19, 0.29, 0.4};
    for (double r : rings) {
        QPainterPath ring;
        ring.addEllipse(c, h * r, h * r);
        glowStroke(p, ring, kCyan, 1.3, 0.45);
    }
    for (int i = 0; i < 120; ++i) {
        // The ticks are 3 degrees apart. Every tenth is longer, thicker and amber, so the long
        // ones mark 30-degree steps. They start at 0.43 of the height, outside the outermost ring
        // at 0.4.
        const double a = i * 2 * kPi / 120;
        const double r0 = h * 0.43, r1 = h * (i % 10 == 0 ? 0.465 : 0.445);
        p.setPen(QPen(withAlpha(i % 10 == 0 ? kAmber : kIce, i % 10 == 0 ? 0.7 : 0.35), i % 10 == 0 ? 2.5 : 1.2));
        p.drawLine(c + QPointF(std::cos(a) * r0, std::sin(a) * r0), c + QPointF(std::cos(a) * r1, std::sin(a) * r1));
    }

    // Crosshair with a gap around the centre.
    p.setPen(QPen(withAlpha(kIce, 0.22), 1.5));
    const double gap = h * 0.05;
    p.drawLine(QPointF(w * 0.08, c.y()), QPointF(c.x() - gap, c.y()));
    p.drawLine(QPointF(c.x() + gap, c.y()), QPointF(w * 0.92, c.y()));
    p.drawLine(QPointF(c.x(), h * 0.05), QPointF(c.x(), c.y() - gap));
    p.drawLine(QPointF(c.x(), c.y() + gap), QPointF(c.x(), h * 0.95));
    glow(p, c, 16, kAmber, 0.8);

    // Blips on the rings.
    const double blips[][2] = {{0.19, 0.8}, {0.29, 2.3}, {0.1, 4.1}, {0.4, 5.2}, {0.29, 3.5}};
    for (const auto& b : blips) {
        const QPointF at = c + QPointF(std::cos(b[1]), std::sin(b[1])) * (h * b[0]);
        glow(p, at, 26, kAmber, 0.5);
        QPolygonF diamond;
        diamond << at + QPointF(0, -7) << at + QPointF(7, 0) << at + QPointF(0, 7) << at + QPointF(-7, 0);
        p.setPen(QPen(withAlpha(kAmber, 0.9), 1.5));
        p.setBrush(withAlpha(kAmber, 0.35));
        p.drawPolygon(diamond);
    }

    paintCornerBrackets(p, QRectF(60, 60, w - 120, h - 120), 120, withAlpha(kCyan, 0.5), 3);
    paintVignette(p, s);
}

// A faceted crystal, cyan on its left facets and amber on its right, on a ring of light.
void paintCrystal(QPainter& p, QPointF c, double height, double width, double strength)
{
    const double hh = height / 2, hw = width / 2;
    const QPointF top = c + QPointF(0, -hh), bottom = c + QPointF(0, hh);
    const QPointF upperLeft = c + QPointF(-hw, -height * 0.2), upperRight = c + QPointF(hw, -height * 0.2);
    const QPointF lowerLeft = c + QPointF(-hw, height * 0.2), lowerRight = c + QPointF(hw, height * 0.2);
    // The front ridge sits right of the middle, so the crystal is seen a little from the left.
    const QPointF ridgeTop = c + QPointF(width * 0.16, -height * 0.22);
    const QPointF ridgeBottom = c + QPointF(width * 0.16, height * 0.22);

    // Light rising from a ring of light behind the crystal; its foot follows the ring's front edge.
    const QPointF ringCentre = c + QPointF(0, height * 0.64);
    // Its half axes, 0.8 and 0.16 of the width, are those of the inner ring stroked below. They
    // must stay equal, or the foot of the light shaft would no longer follow that ring.
    const QRectF ringBox(ringCentre.x() - width * 0.8, ringCentre.y() - width * 0.16, width * 1.6, width * 0.32);
    QLinearGradient shaft(ringCentre, c + QPointF(0, -height * 0.9));
    shaft.setColorAt(0, withAlpha(kIce, 0.22 * strength));
    shaft.setColorAt(1, transparent(kIce));
    QPainterPath column;
    column.arcMoveTo(ringBox, 180);
    // Sweeping +180 from the left end goes through the bottom of the ellipse to its right end,
    // which is the edge nearer the viewer. From there the sides lean inwards to 0.45 of the width
    // on either side.
    column.arcTo(ringBox, 180, 180);
    column.lineTo(c + QPointF(width * 0.45, -height * 0.9));
    column.lineTo(c + QPointF(-width * 0.45, -height * 0.9));
    column.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(shaft);
    p.drawPath(column);
    glow(p, ringCentre, width * 1.4, kCyan, 0.3 * strength);
    for (double k : {1.0, 1.45}) {
        QPainterPath ring;
        ring.addEllipse(ringCentre, width * 0.8 * k, width * 0.16 * k);
        // Comparing doubles exactly works here because k is taken unchanged from the list above.
        glowStroke(p, ring, k == 1.0 ? kCyan : kAmber, height * 0.005, 0.7 * strength);
    }
    glow(p, c, height * 0.75, kCyan, 0.22 * strength);

    struct Facet { std::vector<QPointF> corners; QColor colour; double light; };
    // Neighbouring facets share their corner points, so they tile the outline without gaps. The
    // last number is the facet's opacity: upper facets are the most solid, and lower ones let more
    // of the backdrop through.
    const Facet facets[] = {
        {{top, upperLeft, ridgeTop}, kCyan, 0.9},
        {{top, ridgeTop, upperRight}, kAmber, 0.85},
        {{upperLeft, lowerLeft, ridgeBottom, ridgeTop}, kCyan, 0.6},
        {{ridgeTop, ridgeBottom, lowerRight, upperRight}, kAmber, 0.55},
        {{lowerLeft, bottom, ridgeBottom}, kCyan, 0.35},
        {{ridgeBottom, bottom, lowerRight}, kAmber, 0.3},
    };
    for (const Facet& facet : facets) {
        QPolygonF polygon;
        for (const QPointF& corner : facet.corners)
            polygon << corner;
        const QRectF box = polygon.boundingRect();
        QLinearGradient fill(box.topLeft(), box.bottomRight());
        fill.setColorAt(0, withAlpha(facet.colour.lighter(135), facet.light));
        fill.setColorAt(1, withAlpha(facet.colour.darker(160), facet.light * 0.9));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPolygon(polygon);
    }
    // The silhouette, the shoulder line, the front ridge and the lower line form one path, so
    // corners where several edges meet are not brightened twice. It is stroked after the facets
    // and covers the seams between them.
    QPainterPath edges;
    edges.moveTo(top);
    for (const QPointF& pt : {upperRight, lowerRight, bottom, lowerLeft, upperLeft})
        edges.lineTo(pt);
    edges.closeSubpath();
    edges.moveTo(upperLeft);
    edges.lineTo(ridgeTop);
    edges.lineTo(upperRight);
    edges.moveTo(top);
    edges.lineTo(ridgeTop);
    edges.lineTo(ridgeBottom);
    edges.lineTo(bottom);
    edges.moveTo(lowerLeft);
    edges.lineTo(ridgeBottom);
    edges.lineTo(lowerRight);
    glowStroke(p, edges, kMist, height * 0.006, 0.75 * strength);
    glow(p, top, height * 0.08, kMist, 0.9 * strength);
}

// The result backdrop: a crystal on a ring of light, among drifting sparks.
void drawHero(QPainter& p, QSizeF s)
{
    const double w = s.width(), h = s.height();
    paintStageBase(p, s);
    glow(p, QPointF(w * 0.64, h * 0.42), h * 0.8, kBrandLine, 0.25);

    // Rays fanning out from behind the crystal.
    const QPointF centre(w * 0.64, h * 0.4);
    Lcg random(0x4E20);
    for (int i = 0; i < 28; ++i) {
        // The rays are about 0.224 radians apart and each is moved by at most 0.05, so they look
        // irregular but cannot swap places or coincide.
        const double a = i * 2 * kPi / 28 + random.range(-0.05, 0.05);
        const QPointF far = centre + QPointF(std::cos(a), std::sin(a)) * (w * 0.6);
        QLinearGradient ray(centre, far);
        const QColor colour = i % 2 ? kCyan : kIce;
        ray.setColorAt(0, withAlpha(colour, 0.16));
        ray.setColorAt(1, transparent(colour));
        p.setPen(QPen(QBrush(ray), random.range(1, 3)));
        p.drawLine(centre, far);
    }

    // Floor line with its reflection glow.
    const double floorY = h * 0.82;
    QLinearGradient floorLine(0, 0, w, 0);
    floorLine.setColorAt(0, transparent(kIce));
    // The brightest point sits at 0.64 of the width, the crystal's own x, so the floor is lit
    // directly beneath it. Both have to move together.
    floorLine.setColorAt(0.64, withAlpha(kIce, 0.45));
    floorLine.setColorAt(1, transparent(kIce));
    p.setPen(QPen(QBrush(floorLine), 1.5));
    p.drawLine(QPointF(0, floorY), QPointF(w, floorY));

    // Height and width both come from the picture's height, so the crystal keeps its shape
    // whatever the aspect ratio.
    paintCrystal(p, centre, h * 0.5, h * 0.24, 1.0);

    p.setPen(Qt::NoPen);
    // Drawn after the crystal, so some sparks float in front of it. They reach down to 0.85 of the
    // height, slightly past the floor line at 0.82.
    for (int i = 0; i < 160; ++i) {
        const QPointF at(random.range(0, w), random.range(0, h * 0.85));
        const double r = random.range(0.8, 2.4);
        p.setBrush(withAlpha(random.next() < 0.8 ? kIce : kAmber, random.range(0.1, 0.55)));
        p.drawEllipse(at, r, r);
    }
    paintVignette(p, s);
}

// A corridor in one-point perspective: receding frames, edge light strips and a bright doorway.
void drawCorridor(QPainter& p, QSizeF s)
{
    const double w = s.width(), h = s.height();
    const QPointF vp(w * 0.5, h * 0.46);
    paintStageBase(p, s);

    const QRectF door(vp.x() - w * 0.05, vp.y() - h * 0.09, w * 0.1, h * 0.17);
    // The frame k steps out from the door, growing by the same factor each step.
    auto frame = [&](double k) {
        const double f = std::pow(1.5, k);
        return QRectF(vp.x() - (vp.x() - door.left()) * f, vp.y() - (vp.y() - door.top()) * f,
                      door.width() * f, door.height() * f);
    };

    // Floor and ceiling shading.
    QPolygonF floor;
    // Frame 8 is about 25.6 times the door, well beyond the picture on all sides, so the floor and
    // ceiling run off the canvas instead of ending in view.
    floor << door.bottomLeft() << door.bottomRight() << frame(8).bottomRight() << frame(8).bottomLeft();
    QLinearGradient floorFill(0, door.bottom(), 0, h);
    floorFill.setColorAt(0, withAlpha(kBrandSoft, 0.8));
    floorFill.setColorAt(1, withAlpha(kBlack, 0.9));
    p.setPen(Qt::NoPen);
    p.setBrush(floorFill);
    p.drawPolygon(floor);
    QPolygonF ceiling;
    ceiling << door.topLeft() << door.topRight() << frame(8).topRight() << frame(8).topLeft();
    // Runs upwards, from the door's top to the top of the picture, so the ceiling is lightest by
    // the door, just like the floor.
    QLinearGradient ceilingFill(0, door.top(), 0, 0);
    ceilingFill.setColorAt(0, withAlpha(kBrandSoft, 0.5));
    ceilingFill.setColorAt(1, withAlpha(kBlack, 0.9));
    p.setBrush(ceilingFill);
    p.drawPolygon(ceiling);

    // The lit doorway and its reflection on the floor.
    glow(p, vp, h * 0.55, kCyan, 0.3);
    QLinearGradient doorFill(door.topLeft(), door.bottomLeft());
    doorFill.setColorAt(0, withAlpha(kMist, 0.75));
    doorFill.setColorAt(1, withAlpha(kCyan, 0.45));
    p.setBrush(doorFill);
    p.drawRect(door);
    QLinearGradient reflection(0, door.bottom(), 0, h);
    reflection.setColorAt(0, withAlpha(kIce, 0.22));
    reflection.setColorAt(1, transparent(kIce));
    QPolygonF streak;
    streak << door.bottomLeft() << door.bottomRight() << QPointF(vp.x() + w * 0.12, h) << QPointF(vp.x() - w * 0.12, h);
    p.setBrush(reflection);
    p.drawPolygon(streak);

    // Receding frames, fainter towards the door.
    for (int k = 1; k <= 7; ++k) {
        QPainterPath path;
        path.addRect(frame(k));
        // Width and strength both grow with k: the frame next to the door gets 1.35 and 0.33, the
        // seventh 3.45 and 0.81.
        glowStroke(p, path, kCyan, 1.0 + k * 0.35, 0.25 + 0.08 * k);
    }
    // Light strips along the four edges of the corridor and the middle of the ceiling.
    const QRectF outer = frame(8);
    // A straight segment from a door corner to the matching corner of the outer frame passes
    // through that corner of each frame in between, so the strips need no intermediate points.
    glowStroke(p, linePath(door.bottomLeft(), outer.bottomLeft()), kAmber, 2, 0.8);
    glowStroke(p, linePath(door.bottomRight(), outer.bottomRight()), kAmber, 2, 0.8);
    glowStroke(p, linePath(door.topLeft(), outer.topLeft()), kCyan, 1.5, 0.6);
    glowStroke(p, linePath(door.topRight(), outer.topRight()), kCyan, 1.5, 0.6);
    glowStroke(p, linePath(QPointF(vp.x(), door.top()), QPointF(vp.x(), outer.top())), kIce, 3, 0.45);

    paintVignette(p, s);
}

// ---------------------------------------------------------------------------------------------
// Emblems and the brand mark: a dark rounded tile with a cyan-and-amber glyph.

void paintTile(QPainter& p, QSizeF s)
{
    // The inset leaves a transparent margin around the tile with room for the 3-pixel outline,
    // half of which falls outside the rectangle.
    const QRectF tile = QRectF(QPointF(), s).adjusted(6, 6, -6, -6);
    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0, kBrandSoft);
    fill.setColorAt(0.55, kNavy);
    fill.setColorAt(1, kNight);
    p.setPen(QPen(kBrandLine, 3));
    p.setBrush(fill);
    p.drawRoundedRect(tile, s.width() * 0.16, s.width() * 0.16);
    // The glow reaches beyond the tile and would spill into the transparent corners without the
    // clip. Restoring also brings back the outline pen and the tile's fill, which are what the
    // painter holds when this returns.
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(tile, s.width() * 0.16, s.width() * 0.16);
    p.setClipPath(clip);
    glow(p, QPointF(s.width() * 0.3, s.height() * 0.2), s.width() * 0.7, kCyan, 0.18);
    p.restore();
}

QPen roundPen(const QColor& colour, double width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Visual search: an eye framed by scan brackets.
void drawVisualIcon(QPainter& p, QSizeF s)
{
    paintTile(p, s);
    const double u = s.width() / 256;
    paintCornerBrackets(p, QRectF(44 * u, 44 * u, 168 * u, 168 * u), 30 * u, withAlpha(kIce, 0.6), 5 * u);
    QPainterPath eye(QPointF(58 * u, 128 * u));
    // A quadratic curve rises only half way to its control point, so the upper lid peaks at y =
    // (128 + 58) / 2 = 93 and the lower one reaches 163.
    eye.quadTo(QPointF(128 * u, 58 * u), QPointF(198 * u, 128 * u));
    eye.quadTo(QPointF(128 * u, 198 * u), QPointF(58 * u, 128 * u));
    glowStroke(p, eye, kCyan, 8 * u, 1.0);
    QPainterPath iris;
    iris.addEllipse(QPointF(128 * u, 128 * u), 30 * u, 30 * u);
    glowStroke(p, iris, kCyan, 7 * u, 1.0);
    glow(p, QPointF(128 * u, 128 * u), 28 * u, kAmber, 0.7);
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    p.drawEllipse(QPointF(128 * u, 128 * u), 13 * u, 13 * u);
    p.setBrush(kMist);
    p.drawEllipse(QPointF(121 * u, 121 * u), 4.5 * u, 4.5 * u);
}

// Reaction: a lightning bolt inside a timer arc.
void drawReactionIcon(QPainter& p, QSizeF s)
{
    paintTile(p, s);
    const double u = s.width() / 256;
    const QRectF dial(52 * u, 52 * u, 152 * u, 152 * u);
    QPainterPath track;
    track.arcMoveTo(dial, 90);
    track.arcTo(dial, 90, -360);
    p.setPen(roundPen(withAlpha(kIce, 0.18), 9 * u));
    p.drawPath(track);
    QPainterPath arc;
    arc.arcMoveTo(dial, 90);
    // A negative sweep runs clockwise from twelve o'clock, so 250 of 360 degrees, about 69 % of
    // the dial, are lit.
    arc.arcTo(dial, 90, -250);
    glowStroke(p, arc, kCyan, 9 * u, 1.0);
    p.setPen(roundPen(kCyan, 8 * u));
    p.drawLine(QPointF(128 * u, 30 * u), QPointF(128 * u, 44 * u));

    QPolygonF bolt;
    bolt << QPointF(140 * u, 70 * u) << QPointF(96 * u, 136 * u) << QPointF(124 * u, 136 * u)
         << QPointF(112 * u, 188 * u) << QPointF(162 * u, 114 * u) << QPointF(134 * u, 114 * u);
    glow(p, QPointF(128 * u, 128 * u), 70 * u, kAmber, 0.35);
    QLinearGradient fill(QPointF(128 * u, 70 * u), QPointF(128 * u, 188 * u));
    fill.setColorAt(0, QColor(0xF6, 0xD3, 0x8E));
    fill.setColorAt(1, kAmber);
    p.setPen(roundPen(QColor(0xF6, 0xD3, 0x8E), 3 * u));
    p.setBrush(fill);
    p.drawPolygon(bolt);
}

// Hand–eye control: a reticle catching a target along a dashed trajectory.
void drawControlIcon(QPainter& p, QSizeF s)
{
    paintTile(p, s);
    const double u = s.width() / 256;
    QPainterPath trail(QPointF(44 * u, 206 * u));
    // The trail ends at (140, 118), which is where the amber target sits: c + (-6, 8). Moving the
    // reticle or the target means moving this end point too.
    trail.cubicTo(QPointF(70 * u, 120 * u), QPointF(110 * u, 190 * u), QPointF(140 * u, 118 * u));
    QPen dash = roundPen(withAlpha(kAmber, 0.85), 6 * u);
    // Dash lengths are counted in pen widths: at width 6 a dash is 9.6 and a gap 14.4. The round
    // caps then lengthen each dash by 3 at both ends and shorten the gaps to 8.4.
    dash.setDashPattern({1.6, 2.4});
    p.setPen(dash);
    // paintTile leaves its gradient as the brush, and without this line the open curve would be
    // filled as well as stroked.
    p.setBrush(Qt::NoBrush);
    p.drawPath(trail);

    const QPointF c(146 * u, 110 * u);
    QPainterPath ring;
    ring.addEllipse(c, 52 * u, 52 * u);
    glowStroke(p, ring, kCyan, 7 * u, 1.0);
    p.setPen(roundPen(kCyan, 7 * u));
    // The four hairs run from 30 to 76 units from the centre, crossing the ring at 52 and leaving
    // the middle free for the target.
    p.drawLine(c + QPointF(-76 * u, 0), c + QPointF(-30 * u, 0));
    p.drawLine(c + QPointF(30 * u, 0), c + QPointF(76 * u, 0));
    p.drawLine(c + QPointF(0, -76 * u), c + QPointF(0, -30 * u));
    p.drawLine(c + QPointF(0, 30 * u), c + QPointF(0, 76 * u));
    glow(p, c + QPointF(-6 * u, 8 * u), 30 * u, kAmber, 0.7);
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    p.drawEllipse(c + QPointF(-6 * u, 8 * u), 11 * u, 11 * u);
}

// The other domains: the crystal of the result backdrop.
void drawEmblem(QPainter& p, QSizeF s)
{
    paintTile(p, s);
    p.save();
    QPainterPath clip;
    // The clip lies just inside the tile's outline, so the light cannot paint over it. It is
    // needed because the shaft rises 0.9 of the crystal's height above its centre, which at 256
    // ends about 16 pixels above the canvas.
    clip.addRoundedRect(QRectF(QPointF(), s).adjusted(8, 8, -8, -8), s.width() * 0.15, s.width() * 0.15);
    p.setClipPath(clip);
    paintCrystal(p, QPointF(s.width() * 0.5, s.height() * 0.44), s.height() * 0.56, s.width() * 0.3, 1.0);
    p.restore();
}

// The header's brand mark: an arcade joystick.
void drawJoystick(QPainter& p, QSizeF s)
{
    paintTile(p, s);
    const double u = s.width() / 256;

    // Base.
    const QRectF base(52 * u, 160 * u, 152 * u, 52 * u);
    QLinearGradient baseFill(base.topLeft(), base.bottomLeft());
    baseFill.setColorAt(0, QColor(0x2A, 0x3A, 0x4E));
    baseFill.setColorAt(1, kSlate);
    p.setPen(QPen(kBrandLine, 3 * u));
    p.setBrush(baseFill);
    p.drawRoundedRect(base, 20 * u, 20 * u);
    QPainterPath rim;
    rim.moveTo(base.left() + 22 * u, base.top() + 2 * u);
    rim.lineTo(base.right() - 22 * u, base.top() + 2 * u);
    glowStroke(p, rim, kCyan, 3 * u, 0.9);
    // The two buttons are 50 units either side of the middle, 128, and the comparison with 128
    // makes the left one cyan and the right one amber.
    for (double x : {78.0, 178.0}) {
        glow(p, QPointF(x * u, 186 * u), 18 * u, x < 128 ? kCyan : kAmber, 0.6);
        p.setPen(Qt::NoPen);
        p.setBrush(x < 128 ? kCyan : kAmber);
        p.drawEllipse(QPointF(x * u, 186 * u), 8 * u, 8 * u);
    }

    // Stick, leaning a little as if in play.
    const QPointF foot(128 * u, 172 * u), head(144 * u, 92 * u);
    p.setPen(roundPen(QColor(0x5A, 0x6E, 0x86), 16 * u));
    p.drawLine(foot, head);
    p.setPen(roundPen(kMist, 5 * u));
    p.drawLine(foot + QPointF(-4 * u, 0), head + QPointF(-4 * u, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0E, 0x16, 0x20));
    // Painted over the stick's lower end, so the stick seems to rise out of a dark opening. The
    // ball later covers the upper end in the same way.
    p.drawEllipse(QPointF(128 * u, 170 * u), 24 * u, 8 * u);

    // Ball top.
    glow(p, head, 62 * u, kAmber, 0.45);
    // The gradient is centred up and to the left of the ball, which makes the highlight. The far
    // edge of the ball is about 47.6 units from there, beyond the radius of 38, and takes the
    // last, darkest colour.
    QRadialGradient ball(head + QPointF(-10 * u, -12 * u), 38 * u);
    ball.setColorAt(0, QColor(0xFB, 0xE2, 0xB0));
    ball.setColorAt(0.45, kAmber);
    ball.setColorAt(1, QColor(0xA8, 0x6A, 0x1E));
    p.setBrush(ball);
    p.drawEllipse(head, 32 * u, 32 * u);
}

// The footer's maker logo: a sail over a wave and the maker's name, on a dark pill.
void drawLogo(QPainter& p, QSizeF s)
{
    const QRectF pill = QRectF(QPointF(), s).adjusted(3, 3, -3, -3);
    QLinearGradient fill(pill.topLeft(), pill.bottomLeft());
    fill.setColorAt(0, kBrandSoft);
    fill.setColorAt(1, kNight);
    p.setPen(QPen(kBrandLine, 2.5));
    p.setBrush(fill);
    // A corner radius of half the height turns both ends into half circles.
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);

    const double h = s.height();
    const QPointF mark(h * 0.55, h * 0.5);
    QPolygonF sail;
    // The sail's upright edge is at -2 and the jib's at -8, so a gap of 6 pixels between them
    // stands for the mast.
    sail << mark + QPointF(-2, -h * 0.32) << mark + QPointF(h * 0.24, h * 0.08) << mark + QPointF(-2, h * 0.08);
    QPolygonF jib;
    jib << mark + QPointF(-8, -h * 0.22) << mark + QPointF(-8, h * 0.08) << mark + QPointF(-h * 0.2, h * 0.08);
    p.setPen(Qt::NoPen);
    p.setBrush(kMint);
    p.drawPolygon(sail);
    p.setBrush(withAlpha(kMint, 0.7));
    p.drawPolygon(jib);
    QPolygonF hull;
    hull << mark + QPointF(-h * 0.27, h * 0.13) << mark + QPointF(h * 0.3, h * 0.13)
         << mark + QPointF(h * 0.2, h * 0.23) << mark + QPointF(-h * 0.19, h * 0.23);
    p.setBrush(kCyan);
    p.drawPolygon(hull);
    QPainterPath wave(mark + QPointF(-h * 0.34, h * 0.31));
    for (int i = 0; i < 4; ++i) {
        const QPointF from = wave.currentPosition();
        // Each hump starts where the last one ended. Four of them, each 0.17 of the height wide,
        // span 0.68, from -0.34 to +0.34, and so are centred under the hull.
        wave.quadTo(from + QPointF(h * 0.085, -h * 0.06), from + QPointF(h * 0.17, 0));
    }
    p.setPen(roundPen(withAlpha(kIce, 0.8), 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);

    const QString name = QStringLiteral("汀舟游");
    QFont font = cjkFont(h * 0.5, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, h * 0.06);
    p.setFont(font);
    // Leaves the left part to the mark and a margin for the rounded right end. At 352 x 112 the
    // area is 200.8 wide; three full-width characters of 56 with 6.72 of spacing each take about
    // 188, so a longer name needs a smaller font.
    const QRectF textArea(h * 1.05, 0, s.width() - h * 1.05 - h * 0.3, h);
    p.setPen(kMist);
    p.drawText(textArea, Qt::AlignCenter, name);
}

// A grade badge: a hexagon in the band's colour with the band's letter.
void drawBadge(QPainter& p, QSizeF s, const QColor& colour, const QString& letter, const QColor& ink, const QColor& rim)
{
    const QPointF c(s.width() / 2, s.height() / 2);
    auto hexagon = [&](double r) {
        QPolygonF hex;
        for (int i = 0; i < 6; ++i) {
            // The first corner is straight up, since y grows downwards, and the others follow at
            // 60 degrees, so the hexagon stands on a point.
            const double a = -kPi / 2 + i * kPi / 3;
            hex << c + QPointF(std::cos(a) * r, std::sin(a) * r);
        }
        return hex;
    };
    // At 128 the radius is 58.88, and half the rim's pen adds 2.24. The points then end about 61
    // from the centre, within the 64 available.
    const double r = s.width() * 0.46;
    QLinearGradient fill(c.x(), c.y() - r, c.x(), c.y() + r);
    fill.setColorAt(0, colour.lighter(118));
    fill.setColorAt(1, colour.darker(118));
    p.setPen(QPen(rim, s.width() * 0.035, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPolygon(hexagon(r));
    p.setPen(QPen(withAlpha(ink, 0.3), s.width() * 0.016, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(hexagon(r * 0.8));

    // A soft sheen over the upper half.
    p.save();
    QPainterPath clip;
    clip.addPolygon(hexagon(r));
    // The sheen is filled as a plain rectangle, so the clip is what gives it the hexagon's shape.
    // The restore is needed before the letter, which would otherwise be clipped too.
    p.setClipPath(clip);
    QLinearGradient sheen(c.x(), c.y() - r, c.x(), c.y());
    sheen.setColorAt(0, withAlpha(Qt::white, 0.22));
    sheen.setColorAt(1, withAlpha(Qt::white, 0.0));
    p.fillRect(QRectF(0, 0, s.width(), c.y()), sheen);
    p.restore();

    p.setFont(cjkFont(s.width() * 0.5, QFont::Black));
    p.setPen(ink);
    // The text box is moved up by 2 % of the height, about 2.6 pixels, so the letter sits slightly
    // above the exact centre.
    p.drawText(QRectF(QPointF(), s).translated(0, -s.height() * 0.02), Qt::AlignCenter, letter);
}

// One output file: its name without the extension, its pixel size, and the function that paints
// it. The opaque flag may be set only where draw covers the whole canvas, because main then
// discards the alpha channel.
struct Picture {
    const char* name;
    QSize size;
    bool opaque;
    std::function<void(QPainter&, QSizeF)> draw;
};

std::vector<Picture> pictures()
{
    const QColor darkInk(0x1B, 0x23, 0x30);
    // Returns a painter with the band's settings bound in. The inner lambda copies all it uses,
    // since it is called long after this one has returned; the copied letter pointer stays valid
    // because it points to a string literal.
    auto badge = [darkInk](QColor colour, const char* letter, bool light) {
        return [=](QPainter& p, QSizeF s) {
            drawBadge(p, s, colour, QString::fromLatin1(letter), light ? darkInk : QColor(Qt::white),
                      light ? kInk3 : colour.darker(150));
        };
    };
    return {
        {"cine-arena", kBackdropSize, true, drawArena},
        {"cine-panel", kBackdropSize, true, drawPanel},
        {"cine-hud", kBackdropSize, true, drawHud},
        {"cine-hero", kBackdropSize, true, drawHero},
        {"cine-corridor", kBackdropSize, true, drawCorridor},
        {"icon-domain-visual", kEmblemSize, false, drawVisualIcon},
        {"icon-domain-reaction", kEmblemSize, false, drawReactionIcon},
        {"icon-domain-control", kEmblemSize, false, drawControlIcon},
        {"cine-emblem", kEmblemSize, false, drawEmblem},
        {"brand-joystick", kEmblemSize, false, drawJoystick},
        {"harbourmint-logo", kLogoSize, false, drawLogo},
        // The band colours of the grade lines; the white band gets dark ink and a grey rim.
        {"badge-grade-d", kBadgeSize, false, badge(QColor(0xF4, 0xF6, 0xF8), "D", true)},
        {"badge-grade-c", kBadgeSize, false, badge(QColor(0x2F, 0x7B, 0xFF), "C", false)},
        {"badge-grade-b", kBadgeSize, false, badge(QColor(0xF0, 0x8A, 0x24), "B", false)},
        {"badge-grade-a", kBadgeSize, false, badge(QColor(0x7A, 0x45, 0xE0), "A", false)},
        {"badge-grade-s", kBadgeSize, false, badge(QColor(0xE0, 0x36, 0x36), "S", false)},
    };
}

} // namespace

int main(int argc, char** argv)
{
    // Never shows a window; the offscreen platform still gives QPainter its fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable has to be set before this line, which reads it, and text can be drawn
    // only once the application object exists. Qt also removes the options it recognises from argc
    // and argv, so the count below covers what is left.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: artwork OUTDIR\n");
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    // mkpath creates missing parent directories and also succeeds if the directory already exists,
    // so repeated runs into the same place work. Exit code 1 means a failure while running, 2 a
    // wrong command line.
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "artwork: cannot create %s\n", argv[1]);
        return 1;
    }
    // Without the CJK font the logo would come out with empty boxes: stop instead.
    if (QFontInfo(cjkFont(40, QFont::Bold)).family() != kCjkFamily) {
        std::fprintf(stderr, "artwork: font \"%s\" not found (package fonts-noto-cjk)\n", qPrintable(kCjkFamily));
        return 1;
    }

    for (const Picture& picture : pictures()) {
        QImage image(picture.size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents. Clearing it makes the areas outside tiles, pill and
        // badges transparent.
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is converted or saved; replacing
            // the image while a painter is still active on it is not allowed.
            QPainter painter(&image);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
            picture.draw(painter, QSizeF(picture.size));
        }
        // Backdrops are stored without an alpha channel. Nothing visible is lost, because their
        // first step already covered each pixel with opaque colour.
        if (picture.opaque)
            image = image.convertToFormat(QImage::Format_RGB32);
        const QString path = QDir(outDir).filePath(QString::fromLatin1(picture.name) + QStringLiteral(".png"));
        // Stops at the first failure. Pictures saved before it stay on disk, so callers should go
        // by the exit code, not by which files exist.
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "artwork: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
