#include "pressarea.h"

#include <QMouseEvent>
#include <QTouchEvent>

PressArea::PressArea(QQuickItem* parent) : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
}

void PressArea::mousePressEvent(QMouseEvent* event)
{
    // Taken at once and not grabbed further: a release or a drag means nothing here.
    event->accept();
    const QPointF p = event->position();
    emit pressed(p.x(), p.y(), static_cast<double>(event->timestamp()));
}

void PressArea::touchEvent(QTouchEvent* event)
{
    event->accept();
    for (const QEventPoint& point : event->points())
        if (point.state() == QEventPoint::Pressed)
            emit pressed(point.position().x(), point.position().y(), static_cast<double>(point.timestamp()));
}
