// Keeps a modal window from staying minimised. While it is open it blocks every other
// window of the program, the tray icon included, so once the window manager had
// minimised it (and its owner with it) nothing could bring either back.
#pragma once

#include <QObject>

class QWidget;

namespace zentik {

class Unminimiser : public QObject {
public:
    // Watches `window` for as long as it exists; restores it, and its parent window
    // when that was minimised along with it, as soon as it is minimised.
    explicit Unminimiser(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restore();

    QWidget* window_;
};

} // namespace zentik
