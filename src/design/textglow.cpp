// The text glow.
#include "textglow.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ds {

namespace {

// One running-sum box pass over a row or column of alpha values.
void boxPass(std::vector<float>& v, int stride, int count, int offset, int k, std::vector<float>& tmp)
{
    // Results go to `tmp` first because the running sum still has to subtract original values
    // behind the current position. The caller passes the same buffer each time to reuse its
    // memory.
    tmp.assign(static_cast<size_t>(count), 0.0f);
    float sum = 0;
    const float window = static_cast<float>(2 * k + 1);
    // Samples beyond either end count as 0, so the glow fades out at the image edge. A row uses
    // stride 1, a column uses the image width.
    auto at = [&](int i) { return (i < 0 || i >= count) ? 0.0f : v[static_cast<size_t>(offset + i * stride)]; };
    for (int i = -k; i <= k; ++i)
        sum += at(i);
    for (int i = 0; i < count; ++i) {
        tmp[static_cast<size_t>(i)] = sum / window;
        // Slides the window one step by adding the entering value and dropping the leaving one, so
        // the cost per sample does not grow with `k`. With k = 1, the values 0, 3, 0 become 1, 1,
        // 1.
        sum += at(i + k + 1) - at(i - k);
    }
    for (int i = 0; i < count; ++i)
        v[static_cast<size_t>(offset + i * stride)] = tmp[static_cast<size_t>(i)];
}

} // namespace

QImage glowImage(const QString& text, const QFont& font, const QColor& color, double radius)
{
    // Written as a negated comparison so that a NaN radius is rejected along with negative ones.
    if (text.isEmpty() || !(radius >= 0))
        return {};
    const QFontMetricsF metrics(font);
    const int margin = static_cast<int>(std::ceil(radius)) + 1;
    const int w = static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) + 2 * margin;
    const int h = static_cast<int>(std::ceil(metrics.height())) + 2 * margin;
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096)
        return {};

    QImage mask(w, h, QImage::Format_Alpha8);
    mask.fill(0);
    {
        // The inner scope ends the painter before the mask's pixels are read.
        QPainter p(&mask);
        p.setFont(font);
        p.setPen(Qt::black);
        // The point given to `drawText` is the left end of the baseline, hence the added ascent.
        p.drawText(QPointF(margin, margin + metrics.ascent()), text);
    }

    std::vector<float> alpha(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        // Read line by line because `QImage` may pad each line beyond `w` bytes.
        const uchar* line = mask.constScanLine(y);
        for (int x = 0; x < w; ++x)
            alpha[static_cast<size_t>(y * w + x)] = line[x] / 255.0f;
    }
    // Three box passes each way approach a Gaussian of spread about half the radius.
    const int k = std::max(1, static_cast<int>(std::lround(radius / 2)));
    std::vector<float> tmp;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            boxPass(alpha, 1, w, y * w, k, tmp);
        for (int x = 0; x < w; ++x)
            boxPass(alpha, w, h, x, k, tmp);
    }

    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    const float a0 = color.alphaF();
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float a = std::clamp(alpha[static_cast<size_t>(y * w + x)] * a0, 0.0f, 1.0f);
            // The image format expects colour channels already multiplied by alpha.
            line[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), qRound(a * 255)));
        }
    }
    return out;
}

} // namespace ds

TextGlow::TextGlow(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void TextGlow::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    rebuild();
}

void TextGlow::setFont(const QFont& font)
{
    if (m_font == font)
        return;
    m_font = font;
    rebuild();
}

void TextGlow::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    rebuild();
}

void TextGlow::setRadius(double radius)
{
    if (m_radius == radius)
        return;
    m_radius = radius;
    rebuild();
}

// Runs the whole blur at once for every property that really changes, which is why the setters
// return early on equal values. An empty text gives a null image and an implicit size of 0 by 0.
void TextGlow::rebuild()
{
    m_image = ds::glowImage(m_text, m_font, m_color, m_radius);
    setImplicitSize(m_image.width(), m_image.height());
    emit changed();
    update();
}

void TextGlow::paint(QPainter* painter)
{
    if (m_image.isNull())
        return;
    // Negative when the item is smaller than the image: a width of 100 and an image of 118 start
    // at -9.
    const QPointF at((width() - m_image.width()) / 2, (height() - m_image.height()) / 2);
    painter->drawImage(at, m_image);
}
