#include "picker/magnifier_placement.h"

namespace zentik {

namespace {

// One axis: after the pointer if it fits, else before it if that fits, else the
// roomier side.
int place(int pointer, int size, int low, int high, int gap)
{
    const int after = pointer + 1 + gap;
    const int before = pointer - gap - size;
    if (after + size <= high)
        return after;
    if (before >= low)
        return before;
    return (high - pointer) >= (pointer - low) ? after : before;
}

} // namespace

Point magnifierPosition(Point pointer, int width, int height, const Rect& screen, int gap)
{
    return Point{place(pointer.x, width, screen.Left, screen.Right, gap),
                 place(pointer.y, height, screen.Top, screen.Bottom, gap)};
}

} // namespace zentik
