// Moves a top-level window with the pointer: the window manager's own move where it
// offers one, otherwise the window follows the pointer itself until the button is released.
#pragma once

#include <QPoint>
#include <QWidget>

namespace zentik {

class WindowMover {
public:
    explicit WindowMover(QWidget* window) : window_(window) {}

    // Starts a move for the press at pressPos (global), wherever the pointer is now:
    // the window keeps the offset the pointer had at the press. Call once per drag.
    void begin(const QPoint& pressPos);
    // Feed pointer moves and the release to the fallback; no-ops during a system move.
    void follow(const QPoint& globalPos);
    void end();

    bool following() const { return following_; }

private:
    QWidget* window_;
    bool following_ = false;
    QPoint offset_;
};

} // namespace zentik
