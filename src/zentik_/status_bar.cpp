#include "zentik_/status_bar.h"

#include "zentik_/classic_style.h"

#include <QAccessible>
#include <QApplication>
#include <QPainter>

namespace zentik {

StatusBarPanel::StatusBarPanel(QWidget* parent)
    : QWidget(parent), color_(palette().color(QPalette::Button))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont statusFont = QApplication::font("QStatusBar"); // the desktop's status font
    statusFont.setPixelSize(12);
    setFont(crisp(statusFont));
}

void StatusBarPanel::setColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

void StatusBarPanel::setSimpleText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    update();
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void StatusBarPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, color_);
    // A sunken line on top separates the bar from the controls above it.
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(r.topLeft(), r.topRight());
    // A colour of the program's own (the picker's yellow) takes black text whatever the
    // desktop's theme; the face colour takes the theme's own text colour.
    p.setPen(color_ == palette().color(QPalette::Button) ? palette().color(QPalette::ButtonText) : QColor(Qt::black));
    p.drawText(r.adjusted(3, 1, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

} // namespace zentik
