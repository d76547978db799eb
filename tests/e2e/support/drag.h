// A drag of a window by one of its points, as a hand makes one: press, creep right a
// pixel at a time until the window follows, travel the rest in steps, release.
#pragma once

#include "desktop.h"
#include "spots.h"
#include "types.h"

namespace zentik::e2e {

struct WindowDrag {
    Rect before;            // where the window stood at the press
    int crept = 0;          // pixels crept before it followed
    bool followed = false;  // false: the button was released where the creeping ended
};

// Throws std::runtime_error when the window is gone at the start.
WindowDrag dragWindowBy(Desktop& desktop, WindowId w, Spot at, int dx, int dy);

}  // namespace zentik::e2e
