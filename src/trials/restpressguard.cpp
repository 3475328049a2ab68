#include "restpressguard.h"

#include "trialscreenmodel.h"

#include <QMouseEvent>
#include <QTouchEvent>

RestPressGuard::RestPressGuard(QQuickItem* parent) : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
}

void RestPressGuard::setModel(TrialScreenModel* model)
{
    if (m_model == model)
        return;
    m_model = model;
    emit modelChanged();
}

bool RestPressGuard::holds(double eventMs) const
{
    return m_model && !m_model->restTakesPress(eventMs);
}

void RestPressGuard::mousePressEvent(QMouseEvent* event)
{
    // Accepted, the press is grabbed here and its release goes nowhere else; ignored, it goes on
    // to the button's own area.
    event->setAccepted(holds(static_cast<double>(event->timestamp())));
}

void RestPressGuard::touchEvent(QTouchEvent* event)
{
    // A finger held here keeps its later moves and its lift; a new one is judged by its touch-down.
    bool held = false;
    for (const QEventPoint& point : event->points()) {
        if (point.state() != QEventPoint::Pressed)
            held = true;
        else if (holds(static_cast<double>(point.timestamp())))
            held = true;
    }
    event->setAccepted(held);
}
