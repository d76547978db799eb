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
        // A window manager that is slow to map the window, or never does, must not keep
        // the rest of the program (the tray icon among it) away for good.
        QTimer::singleShot(Deadline, this, [this] { run(); });
    }

    static constexpr int Deadline = 1000; // ms

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            run();
        return false;
    }

private:
    void run()
    {
        if (!work_)
            return;
        parent()->removeEventFilter(this);
        std::function<void()> work = std::exchange(work_, nullptr);
        // The window paints while it handles the exposure; the work comes after that.
        QTimer::singleShot(0, parent(), std::move(work));
        deleteLater();
    }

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
