// A click at a point of a window, wherever the window stands at that moment.
#pragma once

#include "desktop.h"
#include "input.h"
#include "spots.h"
#include "xconnection.h"

#include <stdexcept>

namespace zentik::e2e {

inline void clickWindow(Desktop& desktop, WindowId w, Spot s, int button = 1)
{
    const auto g = desktop.x().geometry(w);
    if (!g) throw std::runtime_error("the window is gone");
    const auto [sx, sy] = onScreen(*g, s);
    desktop.input().clickAt(sx, sy, button);
}

}  // namespace zentik::e2e
