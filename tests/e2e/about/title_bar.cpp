/*
 * Finds the button by geometry alone: it climbs from the client to the window just below the root,
 * then searches that frame's tree for small windows above the client. Places are compared in root
 * coordinates, since each window's own position is relative to its parent.
 */
#include "title_bar.h"

#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <vector>

namespace zentik::e2e::about {
namespace {

// A failed query gives an empty list and a `parent` of 0, which ends the climb in closeButton.
std::vector<Window> childrenOf(Display* dpy, Window w, Window* parent = nullptr)
{
    Window root = 0, up = 0, *kids = nullptr;
    unsigned count = 0;
    std::vector<Window> out;
    if (XQueryTree(dpy, w, &root, &up, &kids, &count)) out.assign(kids, kids + count);
    if (kids) XFree(kids);
    if (parent) *parent = up;
    return out;
}

std::optional<Rect> placeOf(Display* dpy, Window w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable) return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(dpy, w, a.root, 0, 0, &x, &y, &child);
    return Rect{x, y, a.width, a.height};
}

}  // namespace

std::optional<Rect> closeButton(const std::string& display, WindowId client)
{
    std::unique_ptr<Display, int (*)(Display*)> dpy(XOpenDisplay(display.c_str()), XCloseDisplay);
    if (!dpy) return std::nullopt;
    const Window root = DefaultRootWindow(dpy.get());

    // The frame is the client's ancestor just below the root.
    Window frame = client, parent = 0;
    for (;;) {
        childrenOf(dpy.get(), frame, &parent);
        if (parent == root || parent == 0) break;
        frame = parent;
    }
    const auto framePlace = placeOf(dpy.get(), frame);
    const auto clientPlace = placeOf(dpy.get(), client);
    if (frame == client || !framePlace || !clientPlace) return std::nullopt;

    // Buttons: small viewable windows of the frame lying in the band above the client.
    std::optional<Rect> rightmost;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(Window)> visit = [&](Window w) {
        for (Window kid : childrenOf(dpy.get(), w)) {
            if (kid == client) continue;
            const auto r = placeOf(dpy.get(), kid);
            if (!r) continue;
            // With the frame at y 80 and the client at y 100, a 16 x 16 window at y 82 passes; a
            // bar 500 wide does not.
            if (r->width >= 8 && r->width <= 24 && r->height >= 8 && r->height <= 24 && r->y >= framePlace->y
                && r->bottom() <= clientPlace->y && (!rightmost || r->x > rightmost->x))
                rightmost = r;
            // Windows of the wrong size are searched too, as a button may be a child of the bar.
            visit(kid);
        }
    };
    visit(frame);
    return rightmost;
}

}  // namespace zentik::e2e::about
