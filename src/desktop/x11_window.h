// The few EWMH requests Qt does not make for us.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <optional>

namespace zentik::x11 {

// True when the program runs on an X server (xcb platform).
bool available();

// The running window manager's name as it announces it (EWMH: "KWin", "Mutter (Muffin)",
// "Xfwm4", "Openbox"); empty without one.
QString windowManagerName();

// True once a hidden window is withdrawn for the window manager too (ICCCM WM_STATE
// gone or WithdrawnState): a map request from then on is the manager's to take in anew.
bool withdrawn(QWidget* window);

// Calls `then` from the event loop once the just hidden window is withdrawn (or after half
// a second without). For a window mapped again with a new type or state: KWin
// takes a map request that reaches it before the withdrawal as the same showing, and
// keeps the old ones. Not called if the window is gone by then.
void whenWithdrawn(QWidget* window, std::function<void()> then);

// Keeps the window off taskbars and pagers (_NET_WM_STATE_SKIP_TASKBAR/_PAGER).
// On a withdrawn window the property is written for the window manager to read when
// it maps the window; on a mapped one the request goes to the window manager, which
// drops the state again whenever the window is withdrawn, so call it on every show.
void skipTaskbarAndPager(QWidget* window);

// Makes a withdrawn window that was minimised map as an ordinary shown window next time:
// no _NET_WM_STATE_HIDDEN (some window managers leave it) and a normal initial state.
void forgetMinimised(QWidget* window);

// How the window manager holds the window now (its WM_STATE): not at all, shown, minimised.
enum class WmState { Unmanaged, Shown, Minimised };
WmState wmState(QWidget* window);

// Asks the window manager to minimise the mapped window (ICCCM's WM_CHANGE_STATE), also
// when the toolkit believes it minimised already.
void iconify(QWidget* window);

// Puts the window into the topmost band (_NET_WM_STATE_ABOVE) or takes it out, at once
// on a mapped window, and in the state the window manager reads at the next map on a
// withdrawn one; the manager drops it on withdrawal, so call it before every show too.
// Qt's own WindowStaysOnTopHint is not used for this: Qt's X11 layer replaces the X
// window at the next show after that flag changes, and a new window has neither this
// state nor the taskbar ones, and a new id.
void setAbove(QWidget* window, bool above);

// The frame the window manager puts round this (not yet mapped) window, asked for with
// _NET_REQUEST_FRAME_EXTENTS so a window can be placed by its outer size before it first
// shows. Waits at most `timeoutMs` for the answer; nullopt without one.
std::optional<QMargins> requestFrameExtents(QWidget* window, int timeoutMs = 250);

// The opposite: taskbars and pagers list the window again (a withdrawn one from its next map).
void listOnTaskbarAndPager(QWidget* window);

// Where the window's top-left pixel is on the screen as the X server has it now, in the
// toolkit's (logical) coordinates, and whether the window was viewable (it and every
// frame round it mapped) at both ends of the read. A window manager places a frame
// before it maps it: a window not yet viewable may stand in a new frame still at 0,0.
// Nullopt without X.
struct ServerPlace {
    QPoint place;
    bool viewable = false;
};
std::optional<ServerPlace> readPlace(QWidget* window);

// Where the viewable window's top-left pixel really is (readPlace): the toolkit is not
// always told when a window manager places a window somewhere else than asked, and a
// move it is told of while the window is being framed can be the frame's 0,0.
// Nullopt while the window is not viewable.
std::optional<QPoint> placeOnScreen(QWidget* window);

// Puts the window's X window at `place` (the toolkit's logical coordinates) whatever the
// toolkit believes, for its next map when withdrawn, through the window manager when
// mapped: a window manager that lets go of a window can leave it elsewhere (KWin: at
// 0,0) without the toolkit hearing of it, and then a move to where the toolkit thinks it
// already is does nothing.
void moveOnServer(QWidget* window, QPoint place);

// Hands a move of the window with the left button to the window manager
// (_NET_WM_MOVERESIZE), anchored at rootPoint, the press in the screen's device pixels:
// the window then keeps the offset the pointer had at the press, however far it has
// gone since. False where the window manager offers no such move.
bool startMove(QWidget* window, QPoint rootPoint);

} // namespace zentik::x11
