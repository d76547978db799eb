/*
 * Drags a window by nudging the pointer until the window's X geometry changes, then covers the
 * remaining distance in eight steps.
 */
#include "drag.h"

#include "process.h"

#include <stdexcept>

namespace zentik::e2e {

WindowDrag dragWindowBy(Desktop& desktop, WindowId w, Spot at, int dx, int dy)
{
    const auto start = desktop.x().geometry(w);
    if (!start) throw std::runtime_error("the window is gone");
    WindowDrag drag{*start};
    const auto [sx, sy] = onScreen(drag.before, at);
    Input& input = desktop.input();
    input.moveMouse(sx, sy);
    input.mouseDown();
    while (!drag.followed && drag.crept < 40) {
        input.moveMouse(sx + ++drag.crept, sy);
        // Only paces the creeping; callers check where the window ends.
        drag.followed = waitUntil(
            [&] { return desktop.x().geometry(w).value_or(drag.before).x != drag.before.x; }, 300ms);
    }
    // The creep counts towards dx: with dx 85 and a creep of 5, the steps run from sx + 15 to sx +
    // 85.
    if (drag.followed)
        for (int i = 1; i <= 8; ++i)
            input.moveMouse(sx + drag.crept + (dx - drag.crept) * i / 8, sy + dy * i / 8);
    input.mouseUp();
    return drag;
}

}  // namespace zentik::e2e
