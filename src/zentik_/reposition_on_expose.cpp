#include "zentik_/reposition_on_expose.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace zentik {

RepositionOnExpose::RepositionOnExpose(QWindow* handle, QWidget* window, QPoint wanted)
    : QObject(handle), window_(window), wanted_(wanted)
{
    handle->installEventFilter(this);
}

bool RepositionOnExpose::eventFilter(QObject*, QEvent* event)
{
    const bool exposed = event->type() == QEvent::Expose;
    if ((exposed || event->type() == QEvent::Hide) && !done_) {
        done_ = true; // hidden before it was ever exposed: the next show brings its own
        if (exposed && window_->pos() != wanted_)
            window_->move(wanted_);
        deleteLater();
    }
    return false;
}

} // namespace zentik
