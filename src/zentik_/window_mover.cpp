#include "zentik_/window_mover.h"

#include "desktop/x11_window.h"

#include <QScreen>
#include <QWindow>

namespace zentik {

namespace {

// A global point in the screen's device pixels (Qt keeps each screen's origin and
// divides only distances from it by the scale).
QPoint devicePoint(const QWidget* window, const QPoint& global)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return global;
    const QPoint origin = screen->geometry().topLeft();
    return origin + (global - origin) * window->devicePixelRatio();
}

} // namespace

void WindowMover::begin(const QPoint& pressPos)
{
    // Anchored at the press, not at wherever the toolkit last saw the pointer: the drag
    // starts only once the pointer has moved, and a move anchored there lags behind it.
    if (x11::available() ? x11::startMove(window_, devicePoint(window_, pressPos))
                         : (window_->windowHandle() && window_->windowHandle()->startSystemMove())) {
        following_ = false;
        return;
    }
    following_ = true;
    offset_ = pressPos - window_->pos();
}

void WindowMover::follow(const QPoint& globalPos)
{
    if (following_)
        window_->move(globalPos - offset_);
}

void WindowMover::end()
{
    following_ = false;
}

} // namespace zentik
