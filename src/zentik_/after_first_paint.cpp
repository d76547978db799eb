#include "zentik_/after_first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace zentik {

namespace {

class FirstExposeWatch : public QObject {
public:
    FirstExposeWatch(QWindow* handle, std::function<void()> work) : QObject(handle), work_(std::move(work))
    {
        handle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            // The window paints while it handles this event; the work comes after that.
            QTimer::singleShot(0, watched, std::move(work_));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> work_;
};

} // namespace

void afterFirstPaint(QWidget* window, std::function<void()> work)
{
    QWindow* handle = window->windowHandle();
    if (!handle || handle->isExposed()) {
        work();
        return;
    }
    new FirstExposeWatch(handle, std::move(work));
}

} // namespace zentik
