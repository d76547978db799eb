// "最小化": into the notification area when a tray host shows the program's icon;
// without one, an ordinary minimised window that the window manager lists and restores,
// so the window can always be brought back. Decided anew each time, so the usual
// behaviour returns as soon as a tray host appears.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

namespace zentik {

class QtTaskTray;

class Minimiser : public QObject {
public:
    // trayReachable: whether the icon can bring the window back right now.
    // bringBack: shows the window as a click on the icon would.
    Minimiser(QWidget* window, std::function<bool()> trayReachable, std::function<void()> bringBack);

    void minimise();

    // Minimised without a tray host: an ordinary, listed top-level until it is restored.
    bool listed() const { return listed_; }

    // A tray host owns the notification area and the icon is shown there (it docks at once).
    static bool iconDocked(QtTaskTray* tray);

    // How often a window hidden in the tray checks that the tray host is still there.
    static constexpr int TrayCheckMs = 250;
    // How often, and how long at most, a window just mapped minimised looks whether the
    // window manager holds it so.
    static constexpr int IconicCheckMs = 20;
    static constexpr int IconicWaitMs = 3000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeOrdinary();
    void restoreUsualKind();
    void checkTrayHost();
    void checkIconic();

    QWidget* window_;
    std::function<bool()> trayReachable_;
    std::function<void()> bringBack_;
    bool listed_ = false;
    Qt::WindowFlags usualFlags_;
    QTimer trayCheck_; // runs while the window is hidden in the tray
    bool askedAgain_ = false;
    int iconicChecks_ = 0;
    // Runs until the window manager first holds the window minimised: till then a restore is
    // its own doing, not the user's (mutter maps a window shown despite its iconic start).
    QTimer iconicCheck_;
};

} // namespace zentik
