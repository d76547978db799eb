// zentik-xtool: the few X queries the desktop scripts cannot make with the
// stock X utilities. Plain Xlib, so the scripts can build it with one compiler
// call when no build tree is at hand.
//
//   zentik-xtool tray-owner [SCREEN]
//       Prints the window that owns _NET_SYSTEM_TRAY_S<SCREEN> (default 0);
//       exits 1 while nobody owns it.
//   zentik-xtool selection-owner SELECTION
//       Prints the owner of any X selection (_NET_WM_CM_S0 while a compositor
//       runs, _XSETTINGS_S0 while a settings daemon does); exits 1 while none.
//   zentik-xtool wm-manages
//       Maps a small window of its own and waits up to one second for the
//       window manager to take it in (WM_STATE set); exits 1 if it does not.
//       A window manager that has claimed the screen may still be starting and
//       can miss a map request sent in that moment, so this is the question
//       "ready for clients?" rather than "is a window manager there?".
//   zentik-xtool pixel X Y
//       Prints the colour shown at root position X,Y as RRGGBB.
//   zentik-xtool wait-paint NAME X Y W H RRGGBB:MIN [RRGGBB:MIN ...] TIMEOUT_S
//       Polls until a viewable window named exactly NAME, large enough to
//       hold the rectangle X,Y,W,H (relative to its top-left corner), shows
//       in that rectangle at least MIN pixels of each listed colour. Prints the wall-clock time of that
//       moment as seconds.microseconds (comparable with bash's
//       EPOCHREALTIME) followed by the window id; exits 1 on timeout.
//   zentik-xtool with-x-display FROM FILE CMD [ARGS...]
//       Needs no display. Takes the first free X display number from FROM on
//       (its lock file /tmp/.XN-lock made exclusively, its sockets
//       /tmp/.X11-unix/XN and the abstract twin bound and listening), writes
//       ":N" to FILE, and becomes CMD ARGS --xwayland-fd F1 --xwayland-fd F2
//       --xwayland-display :N. KWin starts its Xwayland only when the first X
//       client connects (KWin 6): with the display made here, it is known, and
//       taken, before that. Exits 1 when no number is free or CMD cannot run.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }  // windows come and go while we walk the tree

int usage()
{
    std::fprintf(stderr,
                 "usage: zentik-xtool tray-owner [SCREEN]\n"
                 "       zentik-xtool selection-owner SELECTION\n"
                 "       zentik-xtool wm-manages\n"
                 "       zentik-xtool pixel X Y\n"
                 "       zentik-xtool wait-paint NAME X Y W H RRGGBB:MIN [RRGGBB:MIN ...] TIMEOUT_S\n"
                 "       zentik-xtool with-x-display FROM FILE CMD [ARGS...]\n");
    return 2;
}

bool parseInt(const char* text, long& out)
{
    char* end = nullptr;
    errno = 0;
    out = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0';
}

// Shift of the lowest set bit and width of a visual's colour mask.
void maskShift(unsigned long mask, int& shift, int& bits)
{
    shift = 0;
    bits = 0;
    if (mask == 0) return;
    while (!(mask & 1UL)) { mask >>= 1; ++shift; }
    while (mask & 1UL) { mask >>= 1; ++bits; }
}

unsigned channel(unsigned long pixel, unsigned long mask)
{
    int shift, bits;
    maskShift(mask, shift, bits);
    if (bits == 0) return 0;
    const unsigned long v = (pixel & mask) >> shift;
    return bits >= 8 ? static_cast<unsigned>(v >> (bits - 8))
                     : static_cast<unsigned>(v * 255 / ((1UL << bits) - 1));
}

unsigned rgbOf(XImage* img, int x, int y)
{
    const unsigned long p = XGetPixel(img, x, y);
    return channel(p, img->red_mask) << 16 | channel(p, img->green_mask) << 8 | channel(p, img->blue_mask);
}

std::optional<std::string> windowName(Display* dpy, Window w)
{
    static const Atom netWmName = XInternAtom(dpy, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, w, netWmName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success
        && data) {
        std::string name(reinterpret_cast<char*>(data), count);
        XFree(data);
        if (type == utf8) return name;
    }
    char* legacy = nullptr;
    if (XFetchName(dpy, w, &legacy) && legacy) {
        std::string name(legacy);
        XFree(legacy);
        return name;
    }
    return std::nullopt;
}

// Depth-first search for viewable windows with that exact name, topmost
// first. Window managers reparent clients into frames, so a client is not a
// root child; and a tray icon may carry its program's name too.
void findNamed(Display* dpy, Window parent, const std::string& name, std::vector<Window>& out)
{
    Window root, up, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, parent, &root, &up, &kids, &n)) return;
    std::vector<Window> children(kids, kids + n);
    if (kids) XFree(kids);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy, *it, &a) || a.map_state != IsViewable) continue;
        if (auto nm = windowName(dpy, *it); nm && *nm == name) out.push_back(*it);
        findNamed(dpy, *it, name, out);
    }
}

// The first viewable window of that name that holds the whole rectangle.
std::optional<Window> findNamedHolding(Display* dpy, const std::string& name, long x, long y, long w, long h)
{
    std::vector<Window> found;
    findNamed(dpy, DefaultRootWindow(dpy), name, found);
    for (Window win : found) {
        XWindowAttributes a;
        if (XGetWindowAttributes(dpy, win, &a) && x + w <= a.width && y + h <= a.height) return win;
    }
    return std::nullopt;
}

int trayOwner(Display* dpy, int argc, char** argv)
{
    long screen = DefaultScreen(dpy);
    if (argc > 2 && !parseInt(argv[2], screen)) return usage();
    const std::string sel = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    const Window owner = XGetSelectionOwner(dpy, XInternAtom(dpy, sel.c_str(), False));
    if (owner == None) return 1;
    std::printf("0x%lx\n", owner);
    return 0;
}

// Any selection, e.g. _NET_WM_CM_S0 (a compositor runs) or _XSETTINGS_S0.
int selectionOwner(Display* dpy, int argc, char** argv)
{
    if (argc != 3) return usage();
    const Window owner = XGetSelectionOwner(dpy, XInternAtom(dpy, argv[2], False));
    if (owner == None) return 1;
    std::printf("0x%lx\n", owner);
    return 0;
}

int wmManages(Display* dpy, int argc, char**)
{
    if (argc != 2) return usage();
    XSetWindowAttributes attrs{};
    attrs.event_mask = PropertyChangeMask;
    const Window w = XCreateWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWEventMask, &attrs);
    XStoreName(dpy, w, "zentik-xtool wm-manages");
    const Atom wmState = XInternAtom(dpy, "WM_STATE", False);
    XMapWindow(dpy, w);
    XFlush(dpy);
    bool managed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!managed && std::chrono::steady_clock::now() < deadline) {
        XEvent e;
        while (!managed && XCheckWindowEvent(dpy, w, PropertyChangeMask, &e))
            managed = e.xproperty.atom == wmState && e.xproperty.state == PropertyNewValue;
        if (!managed) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XDestroyWindow(dpy, w);
    XSync(dpy, False);
    return managed ? 0 : 1;
}

int pixel(Display* dpy, int argc, char** argv)
{
    long x, y;
    if (argc != 4 || !parseInt(argv[2], x) || !parseInt(argv[3], y)) return usage();
    XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), int(x), int(y), 1, 1, AllPlanes, ZPixmap);
    if (!img) {
        std::fprintf(stderr, "zentik-xtool: %ld,%ld is not on the screen\n", x, y);
        return 1;
    }
    std::printf("%06X\n", rgbOf(img, 0, 0));
    XDestroyImage(img);
    return 0;
}

struct Want {
    unsigned rgb;
    long min;
};

int waitPaint(Display* dpy, int argc, char** argv)
{
    if (argc < 9) return usage();
    const std::string name = argv[2];
    long rx, ry, rw, rh, timeout;
    if (!parseInt(argv[3], rx) || !parseInt(argv[4], ry) || !parseInt(argv[5], rw) || !parseInt(argv[6], rh)
        || rw <= 0 || rh <= 0 || !parseInt(argv[argc - 1], timeout))
        return usage();
    std::vector<Want> wants;
    for (int i = 7; i < argc - 1; ++i) {
        unsigned rgb;
        long min;
        char tail;
        if (std::sscanf(argv[i], "%6x:%ld%c", &rgb, &min, &tail) != 2) return usage();
        wants.push_back({rgb, min});
    }
    const Window rootWin = DefaultRootWindow(dpy);
    const int sw = DisplayWidth(dpy, DefaultScreen(dpy)), sh = DisplayHeight(dpy, DefaultScreen(dpy));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout);
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto w = findNamedHolding(dpy, name, rx, ry, rw, rh)) {
            int ox, oy;
            Window child;
            if (XTranslateCoordinates(dpy, *w, rootWin, int(rx), int(ry), &ox, &oy, &child)) {
                // Only the part on the screen can be read.
                const int x0 = std::max(ox, 0), y0 = std::max(oy, 0);
                const int x1 = std::min<int>(ox + int(rw), sw), y1 = std::min<int>(oy + int(rh), sh);
                if (x1 > x0 && y1 > y0) {
                    if (XImage* img = XGetImage(dpy, rootWin, x0, y0, x1 - x0, y1 - y0, AllPlanes, ZPixmap)) {
                        std::vector<long> seen(wants.size(), 0);
                        for (int y = 0; y < y1 - y0; ++y)
                            for (int x = 0; x < x1 - x0; ++x) {
                                const unsigned c = rgbOf(img, x, y);
                                for (size_t i = 0; i < wants.size(); ++i)
                                    if (c == wants[i].rgb) ++seen[i];
                            }
                        XDestroyImage(img);
                        bool all = true;
                        for (size_t i = 0; i < wants.size(); ++i) all = all && seen[i] >= wants[i].min;
                        if (all) {
                            timespec now;
                            clock_gettime(CLOCK_REALTIME, &now);
                            std::printf("%lld.%06ld 0x%lx\n", static_cast<long long>(now.tv_sec), now.tv_nsec / 1000, *w);
                            return 0;
                        }
                    }
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::fprintf(stderr, "zentik-xtool: no window \"%s\" showed the colours within %ld s\n", name.c_str(), timeout);
    return 1;
}

// A listening socket at PATH; abstract (Linux's leading NUL) when asked.
int listeningSocket(const std::string& path, bool abstract)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);  // no CLOEXEC: the compositor inherits it
    if (fd < 0) return -1;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    std::memcpy(addr.sun_path + offset, path.c_str(), path.size());
    const socklen_t len = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd, 16) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int withXDisplay(int argc, char** argv)
{
    long from;
    if (argc < 5 || !parseInt(argv[2], from) || from < 0) return usage();
    for (long n = from; n < from + 500; ++n) {
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
        const int lockFd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        if (lockFd < 0) continue;  // taken, or being taken
        // What X servers write there: our pid, which the compositor's is once we become it.
        char pid[16];
        std::snprintf(pid, sizeof pid, "%10d\n", int(getpid()));
        const bool written = write(lockFd, pid, 11) == 11;
        close(lockFd);
        unlink(path.c_str());  // a socket left by a server that died; the lock was free
        const int pathFd = written ? listeningSocket(path, false) : -1;
        const int abstractFd = pathFd >= 0 ? listeningSocket(path, true) : -1;
        if (abstractFd < 0) {  // the abstract name is someone else's: try the next number
            if (pathFd >= 0) {
                close(pathFd);
                unlink(path.c_str());
            }
            unlink(lock.c_str());
            continue;
        }
        const std::string display = ":" + std::to_string(n);
        FILE* out = std::fopen(argv[3], "w");
        if (!out || std::fprintf(out, "%s\n", display.c_str()) < 0 || std::fclose(out) != 0) {
            std::fprintf(stderr, "zentik-xtool: cannot write %s\n", argv[3]);
            return 1;
        }
        std::vector<std::string> words(argv + 4, argv + argc);
        for (const std::string& w : {std::string("--xwayland-fd"), std::to_string(pathFd), std::string("--xwayland-fd"),
                                     std::to_string(abstractFd), std::string("--xwayland-display"), display})
            words.push_back(w);
        std::vector<char*> args;
        for (std::string& w : words) args.push_back(w.data());
        args.push_back(nullptr);
        execvp(args[0], args.data());
        std::fprintf(stderr, "zentik-xtool: cannot run %s: %s\n", args[0], std::strerror(errno));
        return 1;
    }
    std::fprintf(stderr, "zentik-xtool: no free X display from :%ld on\n", from);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return usage();
    if (std::string(argv[1]) == "with-x-display") return withXDisplay(argc, argv);
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "zentik-xtool: cannot open display \"%s\"\n", XDisplayName(nullptr));
        return 3;
    }
    XSetErrorHandler(ignoreXErrors);
    const std::string cmd = argv[1];
    int rc;
    if (cmd == "tray-owner") rc = trayOwner(dpy, argc, argv);
    else if (cmd == "selection-owner") rc = selectionOwner(dpy, argc, argv);
    else if (cmd == "wm-manages") rc = wmManages(dpy, argc, argv);
    else if (cmd == "pixel") rc = pixel(dpy, argc, argv);
    else if (cmd == "wait-paint") rc = waitPaint(dpy, argc, argv);
    else rc = usage();
    XCloseDisplay(dpy);
    return rc;
}
