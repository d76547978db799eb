// Reading the picker's pixels from one frame of a screen-cast stream: a pixel, or the
// square the magnifier shows, straight from the stream's buffer (never a copy of the
// frame), checked against the buffer's real size first.
#pragma once

#include "colour/colour.h"
#include "raster/point.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zentik {

// The byte order of a 32-bit pixel in memory, as the stream's format names it.
enum class FramePixels { BGRx, RGBx, BGRA, RGBA };

struct FrameView {
    const std::uint8_t* data = nullptr; // first byte of the first row
    std::size_t size = 0;               // bytes that may be read from data
    int width = 0;
    int height = 0;
    int stride = 0; // bytes from one row to the next
    FramePixels format = FramePixels::BGRx;
};

// Whether every pixel the view states lies within its bytes (a producer may state a
// size or stride its buffer does not have).
bool frameFits(const FrameView& frame);

// The pixel at (x, y) as 0x00BBGGRR; nothing off the frame or when the frame does not fit.
std::optional<TColor> framePixel(const FrameView& frame, int x, int y);

// span x span pixels centred on `centre`, row by row, black where off the frame;
// nothing when the frame does not fit its bytes.
std::optional<std::vector<TColor>> frameSquare(const FrameView& frame, Point centre, int span);

} // namespace zentik
