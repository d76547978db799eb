// The clock face: one tick's drawing into the 103 x 103 ClockBitmap and the
// copy into the 102 x 102 picture of the clock image.
#pragma once

#include "clock/geometry.h"
#include "raster/canvas.h"

namespace zentik {

// The local clock, injectable so that tests choose the instant.
class LocalClock {
public:
    virtual ~LocalClock() = default;
    virtual ClockTime timeOfDay() = 0; // read at step 2 of a tick
    virtual int dayOfMonth() = 0;      // read at step 8 of a tick, 1..31
};

// The system's local time.
class SystemClock final : public LocalClock {
public:
    ClockTime timeOfDay() override;
    int dayOfMonth() override;
};

inline constexpr Rect ClockRect{0, 0, 103, 103};
inline constexpr int PictureSize = 102; // Image1's own bitmap

struct ClockFace {
    RasterCanvas ClockBitmap{103, 103};
    HandEnds hands;
    ClockTime shownTime; // the time the face last showed

    // What does not change from tick to tick, worked out once: the minute marks, and the
    // dial with its numerals and the empty date box for the colours last drawn with.
    MinuteMark marks[60];
    RasterCanvas dialLayer{103, 103};
    bool dialLayerValid = false;
    TColor dialLayerDial = 0;
    TColor dialLayerNumerals = 0;
};

// Sets up the bitmap (103 x 103) and the text renderer used for the numerals and the day.
void InitClockFace(ClockFace& face, TextRasterizer& text);

// Steps 2 to 14 of a tick: reads the clock and paints the whole face.
void DrawClockFace(ClockFace& face, TColor dial, TColor numerals, LocalClock& clock);

// Step 15: one-to-one copy of ClockRect into the picture (clipped to 102 x 102).
void PresentClockFace(const ClockFace& face, RasterCanvas& picture);

} // namespace zentik
