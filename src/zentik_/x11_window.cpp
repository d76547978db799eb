#include "zentik_/x11_window.h"

#include <QGuiApplication>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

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

} // namespace

bool available()
{
    return display() != nullptr;
}

namespace {

// Adds (true) or removes (false) the skip states: a property written for the window
// manager to read at the map, and a request for a window it already manages.
void setSkipTaskbarAndPager(QWidget* window, bool skip)
{
    Display* dpy = display();
    if (!dpy || !window)
        return;
    const Window w = static_cast<Window>(window->winId());
    const Atom state = XInternAtom(dpy, "_NET_WM_STATE", False);
    const Atom skipTaskbar = XInternAtom(dpy, "_NET_WM_STATE_SKIP_TASKBAR", False);
    const Atom skipPager = XInternAtom(dpy, "_NET_WM_STATE_SKIP_PAGER", False);

    if (skip && !isMapped(dpy, w)) {
        // Qt merges its own states into whatever this property already holds when it maps.
        Atom atoms[2] = {skipTaskbar, skipPager};
        XChangeProperty(dpy, w, state, XA_ATOM, 32, PropModeAppend,
                        reinterpret_cast<unsigned char*>(atoms), 2);
    }
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = state;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = skip ? 1 : 0; // _NET_WM_STATE_ADD or _REMOVE
    ev.xclient.data.l[1] = static_cast<long>(skipTaskbar);
    ev.xclient.data.l[2] = static_cast<long>(skipPager);
    ev.xclient.data.l[3] = 1; // normal application
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(dpy);
}

} // namespace

void skipTaskbarAndPager(QWidget* window)
{
    setSkipTaskbarAndPager(window, true);
}

void listOnTaskbarAndPager(QWidget* window)
{
    setSkipTaskbarAndPager(window, false);
}

} // namespace zentik::x11
