#include "zentik_/window_mover.h"

#include <QWindow>

namespace zentik {

void WindowMover::begin(const QPoint& globalPos)
{
    QWindow* handle = window_->windowHandle();
    if (handle && handle->startSystemMove()) {
        following_ = false;
        return;
    }
    following_ = true;
    offset_ = globalPos - window_->pos();
}

void WindowMover::follow(const QPoint& globalPos)
{
    if (following_)
        window_->move(globalPos - offset_);
}

void WindowMover::end()
{
    following_ = false;
}

} // namespace zentik
