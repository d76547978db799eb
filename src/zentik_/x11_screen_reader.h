// The screen pixel under the mouse cursor, read from the X server.
#pragma once

#include "colour/picker.h"

namespace zentik {

// Reads the device pixel under the cursor's hot spot on whichever monitor it is.
// Nothing is kept between samples: every X image taken is freed before returning.
// Needs a QGuiApplication; on a platform other than X11 it falls back to Qt's
// screen grab.
class X11ScreenPixelReader : public ScreenPixelReader {
public:
    std::optional<TColor> pixelUnderCursor() override;
};

} // namespace zentik
