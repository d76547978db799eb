/*
 * Fetches a selection's text through the X protocol on a connection opened for that one call, so
 * the answer is awaited apart from the desktop's own event traffic. The owner is asked to write
 * UTF-8 into a property of a small unmapped window, and the loop waits for its notice and then
 * reads that property. The key-pressing helper waits first for the active window, then for
 * CLIPBOARD to have an owner, and hands over to the same reader.
 */
#include "clipboard.h"

#include "support/input.h"
#include "support/process.h"
#include "support/xconnection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <chrono>
#include <memory>

namespace zentik::e2e::about {

std::optional<std::string> selectionText(const std::string& display, const std::string& selection, Millis timeout)
{
    // Closing the connection on any return also destroys the requestor window and its property.
    std::unique_ptr<Display, int (*)(Display*)> dpy(XOpenDisplay(display.c_str()), XCloseDisplay);
    if (!dpy) return std::nullopt;
    const Atom selectionAtom = XInternAtom(dpy.get(), selection.c_str(), False);
    const Atom utf8 = XInternAtom(dpy.get(), "UTF8_STRING", False);
    const Atom target = XInternAtom(dpy.get(), "ZENTIK_E2E_SELECTION", False);
    if (XGetSelectionOwner(dpy.get(), selectionAtom) == None) return std::nullopt;

    // The owner answers with a SelectionNotify to this window, whatever its event mask.
    const Window requestor = XCreateSimpleWindow(dpy.get(), DefaultRootWindow(dpy.get()), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(dpy.get(), selectionAtom, utf8, target, requestor, CurrentTime);
    XFlush(dpy.get());

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Xlib's queue is emptied before sleeping: events already read from the socket would not
        // wake poll.
        while (XPending(dpy.get()) > 0) {
            XEvent e;
            XNextEvent(dpy.get(), &e);
            if (e.type != SelectionNotify || e.xselection.requestor != requestor) continue;
            if (e.xselection.property == None) return std::nullopt;  // refused
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            std::optional<std::string> text;
            // The length counts 4-byte units, so up to 4 MiB are read. Empty text gives an empty
            // string, not std::nullopt.
            if (XGetWindowProperty(dpy.get(), requestor, target, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                                   &items, &after, &data)
                    == Success
                && format == 8 && type == utf8)
                text = std::string(reinterpret_cast<const char*>(data), items);
            if (data) XFree(data);
            return text;
        }
        // Recomputed on each pass, so unrelated events cannot stretch the timeout.
        const auto left = std::chrono::duration_cast<Millis>(deadline - std::chrono::steady_clock::now());
        if (left <= Millis(0)) return std::nullopt;
        pollfd readable{ConnectionNumber(dpy.get()), POLLIN, 0};
        poll(&readable, 1, int(left.count()));
    }
}

std::optional<std::string> copiedAfterKeys(Desktop& desktop, WindowId w, std::initializer_list<const char*> keys)
{
    if (!waitUntil([&] { return desktop.x().activeWindow() == w; })) return std::nullopt;
    for (const char* key : keys)
        desktop.input().key(key);
    desktop.input().key("ctrl+c");
    if (!waitUntil([&] { return desktop.x().selectionOwner("CLIPBOARD").has_value(); })) return std::nullopt;
    return selectionText(desktop.display(), "CLIPBOARD");
}

}  // namespace zentik::e2e::about
