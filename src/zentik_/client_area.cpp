/*
 * Turns a left press on bare background, or on the one child that counts as background, into a
 * window move that the mover carries out until release.
 */
#include "zentik_/client_area.h"

#include "zentik_/window_mover.h"

#include <QMouseEvent>

namespace zentik {

ClientArea::ClientArea(QWidget* window, WindowMover& mover) : QWidget(window), mover_(mover) {}

void ClientArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    QWidget* hit = childAt(event->position().toPoint());
    if (hit && hit != dragThrough_)
        return; // over a control of its own: not the window's bare surface
    dragging_ = true;
    mover_.begin(event->globalPosition().toPoint());
}

void ClientArea::mouseMoveEvent(QMouseEvent* event)
{
    // Global coordinates, because local ones shift along with the moving window.
    if (dragging_)
        mover_.follow(event->globalPosition().toPoint());
}

void ClientArea::mouseReleaseEvent(QMouseEvent*)
{
    dragging_ = false;
    mover_.end();
}

} // namespace zentik
