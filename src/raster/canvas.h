// A 32-bit RGB raster with the drawing rules the clock face relies on.
// Everything but text is drawn here pixel by pixel; text goes through a TextRasterizer.
#pragma once

#include "raster/point.h"
#include "raster/tcolor.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace zentik {

// Left, Top, Right, Bottom with Right and Bottom exclusive.
struct Rect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

enum class BrushStyle { Solid, DiagCross };

struct Brush {
    TColor Color = 0xFFFFFF;
    BrushStyle Style = BrushStyle::Solid;
};

struct Pen {
    TColor Color = 0;
    int Width = 1;
};

struct Font {
    std::string_view Name = "ＭＳ ゴシック";
    int Height = 16; // positive: the text cell's height in pixels
    bool Bold = false;
    TColor Color = 0;
};

class RasterCanvas;

// Draws one string's glyphs: the cell's top-left at (x, y); when background is
// given the whole cell is first painted in it (an opaque cell under a solid brush).
class TextRasterizer {
public:
    virtual ~TextRasterizer() = default;
    virtual void textOut(RasterCanvas& canvas, int x, int y, std::string_view utf8,
                         const Font& font, const TColor* background) = 0;
};

class RasterCanvas {
public:
    RasterCanvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Pixels are stored as 0xFFRRGGBB (QImage::Format_RGB32 layout), row after row.
    const std::uint32_t* bits() const { return pixels_.data(); }
    std::uint32_t* bits() { return pixels_.data(); }
    TColor pixel(int x, int y) const;            // as 0x00BBGGRR
    void setPixel(int x, int y, TColor color);   // ignored outside the canvas

    Brush brush;
    Pen pen;
    Font font;
    TextRasterizer* text = nullptr;

    void FillRect(const Rect& r);
    void TextOut(int x, int y, std::string_view utf8);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Ellipse(int left, int top, int right, int bottom);
    // One-to-one copy of source's srcRect onto dstRect of this canvas, clipped to both.
    void CopyRect(const Rect& dstRect, const RasterCanvas& source, const Rect& srcRect);

    Point penPos() const { return penPos_; }

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
    Point penPos_;
};

} // namespace zentik
