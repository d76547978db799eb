// A pixel position: on the canvas, on the dial, or of the pointer on the screen.
#pragma once

namespace zentik {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

} // namespace zentik
