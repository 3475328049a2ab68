// A soft glow behind a text, drawn without shader effects so it shows on every scene-graph backend.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace ds {
// The text as a blurred shape in one colour: a box blur of three passes, about a Gaussian whose
// spread follows the radius. The image is the text's bounds grown by the radius on every side.
QImage glowImage(const QString& text, const QFont& font, const QColor& color, double radius);
} // namespace ds

// `TextGlow` in QML: put it under a text with the same text and font; it centres on itself.
class TextGlow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY changed)

public:
    explicit TextGlow(QQuickItem* parent = nullptr);

    QString text() const { return m_text; }
    QFont font() const { return m_font; }
    QColor color() const { return m_color; }
    double radius() const { return m_radius; }
    void setText(const QString& text);
    void setFont(const QFont& font);
    void setColor(const QColor& color);
    void setRadius(double radius);

    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    void rebuild();

    QString m_text;
    QFont m_font;
    QColor m_color;
    double m_radius = 8;
    QImage m_image;
};
