// A window manager that frames each window slowly, in an order a real one may take:
// a new frame at 0,0, the window put into it and mapped there, a pause (a busy window
// manager's), and only then the frame moved to the place the window asked for and
// mapped. It sends no ConfigureNotify of its own when the place is as asked, as
// openbox does not. It closes windows for _NET_CLOSE_WINDOW with WM_DELETE_WINDOW.
//   zentik-framing-wm PAUSE_MS
// Prints "ready" once it manages the screen.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

namespace {

bool otherManager = false;

int noteOtherManager(Display*, XErrorEvent*)
{
    otherManager = true;
    return 0;
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

struct Framing {
    Display* dpy;
    Window root;
    std::chrono::milliseconds pause;
    std::map<Window, Window> frameOf; // client -> frame

    Atom atom(const char* name) const { return XInternAtom(dpy, name, False); }

    void manage(Window client)
    {
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy, client, &a))
            return;
        const Window frame = XCreateSimpleWindow(dpy, root, 0, 0, a.width, a.height, 0, 0, 0);
        XSelectInput(dpy, frame, SubstructureRedirectMask | SubstructureNotifyMask);
        XAddToSaveSet(dpy, client);
        // One pixel in, then to the frame's corner: the window gets a real ConfigureNotify
        // while its frame still stands at 0,0.
        XReparentWindow(dpy, client, frame, 1, 1);
        XMoveWindow(dpy, client, 0, 0);
        XMapWindow(dpy, client);
        XSync(dpy, False);
        frameOf[client] = frame;
        std::this_thread::sleep_for(pause);
        XMoveWindow(dpy, frame, a.x, a.y);
        XMapWindow(dpy, frame);
        XSync(dpy, False);
    }

    void configure(const XConfigureRequestEvent& r)
    {
        const auto it = frameOf.find(r.window);
        if (it == frameOf.end()) {
            XWindowChanges c{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
            XConfigureWindow(dpy, r.window, r.value_mask, &c);
            return;
        }
        XWindowAttributes f;
        if (!XGetWindowAttributes(dpy, it->second, &f))
            return;
        const int x = (r.value_mask & CWX) ? r.x : f.x;
        const int y = (r.value_mask & CWY) ? r.y : f.y;
        const int w = (r.value_mask & CWWidth) ? r.width : f.width;
        const int h = (r.value_mask & CWHeight) ? r.height : f.height;
        XMoveResizeWindow(dpy, it->second, x, y, w, h);
        XResizeWindow(dpy, r.window, w, h);
        // Where the window now stands, in root coordinates, as window managers tell it.
        XEvent e{};
        e.xconfigure.type = ConfigureNotify;
        e.xconfigure.event = r.window;
        e.xconfigure.window = r.window;
        e.xconfigure.x = x;
        e.xconfigure.y = y;
        e.xconfigure.width = w;
        e.xconfigure.height = h;
        XSendEvent(dpy, r.window, False, StructureNotifyMask, &e);
    }

    void close(Window client)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = client;
        e.xclient.message_type = atom("WM_PROTOCOLS");
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(atom("WM_DELETE_WINDOW"));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy, client, False, NoEventMask, &e);
    }

    void forget(Window client)
    {
        const auto it = frameOf.find(client);
        if (it == frameOf.end())
            return;
        // Back on the root where the frame stands, so the frame's end is not the window's.
        XWindowAttributes f;
        if (XGetWindowAttributes(dpy, it->second, &f))
            XReparentWindow(dpy, client, root, f.x, f.y);
        XRemoveFromSaveSet(dpy, client);
        XDestroyWindow(dpy, it->second);
        frameOf.erase(it);
    }
};

} // namespace

int main(int argc, char** argv)
{
    const long pauseMs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 300;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return 1;
    const Window root = DefaultRootWindow(dpy);
    XSetErrorHandler(noteOtherManager);
    XSelectInput(dpy, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(dpy, False);
    if (otherManager) {
        std::fprintf(stderr, "zentik-framing-wm: another window manager runs\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors); // windows vanish under it
    std::puts("ready");
    std::fflush(stdout);

    Framing wm{dpy, root, std::chrono::milliseconds(pauseMs), {}};
    const Atom closeWindow = wm.atom("_NET_CLOSE_WINDOW");
    for (;;) {
        XEvent e;
        XNextEvent(dpy, &e);
        switch (e.type) {
        case MapRequest:
            if (wm.frameOf.count(e.xmaprequest.window))
                XMapWindow(dpy, e.xmaprequest.window);
            else
                wm.manage(e.xmaprequest.window);
            break;
        case ConfigureRequest:
            wm.configure(e.xconfigurerequest);
            break;
        case ClientMessage:
            if (e.xclient.message_type == closeWindow)
                wm.close(e.xclient.window);
            break;
        case UnmapNotify:
            if (e.xunmap.event != root)
                wm.forget(e.xunmap.window);
            break;
        case DestroyNotify:
            wm.forget(e.xdestroywindow.window);
            break;
        default:
            break;
        }
        XFlush(dpy);
    }
}
