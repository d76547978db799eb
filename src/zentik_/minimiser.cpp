#include "zentik_/minimiser.h"

#include <QMenu> // before the tray header: its QPointer<QMenu> needs the whole class

#include "TaskTrayMini/qt_task_tray.h"
#include "zentik_/x11_window.h"

#include <QEvent>
#include <QSystemTrayIcon>
#include <QWidget>

namespace zentik {

Minimiser::Minimiser(QWidget* window, std::function<bool()> trayReachable)
    : QObject(window), window_(window), trayReachable_(std::move(trayReachable))
{
    window_->installEventFilter(this);
}

bool Minimiser::iconDocked(QtTaskTray* tray)
{
    if (!tray || !QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    const QSystemTrayIcon* icon = tray->trayIcon();
    return icon && icon->isVisible();
}

void Minimiser::minimise()
{
    if (trayReachable_ && trayReachable_()) {
        window_->hide();
        return;
    }
    // Nothing would bring a hidden window back: let taskbars list it while it is minimised.
    listed_ = true;
    x11::listOnTaskbarAndPager(window_);
    window_->showMinimized();
}

bool Minimiser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::WindowStateChange && listed_
        && !(window_->windowState() & Qt::WindowMinimized)) {
        // Restored: off the taskbar again, as the program always is while shown.
        listed_ = false;
        x11::skipTaskbarAndPager(window_);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zentik
