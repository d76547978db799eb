#include "picker/magnifier.h"

#include "colour/copy_formats.h"
#include "picker/magnifier_placement.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace zentik {

namespace {

constexpr int kPicture = kMagnifierSpan * kMagnifierZoom;
constexpr int kBorder = 1;
constexpr int kTextHeight = 18;

QColor toQColor(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// A monitor's area in device pixels (Qt divides only its size by the scale).
QRect deviceGeometry(const QScreen* screen)
{
    const QRect g = screen->geometry();
    const qreal dpr = screen->devicePixelRatio();
    return QRect(g.topLeft(), QSize(int(std::lround(g.width() * dpr)), int(std::lround(g.height() * dpr))));
}

} // namespace

Magnifier::Magnifier(SquareSource source)
    // A tool-tip window: above everything, never framed or focused by the window
    // manager, and moved at once without a round trip through it.
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput),
      source_(std::move(source))
{
    setWindowTitle(tr("拡大鏡"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kPicture + 2 * kBorder, kPicture + 2 * kBorder + kTextHeight);
    // Its own timer, precise so frames do not bunch up; the picker's 100 ms
    // sample runs on its own and each frame is one small image read.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kFrameMs);
    connect(&timer_, &QTimer::timeout, this, &Magnifier::followPointer);
}

void Magnifier::setActive(bool active)
{
    if (active == this->active())
        return;
    if (active) {
        followPointer(); // in place before it first shows
        show();
        timer_.start();
    } else {
        timer_.stop();
        hide();
        square_.reset();
    }
}

void Magnifier::followPointer()
{
    std::optional<ScreenSquare> square = source_(kMagnifierSpan);
    if (!square)
        return;
    const bool changed = !square_ || square_->pixels != square->pixels;
    const bool moved = !square_ || !(square_->pointer == square->pointer);
    square_ = std::move(square);
    if (moved)
        moveBeside(square_->pointer);
    if (changed)
        update();
}

void Magnifier::moveBeside(Point pointer)
{
    // Placement works in the device pixels the picker reads; the window is then
    // moved in Qt's coordinates of the monitor under the pointer.
    const QPoint device(pointer.x, pointer.y);
    const QScreen* screen = nullptr;
    for (const QScreen* s : QGuiApplication::screens()) {
        if (deviceGeometry(s).contains(device))
            screen = s;
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const qreal dpr = screen->devicePixelRatio();
    const QRect area = deviceGeometry(screen);
    const int w = int(std::lround(width() * dpr));
    const int h = int(std::lround(height() * dpr));
    const Point at = magnifierPosition(pointer, w, h, Rect{area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    const QPoint topLeft = area.topLeft();
    move(topLeft.x() + int(std::floor((at.x - topLeft.x()) / dpr)), topLeft.y() + int(std::floor((at.y - topLeft.y()) / dpr)));
}

void Magnifier::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!square_)
        return;
    const int span = square_->span;
    for (int y = 0; y < span; ++y) {
        for (int x = 0; x < span; ++x) {
            p.fillRect(kBorder + x * kMagnifierZoom, kBorder + y * kMagnifierZoom, kMagnifierZoom, kMagnifierZoom,
                       toQColor(square_->pixels[static_cast<std::size_t>(y * span + x)]));
        }
    }
    // The centre pixel framed in black and white, so the frame shows on any colour.
    const int c = kBorder + (span / 2) * kMagnifierZoom;
    p.setPen(Qt::black);
    p.drawRect(c - 1, c - 1, kMagnifierZoom + 1, kMagnifierZoom + 1);
    p.setPen(Qt::white);
    p.drawRect(c - 2, c - 2, kMagnifierZoom + 3, kMagnifierZoom + 3);

    ColorSlot centre;
    const TColor v = square_->centre();
    centre.set(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(0, kBorder + kPicture, width(), kTextHeight), Qt::AlignCenter,
               QString::fromStdString(copyText(centre, CopyFormat::Hex)));
}

} // namespace zentik
