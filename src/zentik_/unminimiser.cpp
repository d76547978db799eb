/*
 * Undoes the minimising of one window. An event filter notices the state change, a zero-delay
 * timer hands the work to the event loop, and restore() then clears the minimised flag on a
 * visible owner first and on the window after it.
 */
#include "zentik_/unminimiser.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace zentik {

Unminimiser::Unminimiser(QWidget* window) : QObject(window), window_(window)
{
    window_->installEventFilter(this);
}

bool Unminimiser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::WindowStateChange
        && (window_->windowState() & Qt::WindowMinimized))
        // Not from inside the state change itself: the toolkit finishes it first.
        QTimer::singleShot(0, this, [this] { restore(); });
    return QObject::eventFilter(watched, event);
}

void Unminimiser::restore()
{
    if (QWidget* owner = window_->parentWidget(); owner && owner->isVisible()
                                                  && (owner->windowState() & Qt::WindowMinimized))
        owner->setWindowState(owner->windowState() & ~Qt::WindowMinimized);
    // Checked anew, as the window may have been hidden or restored before the timer fired.
    if (window_->isVisible() && (window_->windowState() & Qt::WindowMinimized)) {
        window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
        window_->raise();
        window_->activateWindow();
    }
}

} // namespace zentik
