/*
 * Answers questions about windows, properties and screen content over one Xlib connection. Most
 * property readers go through Impl::property, which copies the raw bytes, and then through longs,
 * text or atomNames, which check the item format before decoding. Window searches build on
 * Impl::children and walk, which list the topmost siblings first. Errors go to one process-wide
 * handler, and ErrorScope brackets a request with two syncs to learn whether it failed, so a
 * window that vanishes midway usually gives an empty result.
 */
#include "xconnection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace zentik::e2e {
namespace {

// Windows of other clients may vanish between two requests; the default
// handler would end the test process on the BadWindow that follows. Errors
// are collected here instead and checked where they matter.
int g_lastError = 0;

// Keeps only the latest error code. Returning lets the program go on, as Xlib ignores the value
// returned.
int collectError(Display*, XErrorEvent* event)
{
    g_lastError = event->error_code;
    return 0;
}

// Marks a stretch of requests whose errors are to be noticed.
class ErrorScope {
public:
    // The sync makes errors of earlier requests arrive before the reset, so they are not blamed on
    // this scope. All scopes share g_lastError: opening a second one clears what the first has
    // seen.
    explicit ErrorScope(Display* dpy) : dpy_(dpy)
    {
        XSync(dpy_, False);
        g_lastError = 0;
    }
    bool failed()
    {
        // Requests are buffered and errors come back later, so without this round trip a failure
        // could still be on its way.
        XSync(dpy_, False);
        return g_lastError != 0;
    }

private:
    Display* dpy_;
};

// Extracts one colour channel and scales it to 0..255. With mask 0xF800 the shift is 11 and the
// width 5 bits, so a raw 31 becomes 31 * 255 / 31 = 255 and a raw 16 becomes 131. Channels of 8
// bits or more keep their top 8 bits: a 10-bit 1023 is shifted by 2 to 255. An empty mask gives 0.
unsigned channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0) return 0;
    int shift = 0, bits = 0;
    while (!(mask >> shift & 1UL)) ++shift;
    while (shift + bits < int(8 * sizeof mask) && (mask >> (shift + bits) & 1UL)) ++bits;
    const unsigned long v = (pixel & mask) >> shift;
    return bits >= 8 ? unsigned(v >> (bits - 8)) : unsigned(v * 255 / ((1UL << bits) - 1));
}

}  // namespace

struct XConnection::Impl {
    Display* dpy = nullptr;
    Window rootWin = 0;
    bool serverGone = false; // not closed at the end: the server was ended under it

    // False asks the server to create an unknown name, so the result can be used in a request at
    // once.
    Atom atom(const std::string& name) const { return XInternAtom(dpy, name.c_str(), False); }

    // Raw property read; returns false when absent or on error.
    bool property(Window w, const std::string& name, Atom wantType, Atom& type, int& format,
                  std::vector<unsigned char>& bytes, unsigned long& items) const
    {
        ErrorScope scope(dpy);
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // The length is counted in 32-bit units, so one call reads up to 4 MiB. False leaves the
        // property in place.
        const int rc = XGetWindowProperty(dpy, w, atom(name), 0, 1 << 20, False, wantType, &type, &format, &items,
                                          &after, &data);
        const bool bad = scope.failed();
        // An absent property is not an X error: the call succeeds with type None, which therefore
        // needs its own test.
        if (rc != Success || bad || !data || type == None) {
            if (data) XFree(data);
            return false;
        }
        // Xlib hands out 32-bit items as longs.
        const std::size_t unit = format == 32 ? sizeof(long) : std::size_t(format / 8);
        // On a 64-bit system three 32-bit items take 24 bytes here, not 12. This is what allows
        // longs and atomNames to read the buffer as an array of long.
        bytes.assign(data, data + items * unit);
        XFree(data);
        return true;
    }

    // Direct children, topmost first.
    void children(Window parent, std::vector<Window>& out) const
    {
        out.clear();
        Window rootReturn, parentReturn, *kids = nullptr;
        unsigned count = 0;
        ErrorScope scope(dpy);
        const Status ok = XQueryTree(dpy, parent, &rootReturn, &parentReturn, &kids, &count);
        // XQueryTree lists children from bottom to top, so the loop runs backwards. If the parent
        // has vanished, out stays empty.
        if (!scope.failed() && ok)
            for (unsigned i = count; i-- > 0;) out.push_back(kids[i]);
        if (kids) XFree(kids);
    }

    // All descendants, depth first, topmost first.
    void walk(Window parent, std::vector<Window>& out) const
    {
        // Each level needs its own list, because children clears the vector it is given and the
        // recursion runs while this one is being read.
        std::vector<Window> kids;
        children(parent, kids);
        for (Window w : kids) {
            out.push_back(w);
            walk(w, out);
        }
    }

    // IsViewable requires every ancestor to be mapped as well, so a mapped window inside an
    // unmapped parent gives false.
    bool viewable(Window w) const
    {
        ErrorScope scope(dpy);
        XWindowAttributes a;
        const Status ok = XGetWindowAttributes(dpy, w, &a);
        return !scope.failed() && ok && a.map_state == IsViewable;
    }
};

XConnection::XConnection(const std::string& display) : d(std::make_unique<Impl>())
{
    d->dpy = XOpenDisplay(display.c_str());
    if (!d->dpy) throw std::runtime_error("cannot open X display " + display);
    // The handler applies to the whole process, including other displays it has open.
    XSetErrorHandler(collectError);
    d->rootWin = DefaultRootWindow(d->dpy);
}

XConnection::~XConnection()
{
    // XCloseDisplay talks to the server. On a dead connection Xlib's I/O error handling would end
    // the process, so the display is left open then.
    if (d->dpy && !d->serverGone) XCloseDisplay(d->dpy);
}

// Has to be called before this object is destroyed if the server ends first.
void XConnection::serverGoing() { d->serverGone = true; }

WindowId XConnection::root() const { return d->rootWin; }

Rect XConnection::screen() const
{
    const int s = DefaultScreen(d->dpy);
    return {0, 0, DisplayWidth(d->dpy, s), DisplayHeight(d->dpy, s)};
}

std::optional<Rect> XConnection::geometry(WindowId w) const
{
    // XGetGeometry gives a position relative to the parent, which may be a window manager's frame.
    // Only the size is taken from it; translating the window's own 0, 0 to the root gives the
    // screen position.
    ErrorScope scope(d->dpy);
    Window rootReturn, child;
    int x, y, ax, ay;
    unsigned width, height, border, depth;
    if (!XGetGeometry(d->dpy, w, &rootReturn, &x, &y, &width, &height, &border, &depth) || scope.failed())
        return std::nullopt;
    if (!XTranslateCoordinates(d->dpy, w, d->rootWin, 0, 0, &ax, &ay, &child) || scope.failed())
        return std::nullopt;
    return Rect{ax, ay, int(width), int(height)};
}

FrameExtents XConnection::frameExtents(WindowId w) const
{
    // The property lists left, right, top, bottom, and the result is filled in that order. A
    // window without it gets default extents.
    const auto v = longs(w, "_NET_FRAME_EXTENTS");
    if (v.size() < 4) return {};
    return {int(v[0]), int(v[1]), int(v[2]), int(v[3])};
}

std::optional<Rect> XConnection::outerGeometry(WindowId w) const
{
    auto g = geometry(w);
    if (!g) return g;
    const FrameExtents f = frameExtents(w);
    // With a window at 100, 100 of 200 by 150 and extents 5, 5, 30, 5, the outer frame is at 95,
    // 70 and measures 210 by 185.
    return Rect{g->x - f.left, g->y - f.top, g->width + f.left + f.right, g->height + f.top + f.bottom};
}

bool XConnection::isViewable(WindowId w) const { return d->viewable(w); }

// Asks the window manager to close the window instead of destroying it. The message names the
// window but goes to the root with the substructure masks, where the manager listens. Returning
// does not mean that the window has closed.
void XConnection::requestClose(WindowId w) const
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = d->atom("_NET_CLOSE_WINDOW");
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = 2; // from a pager or taskbar
    XSendEvent(d->dpy, d->rootWin, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    // No reply is awaited, so without the flush the message could stay in Xlib's buffer.
    XFlush(d->dpy);
}

std::optional<std::string> XConnection::name(WindowId w) const
{
    // The UTF-8 name comes first; WM_NAME serves windows that lack it.
    if (auto n = text(w, "_NET_WM_NAME")) return n;
    return text(w, "WM_NAME");
}

std::optional<pid_t> XConnection::pid(WindowId w) const
{
    const auto v = longs(w, "_NET_WM_PID");
    if (v.empty()) return std::nullopt;
    return pid_t(v[0]);
}

std::optional<ShapeInfo> XConnection::shape(WindowId w) const
{
    int eventBase, errorBase;
    if (!XShapeQueryExtension(d->dpy, &eventBase, &errorBase)) return std::nullopt;
    ErrorScope scope(d->dpy);
    Bool bShaped = False, cShaped = False;
    int bx, by, cx, cy;
    unsigned bw, bh, cw, ch;
    const Status ok = XShapeQueryExtents(d->dpy, w, &bShaped, &bx, &by, &bw, &bh, &cShaped, &cx, &cy, &cw, &ch);
    if (scope.failed() || !ok) return std::nullopt;
    // Only the bounding shape is reported; the clip values are fetched because the call demands
    // them.
    return ShapeInfo{bool(bShaped), Rect{bx, by, int(bw), int(bh)}};
}

// Rectangles are relative to the window's own origin, so shapeContains expects window coordinates
// too. A failed request gives an empty list.
std::vector<Rect> XConnection::shapeRectangles(WindowId w) const
{
    ErrorScope scope(d->dpy);
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(d->dpy, w, ShapeBounding, &count, &ordering);
    std::vector<Rect> out;
    if (!scope.failed() && rects)
        for (int i = 0; i < count; ++i) out.push_back({rects[i].x, rects[i].y, rects[i].width, rects[i].height});
    if (rects) XFree(rects);
    return out;
}

bool XConnection::shapeContains(WindowId w, int x, int y) const
{
    const auto rects = shapeRectangles(w);
    return std::any_of(rects.begin(), rects.end(), [&](const Rect& r) { return r.contains(x, y); });
}

std::vector<std::string> XConnection::atomNames(WindowId w, const std::string& property) const
{
    Atom type;
    int format;
    unsigned long items;
    std::vector<unsigned char> bytes;
    std::vector<std::string> out;
    if (!d->property(w, property, XA_ATOM, type, format, bytes, items) || format != 32) return out;
    const long* atoms = reinterpret_cast<const long*>(bytes.data());
    for (unsigned long i = 0; i < items; ++i) {
        // A scope for each atom lets one bad value be skipped without losing the other names.
        ErrorScope scope(d->dpy);
        char* name = XGetAtomName(d->dpy, Atom(atoms[i]));
        if (!scope.failed() && name) out.emplace_back(name);
        if (name) XFree(name);
    }
    return out;
}

std::vector<long> XConnection::longs(WindowId w, const std::string& property) const
{
    Atom type;
    int format;
    unsigned long items;
    std::vector<unsigned char> bytes;
    // Accepts any property type, so cardinals and window ids both work, but the format must be 32
    // for the cast below to be valid.
    if (!d->property(w, property, AnyPropertyType, type, format, bytes, items) || format != 32) return {};
    const long* values = reinterpret_cast<const long*>(bytes.data());
    return std::vector<long>(values, values + items);
}

std::optional<std::string> XConnection::text(WindowId w, const std::string& property) const
{
    Atom type;
    int format;
    unsigned long items;
    std::vector<unsigned char> bytes;
    // The bytes are returned as stored, with no conversion between encodings.
    if (!d->property(w, property, AnyPropertyType, type, format, bytes, items) || format != 8) return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> XConnection::netWmState(WindowId w) const { return atomNames(w, "_NET_WM_STATE"); }

std::vector<std::string> XConnection::windowTypes(WindowId w) const
{
    return atomNames(w, "_NET_WM_WINDOW_TYPE");
}

bool XConnection::hasNetWmState(WindowId w, const std::string& state) const
{
    const auto states = netWmState(w);
    return std::find(states.begin(), states.end(), state) != states.end();
}

bool XConnection::skipsTaskbar(WindowId w) const { return hasNetWmState(w, "_NET_WM_STATE_SKIP_TASKBAR"); }
bool XConnection::skipsPager(WindowId w) const { return hasNetWmState(w, "_NET_WM_STATE_SKIP_PAGER"); }
bool XConnection::isAbove(WindowId w) const { return hasNetWmState(w, "_NET_WM_STATE_ABOVE"); }

// Relies on the window manager to maintain the root property. Without it the list is empty,
// inClientList is false for any window and trayIcons finds nothing.
std::vector<WindowId> XConnection::clientList() const
{
    const auto v = longs(d->rootWin, "_NET_CLIENT_LIST");
    return std::vector<WindowId>(v.begin(), v.end());
}

std::vector<WindowId> XConnection::stackingOrder() const
{
    // This property runs from bottom to top, the reverse of the order Impl::children gives.
    const auto v = longs(d->rootWin, "_NET_CLIENT_LIST_STACKING");
    return std::vector<WindowId>(v.begin(), v.end());
}

bool XConnection::inClientList(WindowId w) const
{
    const auto list = clientList();
    return std::find(list.begin(), list.end(), w) != list.end();
}

std::optional<WindowId> XConnection::activeWindow() const
{
    const auto v = longs(d->rootWin, "_NET_ACTIVE_WINDOW");
    // A manager may store 0 to say that no window is active.
    if (v.empty() || v[0] == 0) return std::nullopt;
    return WindowId(v[0]);
}

std::optional<WindowId> XConnection::focusedWindow() const
{
    Window focus = None;
    int revert = 0;
    XGetInputFocus(d->dpy, &focus, &revert);
    // PointerRoot is a focus mode and not a window id, so it must not be handed out as one.
    if (focus == None || focus == PointerRoot) return std::nullopt;
    return WindowId(focus);
}

std::optional<WindowId> XConnection::selectionOwner(const std::string& selection) const
{
    const Window owner = XGetSelectionOwner(d->dpy, d->atom(selection));
    if (owner == None) return std::nullopt;
    return WindowId(owner);
}

std::optional<WindowId> XConnection::trayOwner() const { return selectionOwner("_NET_SYSTEM_TRAY_S0"); }

std::vector<WindowId> XConnection::trayIcons() const
{
    // Qt puts _XEMBED_INFO on its top-level windows too; an icon is told
    // apart by being embedded: it lies inside another managed client (the
    // tray host's panel).
    const auto clients = clientList();
    auto isClient = [&](Window w) { return std::find(clients.begin(), clients.end(), w) != clients.end(); };
    std::vector<WindowId> out;
    // insideClient says whether an ancestor is a managed client. For root, frame, panel, icon, the
    // panel itself is visited with false and the icon with true, so a managed window standing
    // directly in its frame is not taken for an icon.
    std::function<void(Window, bool)> visit = [&](Window parent, bool insideClient) {
        std::vector<Window> children;
        d->children(parent, children);
        for (Window w : children) {
            Atom type;
            int format;
            unsigned long items;
            std::vector<unsigned char> bytes;
            if (insideClient && d->property(w, "_XEMBED_INFO", AnyPropertyType, type, format, bytes, items)
                && d->viewable(w))
                out.push_back(w);
            visit(w, insideClient || isClient(w));
        }
    };
    visit(d->rootWin, false);
    return out;
}

std::vector<WindowId> XConnection::windowsNamed(const std::string& wanted) const
{
    std::vector<Window> all;
    d->walk(d->rootWin, all);
    std::vector<WindowId> out;
    // Results keep the order of walk, so a caller taking the first one gets the match from the
    // topmost branch.
    for (Window w : all)
        if (auto n = name(w); n && *n == wanted && d->viewable(w)) out.push_back(w);
    return out;
}

Rgb XConnection::pixel(int x, int y) const
{
    return grab({x, y, 1, 1}).at(0, 0);
}

Image XConnection::grab(const Rect& area) const
{
    // An area reaching outside the root would make XGetImage fail, so it is refused first. right()
    // and bottom() are exclusive, so an area may end exactly at the screen's edge.
    const Rect s = screen();
    if (area.width <= 0 || area.height <= 0 || area.x < 0 || area.y < 0 || area.right() > s.width
        || area.bottom() > s.height) {
        throw std::out_of_range("grab: area is not on the screen");
    }
    XImage* img = XGetImage(d->dpy, d->rootWin, area.x, area.y, unsigned(area.width), unsigned(area.height),
                            AllPlanes, ZPixmap);
    if (!img) throw std::runtime_error("XGetImage failed");
    Image out;
    out.width = area.width;
    out.height = area.height;
    out.pixels.reserve(std::size_t(area.width) * std::size_t(area.height));
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            const unsigned long p = XGetPixel(img, x, y);
            out.pixels.push_back({std::uint8_t(channel(p, img->red_mask)), std::uint8_t(channel(p, img->green_mask)),
                                  std::uint8_t(channel(p, img->blue_mask))});
        }
    XDestroyImage(img);
    return out;
}

// Builds the picture from the root's children one by one instead of reading the root window.
// Windows are taken from the top down, and the first to show a pixel keeps it. Pixels that no
// window covers stay black.
Image XConnection::grabWindows(const Rect& area) const
{
    Image out{area.width, area.height, std::vector<Rgb>(std::size_t(area.width) * std::size_t(area.height))};
    std::vector<bool> filled(out.pixels.size());
    Window rootReturn, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d->dpy, d->rootWin, &rootReturn, &parent, &children, &count)) return out;
    for (unsigned i = count; i-- > 0;) {  // top to bottom
        XWindowAttributes a;
        // An InputOnly window has no pixels to read, and it must not hide those beneath it.
        if (!XGetWindowAttributes(d->dpy, children[i], &a) || a.map_state != IsViewable || a.c_class != InputOutput)
            continue;
        // The overlap of area and window, in screen coordinates. For an area from 100 to 300 and a
        // window from 50 to 150, x0 is 100 and x1 is 150, and the image starts at the window's
        // column 50.
        const int x0 = std::max(area.x, a.x), y0 = std::max(area.y, a.y);
        const int x1 = std::min(area.right(), a.x + a.width), y1 = std::min(area.bottom(), a.y + a.height);
        if (x0 >= x1 || y0 >= y1) continue;
        XImage* img = XGetImage(d->dpy, children[i], x0 - a.x, y0 - a.y, unsigned(x1 - x0), unsigned(y1 - y0),
                                AllPlanes, ZPixmap);
        // A window that could not be read marks nothing as filled, so the windows below it show
        // instead.
        if (!img) continue;
        // A shaped window shows (and a compositor draws) only its bounding shape.
        const std::vector<Rect> shape = shapeRectangles(children[i]);
        const auto shown = [&](int x, int y) {
            // An empty list hides nothing, which also covers a shape query that failed.
            return shape.empty()
                   || std::any_of(shape.begin(), shape.end(), [&](const Rect& r) { return r.contains(x - a.x, y - a.y); });
        };
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::size_t at = std::size_t(y - area.y) * std::size_t(area.width) + std::size_t(x - area.x);
                // A point outside the shape stays unfilled, so a lower window can still supply it.
                if (filled[at] || !shown(x, y)) continue;
                const unsigned long p = XGetPixel(img, x - x0, y - y0);
                out.pixels[at] = {std::uint8_t(channel(p, img->red_mask)), std::uint8_t(channel(p, img->green_mask)),
                                  std::uint8_t(channel(p, img->blue_mask))};
                filled[at] = true;
            }
        XDestroyImage(img);
    }
    if (children) XFree(children);
    return out;
}

std::pair<int, int> XConnection::pointer() const
{
    Window rootReturn, child;
    int rx = 0, ry = 0, wx, wy;
    unsigned mask;
    XQueryPointer(d->dpy, d->rootWin, &rootReturn, &child, &rx, &ry, &wx, &wy, &mask);
    return {rx, ry};
}

// Gives 0 when no key on the current keyboard map produces the keysym.
unsigned XConnection::keycode(unsigned long keysym) const { return XKeysymToKeycode(d->dpy, keysym); }

}  // namespace zentik::e2e
