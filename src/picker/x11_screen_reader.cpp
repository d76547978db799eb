/*
 * Reads the pixel under the pointer, or a square around it, from the screen. Both public entry
 * points choose the way in the same manner: when Qt runs on an X11 display they read the root
 * window through Xlib in device pixels, otherwise they let Qt grab the screen. A failed X11 read
 * is returned as nothing and does not go on to the grab. Without a QGuiApplication neither way is
 * tried.
 */
#include "picker/x11_screen_reader.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>

namespace zentik {

namespace {

// A monitor's area in device pixels. Qt keeps a screen's top-left in device
// pixels and divides only its size by the device pixel ratio.
QRect deviceGeometry(const QScreen* screen)
{
    const QRect g = screen->geometry();
    const qreal dpr = screen->devicePixelRatio();
    // A screen of 1280x720 with a ratio of 1.5 gives 1920x1080.
    return QRect(g.topLeft(), QSize(static_cast<int>(std::lround(g.width() * dpr)),
                                    static_cast<int>(std::lround(g.height() * dpr))));
}

bool onSomeScreen(const QPoint& devicePoint)
{
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (deviceGeometry(screen).contains(devicePoint))
            return true;
    }
    return false;
}

// One channel of a TrueColor/DirectColor pixel scaled to 0..255.
unsigned channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    // The loop ends because the mask is known to have a bit set; with a zero mask it would run on
    // past the width of the type.
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    const unsigned long max = mask >> shift;
    const unsigned long v = (pixel & mask) >> shift;
    // Adding max / 2 rounds to the nearest value. For a 5-bit channel, 16 of 31 gives (4080 + 15)
    // / 31 = 132 and 31 gives 255; an 8-bit channel comes out unchanged.
    return static_cast<unsigned>((v * 255u + max / 2) / max);
}

// TrueColor and DirectColor pixels are split by the visual's masks without asking the server; for
// other visuals the pixel is an index that the server looks up in the default colormap. *ok is
// written only on failure, so the caller has to set it to true first.
TColor toColor(Display* display, int screenNumber, unsigned long pixel, bool* ok)
{
    Visual* visual = DefaultVisual(display, screenNumber);
    unsigned r = 0;
    unsigned g = 0;
    unsigned b = 0;
    if (visual->c_class == TrueColor || visual->c_class == DirectColor) {
        r = channel(pixel, visual->red_mask);
        g = channel(pixel, visual->green_mask);
        b = channel(pixel, visual->blue_mask);
    } else {
        XColor colour{};
        colour.pixel = pixel;
        if (!XQueryColor(display, DefaultColormap(display, screenNumber), &colour)) {
            *ok = false;
            return 0;
        }
        // XColor channels have 16 bits; the high byte is the 0..255 value.
        r = colour.red >> 8;
        g = colour.green >> 8;
        b = colour.blue >> 8;
    }
    return static_cast<TColor>(r | (g << 8) | (b << 16));
}

// The pointer's position straight from the server, exact in device pixels (a logical
// cursor position loses it on scaled monitors); nothing when it is on another X screen.
std::optional<QPoint> pointerOnRoot(Display* display, Window root)
{
    Window rootReturn = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int winX = 0;
    int winY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, root, &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask))
        return std::nullopt;
    return QPoint(rootX, rootY);
}

std::optional<ScreenSquare> readSquareX11(Display* display, int span)
{
    const int screenNumber = DefaultScreen(display);
    const Window root = RootWindow(display, screenNumber);
    const std::optional<QPoint> pointer = pointerOnRoot(display, root);
    if (!pointer)
        return std::nullopt;
    const int rootX = pointer->x();
    const int rootY = pointer->y();

    ScreenSquare square;
    square.pointer = Point{rootX, rootY};
    square.span = span;
    square.pixels.assign(static_cast<std::size_t>(span * span), 0);

    // XGetImage refuses a rectangle reaching past the root window: read the part
    // inside it and leave the rest black.
    const int half = span / 2;
    // With the pointer at x = 3 and a span of 15, wanted starts at -4 and inside at 0 with a width
    // of 11, so the first four columns of each row stay black.
    const QRect wanted(rootX - half, rootY - half, span, span);
    const QRect inside = wanted.intersected(
        QRect(0, 0, DisplayWidth(display, screenNumber), DisplayHeight(display, screenNumber)));
    if (inside.isEmpty())
        return square;
    XImage* image = XGetImage(display, root, inside.x(), inside.y(), static_cast<unsigned>(inside.width()),
                              static_cast<unsigned>(inside.height()), AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    // Gathered once, as every pixel of the square is tested against the list. The root window can
    // cover areas that no monitor shows, for example beside a smaller monitor; those pixels stay
    // black.
    std::vector<QRect> monitors;
    for (const QScreen* screen : QGuiApplication::screens())
        monitors.push_back(deviceGeometry(screen));
    const auto shown = [&](const QPoint& p) {
        return std::any_of(monitors.begin(), monitors.end(), [&](const QRect& r) { return r.contains(p); });
    };
    bool ok = true;
    for (int y = 0; y < inside.height() && ok; ++y) {
        for (int x = 0; x < inside.width() && ok; ++x) {
            const QPoint at = inside.topLeft() + QPoint(x, y);
            if (!shown(at))
                continue;
            // The image counts from inside's corner but the square from wanted's, so the index is
            // shifted: in the example above, image column 0 goes to square column 4.
            const int sx = at.x() - wanted.x();
            const int sy = at.y() - wanted.y();
            square.pixels[static_cast<std::size_t>(sy * span + sx)] =
                toColor(display, screenNumber, XGetPixel(image, x, y), &ok);
        }
    }
    // Freed before ok is tested, so a failed colour lookup does not leak the image.
    XDestroyImage(image);
    if (!ok)
        return std::nullopt;
    return square;
}

std::optional<TColor> readX11(Display* display)
{
    const int screenNumber = DefaultScreen(display);
    const Window root = RootWindow(display, screenNumber);
    const std::optional<QPoint> pointer = pointerOnRoot(display, root);
    // A pointer over a part of the root that no monitor shows yields nothing here, whereas
    // readSquareX11 still returns a square with black there.
    if (!pointer || !onSomeScreen(*pointer))
        return std::nullopt;

    XImage* image = XGetImage(display, root, pointer->x(), pointer->y(), 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    bool ok = true;
    const TColor colour = toColor(display, screenNumber, pixel, &ok);
    if (!ok)
        return std::nullopt;
    return colour;
}

std::optional<TColor> readByGrab()
{
    const QPoint pos = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(pos);
    if (!screen)
        return std::nullopt;
    // QCursor::pos() counts from the desktop's origin, while grabWindow with window 0 counts from
    // the screen's own corner.
    const QPoint local = pos - screen->geometry().topLeft();
    const QImage image = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
    if (image.isNull())
        return std::nullopt;
    const QRgb p = image.pixel(0, 0);
    // QRgb is 0xAARRGGBB, so red and blue change places and alpha is dropped: 0xFF102030 becomes
    // 0x00302010.
    return static_cast<TColor>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

std::optional<ScreenSquare> readSquareByGrab(int span)
{
    const QPoint pos = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(pos);
    if (!screen)
        return std::nullopt;
    const int half = span / 2;
    const QPoint local = pos - screen->geometry().topLeft();
    const QImage image = screen->grabWindow(0, local.x() - half, local.y() - half, span, span).toImage();
    if (image.isNull())
        return std::nullopt;
    ScreenSquare square;
    // This position is in Qt's coordinates, not read from the X server as in readSquareX11.
    square.pointer = Point{pos.x(), pos.y()};
    square.span = span;
    square.pixels.assign(static_cast<std::size_t>(span * span), 0);
    // The grabbed image need not have the size asked for; the bounds keep the reads inside it, and
    // whatever it does not cover stays black.
    for (int y = 0; y < std::min(span, image.height()); ++y) {
        for (int x = 0; x < std::min(span, image.width()); ++x) {
            const QRgb p = image.pixel(x, y);
            square.pixels[static_cast<std::size_t>(y * span + x)] =
                static_cast<TColor>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
        }
    }
    return square;
}

} // namespace

std::optional<ScreenSquare> readSquareAroundCursor(int span)
{
    // nativeInterface gives null when Qt runs on another platform than X11, and qGuiApp is null
    // before the application object exists; both cases skip the Xlib path.
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (Display* display = x11->display())
            return readSquareX11(display, span);
    }
    if (!qGuiApp)
        return std::nullopt;
    return readSquareByGrab(span);
}

std::optional<TColor> X11ScreenPixelReader::pixelUnderCursor()
{
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (Display* display = x11->display())
            return readX11(display);
    }
    if (!qGuiApp)
        return std::nullopt;
    return readByGrab();
}

} // namespace zentik
