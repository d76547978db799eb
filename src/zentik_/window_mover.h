// Moves a top-level window with the pointer: the window manager's own move where it
// offers one, otherwise the window follows the pointer itself until the button is released.
#pragma once

#include <QPoint>
#include <QWidget>

namespace zentik {

class WindowMover {
public:
    explicit WindowMover(QWidget* window) : window_(window) {}

    // Starts a move for a press at globalPos. Call once per drag.
    void begin(const QPoint& globalPos);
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
