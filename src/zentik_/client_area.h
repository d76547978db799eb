// The main window's client area inside its frame. Its bare background moves the window,
// as a title bar would; so does one control that counts as background (the colour pattern).
#pragma once

#include <QWidget>

namespace zentik {

class WindowMover;

class ClientArea : public QWidget {
public:
    ClientArea(QWidget* window, WindowMover& mover);

    // A child whose presses move the window like the bare background.
    void setDragThrough(QWidget* child) { dragThrough_ = child; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    WindowMover& mover_;
    QWidget* dragThrough_ = nullptr;
    bool dragging_ = false;
};

} // namespace zentik
