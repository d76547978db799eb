// Choosing from the program's popup menu (the clock's and the tray icon's) by a click.
#pragma once

#include "types.h"

#include <utility>

namespace zentik::e2e {

// A point inside the menu's first item, "最小化": a little below the menu's top edge,
// past its frame and well within one item's height.
inline std::pair<int, int> firstMenuItem(const Rect& menu) { return {menu.centreX(), menu.y + 10}; }

}  // namespace zentik::e2e
