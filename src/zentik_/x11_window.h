// The few EWMH requests Qt does not make for us.
#pragma once

#include <QWidget>

namespace zentik::x11 {

// True when the program runs on an X server (xcb platform).
bool available();

// Keeps the window off taskbars and pagers (_NET_WM_STATE_SKIP_TASKBAR/_PAGER).
// On a withdrawn window the property is written for the window manager to read when
// it maps the window; on a mapped one the request goes to the window manager, which
// drops the state again whenever the window is withdrawn, so call it on every show.
void skipTaskbarAndPager(QWidget* window);

// The opposite, for a mapped window: taskbars and pagers list it again.
void listOnTaskbarAndPager(QWidget* window);

} // namespace zentik::x11
