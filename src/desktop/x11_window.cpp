#include "desktop/x11_window.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QScreen>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <vector>
#include <thread>

namespace zentik::x11 {

namespace {

Display* display()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

bool isMapped(Display* dpy, Window w)
{
    XWindowAttributes attrs;
    return XGetWindowAttributes(dpy, w, &attrs) && attrs.map_state != IsUnmapped;
}

// Mapped, and every window round it too (a window manager's frame).
bool isViewable(Display* dpy, Window w)
{
    XWindowAttributes attrs;
    return XGetWindowAttributes(dpy, w, &attrs) && attrs.map_state == IsViewable;
}

// The X window Qt draws in now (QWidget::winId() can name one Qt has replaced), made
// first if need be. Not through QWidget::winId(): on a window with a parent (a dialog)
// that makes every child of the parent native, and a native child window takes the
// pointer events the parent's drags and menus go by.
Window nativeWindow(QWidget* window)
{
    if (!window->windowHandle()) {
        const bool siblingsStay = QCoreApplication::testAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, true);
        window->winId();
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, siblingsStay);
    }
    return static_cast<Window>(window->windowHandle() ? window->windowHandle()->winId() : window->winId());
}

// A window's property of 32-bit items (atoms, windows, numbers; Xlib hands them over as
// longs), up to `most` of them; nullopt when it is missing or of another type.
std::optional<std::vector<long>> longsProperty(Display* dpy, Window w, Atom name, Atom type, long most)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<std::vector<long>> items;
    if (XGetWindowProperty(dpy, w, name, 0, most, False, type, &actualType, &format, &count, &after, &data) == Success
        && actualType == type && format == 32) {
        const auto* longs = reinterpret_cast<const long*>(data);
        items.emplace(longs, longs + count);
    }
    if (data)
        XFree(data);
    return items;
}

// Whether the window manager announces the hint in _NET_SUPPORTED.
bool supported(Display* dpy, const char* hint)
{
    const auto atoms =
        longsProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_SUPPORTED", False), XA_ATOM, 1024);
    const long wanted = static_cast<long>(XInternAtom(dpy, hint, False));
    return atoms && std::find(atoms->begin(), atoms->end(), wanted) != atoms->end();
}

// Asks the window manager to add (or remove) up to two states of a mapped window.
void sendState(Display* dpy, Window w, bool add, Atom first, Atom second)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, "_NET_WM_STATE", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = add ? 1 : 0; // _NET_WM_STATE_ADD, _NET_WM_STATE_REMOVE
    ev.xclient.data.l[1] = static_cast<long>(first);
    ev.xclient.data.l[2] = static_cast<long>(second);
    ev.xclient.data.l[3] = 1; // normal application
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

} // namespace

bool available()
{
    return display() != nullptr;
}

namespace {

// Rewrites the states a withdrawn window carries for its next map: `gone` taken out,
// `added` put in, every other state kept as it is.
void rewriteStates(Display* dpy, Window w, std::initializer_list<Atom> gone, std::initializer_list<Atom> added = {})
{
    const Atom state = XInternAtom(dpy, "_NET_WM_STATE", False);
    std::vector<long> kept; // 32-bit items go to Xlib as longs
    for (const long held : longsProperty(dpy, w, state, XA_ATOM, 64).value_or(std::vector<long>{}))
        if (std::find(gone.begin(), gone.end(), static_cast<Atom>(held)) == gone.end())
            kept.push_back(held);
    for (const Atom a : added)
        kept.push_back(static_cast<long>(a));
    XChangeProperty(dpy, w, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(kept.data()),
                    static_cast<int>(kept.size()));
}

// Adds (true) or removes (false) the skip states: a property written for the window
// manager to read at the map, and a request for a window it already manages.
void setSkipTaskbarAndPager(QWidget* window, bool skip)
{
    Display* dpy = display();
    if (!dpy || !window)
        return;
    const Window w = nativeWindow(window);
    const Atom state = XInternAtom(dpy, "_NET_WM_STATE", False);
    const Atom skipTaskbar = XInternAtom(dpy, "_NET_WM_STATE_SKIP_TASKBAR", False);
    const Atom skipPager = XInternAtom(dpy, "_NET_WM_STATE_SKIP_PAGER", False);

    if (!isMapped(dpy, w)) {
        // Qt merges its own states into whatever this property already holds when it maps.
        if (skip) {
            Atom atoms[2] = {skipTaskbar, skipPager};
            XChangeProperty(dpy, w, state, XA_ATOM, 32, PropModeAppend, reinterpret_cast<unsigned char*>(atoms), 2);
        } else {
            rewriteStates(dpy, w, {skipTaskbar, skipPager});
        }
    }
    sendState(dpy, w, skip, skipTaskbar, skipPager);
    XFlush(dpy);
}

} // namespace

QString windowManagerName()
{
    Display* dpy = display();
    if (!dpy)
        return {};
    auto windowProperty = [dpy](Window w, const char* name) -> std::optional<Window> {
        const auto items = longsProperty(dpy, w, XInternAtom(dpy, name, False), XA_WINDOW, 1);
        if (!items || items->size() != 1)
            return std::nullopt;
        return static_cast<Window>(items->front());
    };
    const std::optional<Window> check = windowProperty(DefaultRootWindow(dpy), "_NET_SUPPORTING_WM_CHECK");
    if (!check || windowProperty(*check, "_NET_SUPPORTING_WM_CHECK") != check)
        return {}; // a check window left behind by a window manager that has gone
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QString name;
    if (XGetWindowProperty(dpy, *check, XInternAtom(dpy, "_NET_WM_NAME", False), 0, 64, False, utf8, &type, &format,
                           &count, &after, &data)
            == Success
        && type == utf8 && format == 8)
        name = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
    if (data)
        XFree(data);
    return name;
}

bool withdrawn(QWidget* window)
{
    Display* dpy = display();
    if (!dpy || !window)
        return true;
    return !isMapped(dpy, nativeWindow(window)) && wmState(window) == WmState::Unmanaged;
}

namespace {

constexpr int PollMs = 10;
constexpr int WithdrawTries = 50;

// Calls `then` once `done` holds, or after `triesLeft` polls without; not at all once the
// window is gone.
void pollUntil(QPointer<QWidget> window, std::function<bool()> done, std::function<void()> then, int triesLeft)
{
    if (!window)
        return;
    if (triesLeft > 0 && !done()) {
        QTimer::singleShot(PollMs, window, [window, done = std::move(done), then = std::move(then), triesLeft]() mutable {
            pollUntil(window, std::move(done), std::move(then), triesLeft - 1);
        });
        return;
    }
    then();
}

} // namespace

void whenWithdrawn(QWidget* window, std::function<void()> then)
{
    QTimer::singleShot(0, window, [window = QPointer<QWidget>(window), then = std::move(then)]() mutable {
        pollUntil(window, [window] { return withdrawn(window); }, std::move(then), WithdrawTries);
    });
}

void skipTaskbarAndPager(QWidget* window)
{
    setSkipTaskbarAndPager(window, true);
}

void listOnTaskbarAndPager(QWidget* window)
{
    setSkipTaskbarAndPager(window, false);
}

void forgetMinimised(QWidget* window)
{
    Display* dpy = display();
    if (!dpy || !window)
        return;
    const Window w = nativeWindow(window);
    if (isMapped(dpy, w))
        return;
    rewriteStates(dpy, w, {XInternAtom(dpy, "_NET_WM_STATE_HIDDEN", False)});
    // The toolkit asked for an iconic start when it minimised the window, and does not
    // take that back when the window manager restores it.
    if (XWMHints* hints = XGetWMHints(dpy, w)) {
        hints->flags |= StateHint;
        hints->initial_state = NormalState;
        XSetWMHints(dpy, w, hints);
        XFree(hints);
    }
    XFlush(dpy);
}

WmState wmState(QWidget* window)
{
    Display* dpy = display();
    if (!dpy || !window)
        return WmState::Unmanaged;
    const Atom wmStateAtom = XInternAtom(dpy, "WM_STATE", False);
    const auto items = longsProperty(dpy, nativeWindow(window), wmStateAtom, wmStateAtom, 2);
    if (!items || items->empty())
        return WmState::Unmanaged;
    const long value = items->front();
    return value == IconicState ? WmState::Minimised : value == NormalState ? WmState::Shown : WmState::Unmanaged;
}

void iconify(QWidget* window)
{
    Display* dpy = display();
    if (!dpy || !window)
        return;
    XIconifyWindow(dpy, nativeWindow(window), DefaultScreen(dpy));
    XFlush(dpy);
}

void setAbove(QWidget* window, bool above)
{
    Display* dpy = display();
    if (!dpy || !window)
        return;
    const Window w = nativeWindow(window);
    const Atom aboveAtom = XInternAtom(dpy, "_NET_WM_STATE_ABOVE", False);
    // Every other state stays as it is; Qt merges its own into this list when it maps.
    if (!isMapped(dpy, w)) {
        if (above)
            rewriteStates(dpy, w, {aboveAtom}, {aboveAtom});
        else
            rewriteStates(dpy, w, {aboveAtom});
    }
    sendState(dpy, w, above, aboveAtom, None);
    XFlush(dpy);
}

std::optional<QMargins> requestFrameExtents(QWidget* window, int timeoutMs)
{
    Display* dpy = display();
    if (!dpy || !window)
        return std::nullopt;
    const Window w = nativeWindow(window);
    const Atom extents = XInternAtom(dpy, "_NET_FRAME_EXTENTS", False);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, "_NET_REQUEST_FRAME_EXTENTS", False);
    ev.xclient.format = 32;
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(dpy);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (const auto v = longsProperty(dpy, w, extents, XA_CARDINAL, 4); v && v->size() == 4)
            return QMargins{static_cast<int>((*v)[0]), static_cast<int>((*v)[2]), static_cast<int>((*v)[1]),
                            static_cast<int>((*v)[3])}; // the property: left, right, top, bottom
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        // The window manager answers within a few milliseconds when it supports the request.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::optional<ServerPlace> readPlace(QWidget* window)
{
    Display* dpy = display();
    if (!dpy || !window)
        return std::nullopt;
    const Window w = nativeWindow(window);
    const bool viewableBefore = isViewable(dpy, w);
    int x = 0, y = 0;
    Window child = None;
    if (!XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &x, &y, &child))
        return std::nullopt;
    const bool viewable = viewableBefore && isViewable(dpy, w);
    // Qt keeps each screen's origin in device pixels and divides only distances from it.
    const QScreen* screen = window->screen();
    if (!screen)
        return ServerPlace{QPoint(x, y), viewable};
    const QPoint origin = screen->geometry().topLeft();
    const qreal ratio = window->devicePixelRatio();
    return ServerPlace{origin + QPoint(qRound((x - origin.x()) / ratio), qRound((y - origin.y()) / ratio)), viewable};
}

std::optional<QPoint> placeOnScreen(QWidget* window)
{
    const std::optional<ServerPlace> read = readPlace(window);
    if (!read || !read->viewable)
        return std::nullopt;
    return read->place;
}

void moveOnServer(QWidget* window, QPoint place)
{
    Display* dpy = display();
    if (!dpy || !window)
        return;
    // As placeOnScreen, the other way: device pixels from the screen's origin.
    QPoint device = place;
    if (const QScreen* screen = window->screen()) {
        const QPoint origin = screen->geometry().topLeft();
        const qreal ratio = window->devicePixelRatio();
        device = origin + QPoint(qRound((place.x() - origin.x()) * ratio), qRound((place.y() - origin.y()) * ratio));
    }
    XMoveWindow(dpy, nativeWindow(window), device.x(), device.y());
    XFlush(dpy);
}

bool startMove(QWidget* window, QPoint rootPoint)
{
    Display* dpy = display();
    if (!dpy || !window || !supported(dpy, "_NET_WM_MOVERESIZE"))
        return false;
    const Window w = nativeWindow(window);
    // The pointer grab the press began goes to the window manager.
    XUngrabPointer(dpy, CurrentTime);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, "_NET_WM_MOVERESIZE", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = rootPoint.x();
    ev.xclient.data.l[1] = rootPoint.y();
    ev.xclient.data.l[2] = 8; // _NET_WM_MOVERESIZE_MOVE
    ev.xclient.data.l[3] = Button1;
    ev.xclient.data.l[4] = 1; // normal application
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(dpy);
    return true;
}

} // namespace zentik::x11
