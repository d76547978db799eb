#include "zentik_/qt_settings_window.h"

#include "desktop/x11_window.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace zentik {

QtSettingsWindow::QtSettingsWindow(QWidget* window, const bool& everShown)
    : window_(window), everShown_(everShown), place_({window->x(), window->y()})
{
    window->installEventFilter(this);
}

WindowPlace QtSettingsWindow::settled() const
{
    // Without X (the tests' offscreen screens) no window manager stands between the
    // toolkit and the window: the toolkit's place is the window's.
    if (!x11::available())
        return {window_->x(), window_->y()};
    return place_.place();
}

int QtSettingsWindow::Top() const { return settled().top; }
int QtSettingsWindow::Left() const { return settled().left; }
int QtSettingsWindow::Width() const { return window_->width(); }
int QtSettingsWindow::Height() const { return window_->height(); }

void QtSettingsWindow::setTop(int top)
{
    window_->move(window_->x(), top);
    place_.ask({Left(), top});
}

void QtSettingsWindow::setLeft(int left)
{
    window_->move(left, window_->y());
    place_.ask({left, Top()});
}

void QtSettingsWindow::setTopmost(bool topmost)
{
    // Toggled in place: no unmap, no move, no activation, and the same X window for good.
    if (x11::available())
        x11::setAbove(window_, topmost);
    else if (QWindow* handle = window_->windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, topmost);
    if (everShown_ && !window_->isVisible())
        window_->show();
}

void QtSettingsWindow::follow()
{
    if (const std::optional<x11::ServerPlace> read = x11::readPlace(window_))
        place_.read({{read->place.x(), read->place.y()}, read->viewable});
}

bool QtSettingsWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (watched != window_)
            break;
        place_.shown();
        // The first exposure of a showing is where a window manager that reports
        // nothing (one that put it below a panel) is read.
        if (QWindow* handle = window_->windowHandle(); handle && !watchingHandle_) {
            handle->installEventFilter(this);
            watchingHandle_ = true;
        }
        break;
    case QEvent::Hide:
        if (watched == window_)
            place_.hidden();
        break;
    case QEvent::Move:
        // The toolkit's new position, right or not: the X server is asked.
        if (watched == window_)
            follow();
        break;
    case QEvent::Expose:
        follow();
        break;
    default:
        break;
    }
    return false;
}

} // namespace zentik
