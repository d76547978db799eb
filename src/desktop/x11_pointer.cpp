#include "desktop/x11_pointer.h"

#include <QCursor>
#include <QGuiApplication>

#include <X11/Xlib.h>

namespace zentik {

void movePointerBy(Point step)
{
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (Display* display = x11->display()) {
            // No source window and no destination window: a relative move.
            XWarpPointer(display, None, None, 0, 0, 0, 0, step.x, step.y);
            XFlush(display);
            return;
        }
    }
    QCursor::setPos(QCursor::pos() + QPoint(step.x, step.y));
}

} // namespace zentik
