/*
 * Shows a pixel canvas through a QImage laid over the same memory. After drawing into the canvas,
 * callers run changed(), which compares it with shown_, the copy kept from before, and schedules
 * only the differing bands; paintEvent later draws from the live canvas. Mouse events keep their
 * QWidget handling unless a callback is set, which then replaces it.
 */
#include "zentik_/raster_view.h"

#include "raster/changed_area.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>

namespace zentik {

// The image borrows canvas_'s buffer, so canvas_ must be declared before image_ and its pixels
// must stay at the same address. Each row is width * 4 bytes, with no padding.
RasterView::RasterView(QWidget* parent, int width, int height)
    : QWidget(parent),
      canvas_(width, height),
      image_(reinterpret_cast<const uchar*>(canvas_.bits()), width, height, width * 4, QImage::Format_RGB32)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void RasterView::changed()
{
    const std::uint32_t* now = canvas_.bits();
    const std::size_t count = static_cast<std::size_t>(canvas_.width()) * static_cast<std::size_t>(canvas_.height());
    // shown_ starts empty, so the first call takes the whole picture.
    if (shown_.size() != count) {
        shown_.assign(now, now + count);
        update();
        return;
    }
    // Bands of 8 rows: a diagonal hand costs a few narrow rectangles, not its bounding box.
    QRegion region;
    for (const Rect& r : ChangedBands(shown_.data(), now, canvas_.width(), canvas_.height(), 8))
        region += QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    if (region.isEmpty())
        return;
    // Without this copy the next call would report the same bands again.
    std::copy(now, now + count, shown_.begin());
    update(region);
}

void RasterView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // On a scaled screen each picture pixel becomes an exact block of device pixels.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Source and target share coordinates, so a partial repaint stays aligned with the rest.
    const QRect r = event->rect();
    p.drawImage(r.topLeft(), image_, r);
}

void RasterView::focusInEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    focusShown_ = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void RasterView::focusOutEvent(QFocusEvent* event)
{
    focusShown_ = false;
    update();
    QWidget::focusOutEvent(event);
}

void RasterView::mousePressEvent(QMouseEvent* event)
{
    if (onPress)
        onPress(event);
    else
        QWidget::mousePressEvent(event);
}

void RasterView::mouseMoveEvent(QMouseEvent* event)
{
    if (onMove)
        onMove(event);
    else
        QWidget::mouseMoveEvent(event);
}

void RasterView::mouseReleaseEvent(QMouseEvent* event)
{
    if (onRelease)
        onRelease(event);
    else
        QWidget::mouseReleaseEvent(event);
}

void RasterView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (onDoubleClick)
        onDoubleClick(event);
    else
        QWidget::mouseDoubleClickEvent(event);
}

} // namespace zentik
