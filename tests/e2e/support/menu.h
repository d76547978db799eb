// The program's popup menu (the clock's and the tray icon's): finding it on the
// screen, opening it on the clock, and choosing from it by a click.
#pragma once

#include "types.h"

#include <optional>
#include <utility>
#include <vector>

namespace zentik::e2e {

class App;
class Desktop;
class XConnection;

// A point inside the menu's first item, "最小化": a little below the menu's top edge,
// past its frame and well within one item's height.
inline std::pair<int, int> firstMenuItem(const Rect& menu) { return {menu.centreX(), menu.y + 10}; }

// The program's menus on the screen now: its viewable windows, named like the
// main window, that the window manager does not manage, leaving out the main
// window itself and the tray icon.
std::vector<WindowId> openMenus(const XConnection& x, const App& app);
// Waits until a menu of the program is open; the first one found.
std::optional<WindowId> waitForMenu(const XConnection& x, const App& app);
// Right-clicks the main window's clock and waits for the menu.
std::optional<WindowId> openClockMenu(Desktop& desktop, const App& app);
// Clicks the menu's first item; false when the menu is gone.
bool chooseFirstItem(Desktop& desktop, WindowId menu);

}  // namespace zentik::e2e
