// A direct Xlib connection for what tests read off the desktop: window
// geometry and shapes, EWMH properties and the pixels on the screen.
// Xlib's headers stay in the .cpp, so tests are free of its macros.
#pragma once

#include "types.h"

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zentik::e2e {

struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
    friend bool operator==(const FrameExtents&, const FrameExtents&) = default;
};

struct ShapeInfo {
    bool shaped = false;  // false: the window is its plain rectangle
    Rect extents;         // bounding shape extents, relative to the window's top-left
};

class XConnection {
public:
    // Opens the display (":N"); throws std::runtime_error when it cannot.
    explicit XConnection(const std::string& display);
    ~XConnection();
    // The test is about to end the X server: the connection is left as it is at the
    // end instead of being closed (Xlib would end the process on the dead socket).
    void serverGoing();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    WindowId root() const;
    Rect screen() const;  // 0, 0, width, height of the default screen

    // All calls below tolerate windows that vanish meanwhile: they return
    // std::nullopt, false or empty then.

    // Inside of the window (without any window-manager frame): absolute
    // screen position of its top-left pixel, and its size.
    std::optional<Rect> geometry(WindowId w) const;
    // _NET_FRAME_EXTENTS set by the window manager (all 0 when absent).
    FrameExtents frameExtents(WindowId w) const;
    // geometry() grown by frameExtents(): what the window covers on screen.
    std::optional<Rect> outerGeometry(WindowId w) const;
    bool isViewable(WindowId w) const;  // mapped, and all its ancestors too
    std::optional<std::string> name(WindowId w) const;  // _NET_WM_NAME, else WM_NAME
    std::optional<pid_t> pid(WindowId w) const;          // _NET_WM_PID

    // The X Shape extension's bounding shape.
    std::optional<ShapeInfo> shape(WindowId w) const;
    // The bounding shape as rectangles relative to the window's top-left
    // (one rectangle, the whole window, when it is not shaped).
    std::vector<Rect> shapeRectangles(WindowId w) const;
    // Whether window-relative point x, y lies inside the bounding shape.
    bool shapeContains(WindowId w, int x, int y) const;

    // Names of the atoms in an ATOM-list property, e.g. "_NET_WM_STATE".
    std::vector<std::string> atomNames(WindowId w, const std::string& property) const;
    // 32-bit CARDINAL/WINDOW/... property values; empty when absent.
    std::vector<long> longs(WindowId w, const std::string& property) const;
    // STRING/UTF8_STRING property; std::nullopt when absent.
    std::optional<std::string> text(WindowId w, const std::string& property) const;

    std::vector<std::string> netWmState(WindowId w) const;   // e.g. _NET_WM_STATE_ABOVE
    std::vector<std::string> windowTypes(WindowId w) const;  // e.g. _NET_WM_WINDOW_TYPE_UTILITY
    bool hasNetWmState(WindowId w, const std::string& state) const;
    bool skipsTaskbar(WindowId w) const;  // _NET_WM_STATE_SKIP_TASKBAR
    bool skipsPager(WindowId w) const;    // _NET_WM_STATE_SKIP_PAGER
    bool isAbove(WindowId w) const;       // _NET_WM_STATE_ABOVE

    // The window manager's lists on the root window.
    std::vector<WindowId> clientList() const;          // _NET_CLIENT_LIST
    std::vector<WindowId> stackingOrder() const;       // _NET_CLIENT_LIST_STACKING, bottom to top
    bool inClientList(WindowId w) const;
    std::optional<WindowId> activeWindow() const;      // _NET_ACTIVE_WINDOW
    std::optional<WindowId> focusedWindow() const;     // X input focus

    // Asks the window manager to close the window, as a taskbar's close does
    // (_NET_CLOSE_WINDOW to the root window).
    void requestClose(WindowId w) const;

    std::optional<WindowId> selectionOwner(const std::string& selection) const;
    std::optional<WindowId> trayOwner() const;  // owner of _NET_SYSTEM_TRAY_S0
    // Icons docked in the system tray: viewable windows carrying _XEMBED_INFO.
    std::vector<WindowId> trayIcons() const;

    // Viewable windows (at any depth) whose name is exactly `name`, topmost first.
    std::vector<WindowId> windowsNamed(const std::string& name) const;

    // What the screen shows (a real screenshot, windows included).
    Rgb pixel(int x, int y) const;   // throws std::out_of_range off the screen
    Image grab(const Rect& area) const;  // throws std::out_of_range unless fully on the screen
    // The area as the X windows themselves hold it, for an X server that has no picture of
    // its screen (rootless Xwayland) when the compositor gives none either: each pixel
    // from the topmost viewable top-level window whose bounding shape covers it (its own
    // pixels), black where none is. Windows of Wayland clients (panels) are not seen.
    Image grabWindows(const Rect& area) const;

    // Where the mouse pointer is, in screen coordinates.
    std::pair<int, int> pointer() const;
    // The key code of a key symbol in the server's keymap; 0 when no key gives it.
    unsigned keycode(unsigned long keysym) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace zentik::e2e
