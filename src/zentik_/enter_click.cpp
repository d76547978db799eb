/*
 * Puts an event filter on a button that turns Return and keypad Enter presses into click() and
 * passes other events on.
 */
#include "zentik_/enter_click.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace zentik {

namespace {

class EnterClicks final : public QObject {
public:
    explicit EnterClicks(QAbstractButton* button) : QObject(button), button_(button)
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // A disabled button is not clicked, yet its Enter press is still consumed.
        if (button_->isEnabled())
            button_->click();
        return true;
    }

private:
    QAbstractButton* button_;
};

} // namespace

void clickOnEnter(QAbstractButton* button)
{
    // The button is the filter's parent and deletes it, so no pointer is kept.
    new EnterClicks(button);
}

} // namespace zentik
