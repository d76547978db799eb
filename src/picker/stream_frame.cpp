/*
 * Checks a frame's stated geometry against the bytes behind it, then takes pixels straight from
 * the buffer as 0x00BBGGRR. Both public readers call frameFits first, because pixelAt checks
 * neither the buffer nor the coordinates.
 */
#include "picker/stream_frame.h"

namespace zentik {

namespace {

constexpr int kBytesPerPixel = 4;

TColor pixelAt(const FrameView& frame, int x, int y)
{
    const std::uint8_t* p = frame.data + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.stride)
                            + static_cast<std::size_t>(x) * kBytesPerPixel;
    std::uint32_t r = 0, g = 0, b = 0;
    switch (frame.format) {
    case FramePixels::BGRx:
    case FramePixels::BGRA:
        b = p[0], g = p[1], r = p[2];
        break;
    case FramePixels::RGBx:
    case FramePixels::RGBA:
        r = p[0], g = p[1], b = p[2];
        break;
    }
    // The alpha byte of a screen's frame says nothing of the colour seen.
    return r | (g << 8) | (b << 16);
}

bool onFrame(const FrameView& frame, int x, int y) { return x >= 0 && y >= 0 && x < frame.width && y < frame.height; }

} // namespace

bool frameFits(const FrameView& frame)
{
    if (!frame.data || frame.width <= 0 || frame.height <= 0 || frame.stride <= 0)
        return false;
    const std::size_t row = static_cast<std::size_t>(frame.width) * kBytesPerPixel;
    if (static_cast<std::size_t>(frame.stride) < row)
        return false;
    // The last row needs only its pixels, not a whole stride.
    const std::size_t need = static_cast<std::size_t>(frame.stride) * static_cast<std::size_t>(frame.height - 1) + row;
    // With width 3, height 2 and stride 16 a row holds 12 bytes, so 16 * 1 + 12 = 28 bytes are
    // enough, not 32.
    return need <= frame.size;
}

std::optional<TColor> framePixel(const FrameView& frame, int x, int y)
{
    if (!frameFits(frame) || !onFrame(frame, x, y))
        return std::nullopt;
    return pixelAt(frame, x, y);
}

std::optional<std::vector<TColor>> frameSquare(const FrameView& frame, Point centre, int span)
{
    if (!frameFits(frame) || span <= 0)
        return std::nullopt;
    std::vector<TColor> pixels(static_cast<std::size_t>(span) * static_cast<std::size_t>(span), 0);
    // A span of 15 gives half 7, so the columns run from centre.x - 7 to centre.x + 7. An even
    // span has one pixel more before the centre than after it.
    const int half = span / 2;
    for (int row = 0; row < span; ++row)
        for (int col = 0; col < span; ++col) {
            const int x = centre.x - half + col;
            const int y = centre.y - half + row;
            // Pixels off the frame are skipped, not shifted, so the centre keeps its index even at
            // an edge.
            if (onFrame(frame, x, y))
                pixels[static_cast<std::size_t>(row * span + col)] = pixelAt(frame, x, y);
        }
    return pixels;
}

} // namespace zentik
