// Settles a just-shown window's position on its first exposure that gives a place (the
// window manager has shown the window), then goes away. A move reported while the window
// manager is still framing the window can leave the toolkit with a stale position; under
// load it arrives after any zero-delay timer, but always before the window manager shows
// the window, since the frame is placed before it maps.
#pragma once

#include <QObject>
#include <QPoint>

#include <functional>
#include <optional>

class QWidget;
class QWindow;

namespace zentik {

class RepositionOnExpose : public QObject {
public:
    // Owned by handle; deletes itself after the first exposure that gives a place, or a
    // hide. place says where the window is to stand then (nothing: not known yet).
    RepositionOnExpose(QWindow* handle, QWidget* window, std::function<std::optional<QPoint>()> place);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::function<std::optional<QPoint>()> place_;
    bool done_ = false;
};

} // namespace zentik
