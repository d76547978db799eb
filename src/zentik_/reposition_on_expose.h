// Puts a just-shown window back at its position on its first exposure, then goes away.
// A move reported while the window manager is still framing the window can leave the
// toolkit with a stale position; under load it arrives after any zero-delay timer, but
// always before the window is first exposed, since the frame is placed before it maps.
#pragma once

#include <QObject>
#include <QPoint>

class QWidget;
class QWindow;

namespace zentik {

class RepositionOnExpose : public QObject {
public:
    // Owned by handle; deletes itself after the first exposure or hide.
    RepositionOnExpose(QWindow* handle, QWidget* window, QPoint wanted);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QPoint wanted_;
    bool done_ = false;
};

} // namespace zentik
