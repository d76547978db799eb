#include "zentik_/status_bar.h"

#include <QPainter>

namespace zentik {

StatusBarPanel::StatusBarPanel(QWidget* parent)
    : QWidget(parent), color_(palette().color(QPalette::Button))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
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
}

void StatusBarPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, color_);
    // A sunken line on top separates the bar from the controls above it.
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(r.topLeft(), r.topRight());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r.adjusted(3, 1, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

} // namespace zentik
