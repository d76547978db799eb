/*
 * Samples the pixel under the pointer and packs it with red in the lowest byte, green above it and
 * blue above that. On X11 both the pointer position and the pixel come from the X server in device
 * pixels; otherwise Qt's cursor position and screen grab serve, in logical coordinates. Either
 * path gives nullopt when the pointer is on no screen or no image can be had. A failed X11 read is
 * not tried again through the grab.
 */
#include "zentik_/x11_screen_reader.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>

namespace zentik {

namespace {

// A monitor's area in device pixels. Qt keeps a screen's top-left in device
// pixels and divides only its size by the device pixel ratio.
QRect deviceGeometry(const QScreen* screen)
{
    const QRect g = screen->geometry();
    const qreal dpr = screen->devicePixelRatio();
    return QRect(g.topLeft(), QSize(static_cast<int>(std::lround(g.width() * dpr)),
                                    static_cast<int>(std::lround(g.height() * dpr))));
}

// Monitors of different sizes can leave areas of the root window that no monitor shows; a point
// there is refused.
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
    int shift = 0;
    // Ends because the mask is not zero here: 0x00FF00 gives a shift of 8 and a max of 255.
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    const unsigned long max = mask >> shift;
    const unsigned long v = (pixel & mask) >> shift;
    // Half of max is added to round to the nearest: 16 of 31 gives (4080 + 15) / 31 = 132, not
    // 131.
    return static_cast<unsigned>((v * 255u + max / 2) / max);
}

std::optional<TColor> readX11(Display* display)
{
    const int screenNumber = DefaultScreen(display);
    const Window root = RootWindow(display, screenNumber);

    // The pointer's position straight from the server is exact in device
    // pixels; a logical cursor position loses it on scaled monitors.
    Window rootReturn = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int winX = 0;
    int winY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, root, &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask))
        return std::nullopt; // on another X screen than ours
    if (!onSomeScreen(QPoint(rootX, rootY)))
        return std::nullopt;

    XImage* image = XGetImage(display, root, rootX, rootY, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    // The pixel is copied out before the image that holds it is destroyed.
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);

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
        if (!XQueryColor(display, DefaultColormap(display, screenNumber), &colour))
            return std::nullopt;
        // XColor channels have 16 bits; the high byte is kept, so 0xFFFF becomes 0xFF.
        r = colour.red >> 8;
        g = colour.green >> 8;
        b = colour.blue >> 8;
    }
    // For example, r 0x12, g 0x34 and b 0x56 give 0x563412.
    return static_cast<TColor>(r | (g << 8) | (b << 16));
}

std::optional<TColor> readByGrab()
{
    const QPoint pos = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(pos);
    if (!screen)
        return std::nullopt;
    // grabWindow counts from the screen's own corner, while the cursor position is global.
    const QPoint local = pos - screen->geometry().topLeft();
    const QImage image = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
    if (image.isNull())
        return std::nullopt;
    const QRgb p = image.pixel(0, 0);
    return static_cast<TColor>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

} // namespace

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
