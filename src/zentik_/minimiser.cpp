#include "zentik_/minimiser.h"

#include <QMenu> // before the tray header: its QPointer<QMenu> needs the whole class

#include "TaskTrayMini/qt_task_tray.h"
#include "desktop/x11_window.h"

#include <QEvent>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QWindow>

namespace zentik {

Minimiser::Minimiser(QWidget* window, std::function<bool()> trayReachable, std::function<void()> bringBack)
    : QObject(window), window_(window), trayReachable_(std::move(trayReachable)), bringBack_(std::move(bringBack))
{
    window_->installEventFilter(this);
    trayCheck_.setInterval(TrayCheckMs);
    connect(&trayCheck_, &QTimer::timeout, this, [this] { checkTrayHost(); });
    iconicCheck_.setInterval(IconicCheckMs);
    connect(&iconicCheck_, &QTimer::timeout, this, [this] { checkIconic(); });
}

bool Minimiser::iconDocked(QtTaskTray* tray)
{
    if (!tray)
        return false;
    const QSystemTrayIcon* icon = tray->trayIcon();
    if (!icon || !icon->isVisible())
        return false;
    // Qt's own answer stays yes while a StatusNotifierWatcher runs, also when the host
    // that draws the icons (Plasma's panel) has gone or never came; then nothing shows it.
    if (QtTrayShell::statusNotifierWatcherPresent())
        return QtTrayShell::onStatusNotifierHost();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void Minimiser::minimise()
{
    if (trayReachable_ && trayReachable_()) {
        window_->hide();
        restoreUsualKind();
        trayCheck_.start();
        return;
    }
    // Nothing would bring a hidden window back: while it is minimised it is an ordinary
    // window, which every window manager minimises, lists and gives back (some neither
    // minimise nor list a utility window). Its type is read when it maps, so it is
    // withdrawn and mapped again, straight into the minimised state.
    window_->hide();
    makeOrdinary();
    x11::whenWithdrawn(window_, [this] {
        if (window_->isVisible())
            return;
        window_->showMinimized();
        if (x11::available()) {
            askedAgain_ = false;
            iconicChecks_ = 0;
            iconicCheck_.start();
        }
    });
}

void Minimiser::checkIconic()
{
    // Held minimised: from now on a restore is the user's. Without a window manager
    // nobody ever answers; the wait ends after a while.
    const x11::WmState state = x11::wmState(window_);
    if (state == x11::WmState::Minimised || !listed_ || ++iconicChecks_ >= IconicWaitMs / IconicCheckMs) {
        iconicCheck_.stop();
        return;
    }
    // Held shown: its iconic start passed over (mutter does, KWin at times), at times
    // without a word to the toolkit, which still believes it minimised. Asked once more,
    // now of a mapped window, which every window manager minimises. A manager still busy
    // withdrawing it may show the old state for a moment: asking it then does no harm.
    if (state == x11::WmState::Shown && !askedAgain_ && window_->isVisible()) {
        askedAgain_ = true;
        x11::iconify(window_);
    }
}

void Minimiser::makeOrdinary()
{
    QWindow* handle = window_->windowHandle();
    if (listed_ || !handle)
        return;
    listed_ = true;
    usualFlags_ = handle->flags();
    // A normal window type, and no longer transient for the program's group.
    handle->setFlags((usualFlags_ & ~Qt::WindowType_Mask) | Qt::Window);
    x11::listOnTaskbarAndPager(window_);
}

void Minimiser::restoreUsualKind()
{
    QWindow* handle = window_->windowHandle();
    if (!listed_ || !handle)
        return;
    listed_ = false;
    handle->setFlags(usualFlags_);
    x11::forgetMinimised(window_);
}

void Minimiser::checkTrayHost()
{
    if (window_->isVisible()) {
        trayCheck_.stop(); // brought back already
        return;
    }
    if (trayReachable_ && trayReachable_())
        return;
    // The tray host went away with the only way back: the window comes back by itself.
    trayCheck_.stop();
    if (bringBack_)
        bringBack_();
    else
        window_->show();
}

bool Minimiser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::WindowStateChange && listed_
        && !(window_->windowState() & Qt::WindowMinimized)) {
        if (iconicCheck_.isActive()) {
            // Shown by the window manager, not restored by the user: minimised once more.
            if (!askedAgain_) {
                askedAgain_ = true;
                x11::iconify(window_);
            }
            return QObject::eventFilter(watched, event);
        }
        iconicCheck_.stop();
        // Restored: its usual type and states again, which the window manager reads when
        // the window maps. Not from inside the state change: the toolkit finishes it first.
        QTimer::singleShot(0, this, [this] {
            if (!listed_ || !window_->isVisible() || (window_->windowState() & Qt::WindowMinimized))
                return;
            window_->hide();
            restoreUsualKind();
            x11::whenWithdrawn(window_, [this] {
                if (!window_->isVisible())
                    window_->show();
            });
        });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zentik
