// The screen pixel under the mouse cursor, read from the X server.
#pragma once

#include "picker/sample_step.h"
#include "raster/point.h"

#include <vector>

namespace zentik {

// Reads the device pixel under the cursor's hot spot on whichever monitor it is.
// Nothing is kept between samples: every X image taken is freed before returning.
// Needs a QGuiApplication; on a platform other than X11 it falls back to Qt's
// screen grab.
class X11ScreenPixelReader : public ScreenPixelReader {
public:
    std::optional<TColor> pixelUnderCursor() override;
};

// The span x span device pixels centred on the pointer, as the picker would read
// each of them: row by row, 0x00BBGGRR, black where no screen lies. One image per
// call, freed before returning.
struct ScreenSquare {
    Point pointer; // device pixels of the whole desktop
    int span = 0;
    std::vector<TColor> pixels;
    TColor centre() const { return pixels[static_cast<std::size_t>(span / 2 * span + span / 2)]; }
};
std::optional<ScreenSquare> readSquareAroundCursor(int span);

} // namespace zentik
