#include "zentik_/clock_view.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace zentik {

ClockView::ClockView(QWidget* parent, int width, int height) : RasterView(parent, width, height)
{
    // Tab reaches it; a click does not take the focus (it moves the window).
    setFocusPolicy(Qt::TabFocus);
}

QString ClockView::spokenTime(const ClockTime& time)
{
    //: The clock as assistive technology names it: hours (0-23) and minutes.
    return QCoreApplication::translate("zentik::ClockView", "時計 %1時%2分")
        .arg(time.Hour)
        .arg(time.Minute, 2, 10, QLatin1Char('0'));
}

bool ClockView::tellTime(const ClockTime& time)
{
    time_ = time;
    const int minute = time.Hour * 60 + time.Minute;
    if (toldMinute_ == minute)
        return false;
    const bool first = !toldMinute_;
    toldMinute_ = minute;
    if (first) // the time it showed when first asked is no news
        return false;
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
    return true;
}

void ClockView::keyPressEvent(QKeyEvent* event)
{
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey && onMenuKey) {
        onMenuKey(mapToGlobal(rect().center()));
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onEnter) {
        onEnter();
        return;
    }
    RasterView::keyPressEvent(event);
}

void ClockView::paintEvent(QPaintEvent* event)
{
    RasterView::paintEvent(event);
    if (!focusShown())
        return;
    QPainter p(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(1, 1, -1, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
}

} // namespace zentik
