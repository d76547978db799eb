#include "zentik_/qt_settings_window.h"

#include "desktop/x11_window.h"

#include <QWidget>
#include <QWindow>

namespace zentik {

int QtSettingsWindow::Top() const { return window_->y(); }
int QtSettingsWindow::Left() const { return window_->x(); }
void QtSettingsWindow::setTop(int top) { window_->move(window_->x(), top); }
void QtSettingsWindow::setLeft(int left) { window_->move(left, window_->y()); }
int QtSettingsWindow::Width() const { return window_->width(); }
int QtSettingsWindow::Height() const { return window_->height(); }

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

} // namespace zentik
