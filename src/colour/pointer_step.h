// One-pixel steps of the pointer from the arrow keys while picking.
#pragma once

#include "raster/point.h"

namespace zentik {

enum class ArrowKey { Left, Right, Up, Down };

// The pointer's move in device pixels: 1, or 10 with Shift held.
inline Point pointerStep(ArrowKey key, bool shift)
{
    const int n = shift ? 10 : 1;
    switch (key) {
    case ArrowKey::Left:
        return {-n, 0};
    case ArrowKey::Right:
        return {n, 0};
    case ArrowKey::Up:
        return {0, -n};
    case ArrowKey::Down:
        break;
    }
    return {0, n};
}

} // namespace zentik
