// "最小化": into the notification area when a tray host shows the program's icon;
// without one, an ordinary minimised window that the window manager lists and restores,
// so the window can always be brought back. Decided anew each time, so the usual
// behaviour returns as soon as a tray host appears.
#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace zentik {

class QtTaskTray;

class Minimiser : public QObject {
public:
    // trayReachable: whether the icon can bring the window back right now.
    Minimiser(QWidget* window, std::function<bool()> trayReachable);

    void minimise();

    // A tray host owns the notification area and the icon is shown there (it docks at once).
    static bool iconDocked(QtTaskTray* tray);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::function<bool()> trayReachable_;
    bool listed_ = false; // on the taskbar while minimised
};

} // namespace zentik
