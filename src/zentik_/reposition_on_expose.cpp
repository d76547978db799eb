#include "zentik_/reposition_on_expose.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace zentik {

RepositionOnExpose::RepositionOnExpose(QWindow* handle, QWidget* window, std::function<std::optional<QPoint>()> place)
    : QObject(handle), window_(window), place_(std::move(place))
{
    handle->installEventFilter(this);
}

bool RepositionOnExpose::eventFilter(QObject*, QEvent* event)
{
    const bool exposed = event->type() == QEvent::Expose;
    if ((!exposed && event->type() != QEvent::Hide) || done_)
        return false;
    if (exposed) {
        // An exposure can reach the toolkit before the window manager has shown the
        // window: no place yet, so the next exposure settles it.
        const std::optional<QPoint> place = place_();
        if (!place)
            return false;
        if (window_->pos() != *place)
            window_->move(*place);
    }
    done_ = true; // hidden before it was ever exposed: the next show brings its own
    deleteLater();
    return false;
}

} // namespace zentik
