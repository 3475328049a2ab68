// A surface that reports each press the moment it goes down, with the input event's timestamp,
// for every left-button press and every finger that touches it (several at once on a two-hand
// pad). A disabled area reports nothing.
#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class PressArea : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit PressArea(QQuickItem* parent = nullptr);

signals:
    // x and y in the item's coordinates; eventMs is the platform's timestamp in milliseconds, as
    // the screen models' press operations take it.
    void pressed(double x, double y, double eventMs);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void touchEvent(QTouchEvent* event) override;
};
