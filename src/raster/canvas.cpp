// The raster canvas: fills, lines, ellipses and copies pixel by pixel, with no
// smoothing anywhere and no allocation after construction.
#include "raster/canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zentik {

namespace {

// Floor of a / b for b > 0.
inline std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && (a < 0))
        --q;
    return q;
}

// num / den rounded to the nearest integer, an exact half going down (toward
// the top or the left), for den > 0.
inline int roundHalfDown(std::int64_t num, std::int64_t den)
{
    // ceil((2 num - den) / (2 den)) == -floor((den - 2 num) / (2 den))
    return static_cast<int>(-floorDiv(den - 2 * num, 2 * den));
}

inline int mod8(int v)
{
    return ((v % 8) + 8) % 8;
}

// The diagonal-cross hatch: the standard 8 x 8 pattern with one diagonal
// through (0, 0) and (7, 7) and the other through (7, 0) and (0, 7), tiled from
// the bitmap's origin.
inline bool onDiagCross(int x, int y)
{
    return mod8(x - y) == 0 || mod8(x + y) == 7;
}

// One-pixel line after the diamond rule for integer end points: one pixel per
// step along the major axis, the minor coordinate rounded to the nearest pixel;
// where the line passes exactly halfway between two pixels the upper (or the
// left) one is lit. The start pixel is drawn, the end pixel is not, so a
// polyline paints each joint once.
void thinLine(RasterCanvas& canvas, Point from, Point to, TColor c)
{
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    if (std::abs(dx) >= std::abs(dy)) {
        const int n = std::abs(dx);
        const int sx = dx > 0 ? 1 : -1;
        for (int k = 0; k < n; ++k)
            canvas.setPixel(from.x + sx * k, from.y + roundHalfDown(std::int64_t{k} * dy, n), c);
    } else {
        const int n = std::abs(dy);
        const int sy = dy > 0 ? 1 : -1;
        for (int k = 0; k < n; ++k)
            canvas.setPixel(from.x + roundHalfDown(std::int64_t{k} * dx, n), from.y + sy * k, c);
    }
}

// A wide pen paints the stroke of the segment with round ends: every pixel
// whose centre lies closer than Width / 2 to the segment. A centre exactly on
// the outline counts when the outline there faces up, or faces left on a
// vertical stretch (the top-left rule of polygon fills), so a band of even
// width covers exactly Width rows or columns: a width-2 horizontal line at
// y = 51 paints rows 50 and 51, a width-3 one rows 50 to 52. Both ends are
// covered by the round caps. All arithmetic is exact in integers.
void wideLine(RasterCanvas& canvas, Point from, Point to, int width, TColor color)
{
    const int canvasWidth = canvas.width();
    const int canvasHeight = canvas.height();
    const std::int64_t w2 = std::int64_t{width} * width; // Width^2 = 4 (Width/2)^2
    const int reach = width / 2 + 1;
    const int left = std::max(std::min(from.x, to.x) - reach, 0);
    const int right = std::min(std::max(from.x, to.x) + reach, canvasWidth - 1);
    const int top = std::max(std::min(from.y, to.y) - reach, 0);
    const int bottom = std::min(std::max(from.y, to.y) + reach, canvasHeight - 1);

    const std::int64_t ddx = to.x - from.x;
    const std::int64_t ddy = to.y - from.y;
    const std::int64_t len2 = ddx * ddx + ddy * ddy;
    const std::uint32_t value = toRgb32(color);

    for (int y = top; y <= bottom; ++y) {
        std::uint32_t* row = canvas.bits() + static_cast<std::size_t>(y) * canvasWidth;
        for (int x = left; x <= right; ++x) {
            const std::int64_t vx = x - from.x;
            const std::int64_t vy = y - from.y;
            const std::int64_t along = vx * ddx + vy * ddy;
            std::int64_t lhs;   // 4 * distance^2 (scaled by len2 on the body)
            std::int64_t rhs;   // Width^2 at the same scale
            std::int64_t nx;    // outward direction at the nearest outline point
            std::int64_t ny;
            if (len2 == 0 || along <= 0) {
                lhs = 4 * (vx * vx + vy * vy);
                rhs = w2;
                nx = vx;
                ny = vy;
            } else if (along >= len2) {
                const std::int64_t ex = x - to.x;
                const std::int64_t ey = y - to.y;
                lhs = 4 * (ex * ex + ey * ey);
                rhs = w2;
                nx = ex;
                ny = ey;
            } else {
                const std::int64_t cross = ddx * vy - ddy * vx;
                lhs = 4 * cross * cross;
                rhs = w2 * len2;
                nx = vx * len2 - ddx * along;
                ny = vy * len2 - ddy * along;
            }
            if (lhs < rhs || (lhs == rhs && (ny < 0 || (ny == 0 && nx < 0))))
                row[x] = value;
        }
    }
}

} // namespace

RasterCanvas::RasterCanvas(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), toRgb32(0xFFFFFF))
{
}

TColor RasterCanvas::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    return fromRgb32(pixels_[static_cast<std::size_t>(y) * width_ + x]);
}

void RasterCanvas::setPixel(int x, int y, TColor color)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = toRgb32(color);
}

void RasterCanvas::FillRect(const Rect& r)
{
    const int left = std::max(r.Left, 0);
    const int top = std::max(r.Top, 0);
    const int right = std::min(r.Right, width_);
    const int bottom = std::min(r.Bottom, height_);
    if (left >= right || top >= bottom)
        return;
    const std::uint32_t value = toRgb32(brush.Color);
    for (int y = top; y < bottom; ++y) {
        std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
        if (brush.Style == BrushStyle::Solid) {
            std::fill(row + left, row + right, value);
        } else {
            for (int x = left; x < right; ++x)
                if (onDiagCross(x, y))
                    row[x] = value;
        }
    }
}

void RasterCanvas::TextOut(int x, int y, std::string_view utf8)
{
    if (text == nullptr)
        return;
    const TColor* background = brush.Style == BrushStyle::Solid ? &brush.Color : nullptr;
    text->textOut(*this, x, y, utf8, font, background);
}

void RasterCanvas::MoveTo(int x, int y)
{
    penPos_ = {x, y};
}

void RasterCanvas::LineTo(int x, int y)
{
    const Point from = penPos_;
    const Point to{x, y};
    penPos_ = to;
    if (pen.Width <= 1)
        thinLine(*this, from, to, pen.Color);
    else
        wideLine(*this, from, to, pen.Width, pen.Color);
}

// The ellipse inscribed in left <= x < right, top <= y < bottom: the pixels
// whose centres lie inside it (on the curve counts), outlined one pixel thick
// in the pen colour (every such pixel with a 4-neighbour outside the shape) and
// filled with the brush, solid or hatched; a hatched fill leaves the pixels
// between its lines untouched. A 4 x 4 box gives a disc without its corners.
void RasterCanvas::Ellipse(int left, int top, int right, int bottom)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    const std::int64_t w = right - left;
    const std::int64_t h = bottom - top;
    if (w <= 0 || h <= 0)
        return;

    // In doubled coordinates the centre is (left + right - 1, top + bottom - 1)
    // and the semi-axes are w and h: a pixel (x, y) is inside when
    // ((2x - cx) / w)^2 + ((2y - cy) / h)^2 <= 1, i.e. u^2 h^2 + v^2 w^2 <= w^2 h^2.
    const std::int64_t cx = left + right - 1;
    const std::int64_t cy = top + bottom - 1;
    const std::int64_t limit = w * w * h * h;
    auto inside = [&](int x, int y) {
        if (x < left || x >= right || y < top || y >= bottom)
            return false;
        const std::int64_t u = 2 * std::int64_t{x} - cx;
        const std::int64_t v = 2 * std::int64_t{y} - cy;
        return u * u * h * h + v * v * w * w <= limit;
    };

    const std::uint32_t penValue = toRgb32(pen.Color);
    const std::uint32_t brushValue = toRgb32(brush.Color);
    const int x0 = std::max(left, 0);
    const int x1 = std::min(right, width_);
    const int y0 = std::max(top, 0);
    const int y1 = std::min(bottom, height_);
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
        for (int x = x0; x < x1; ++x) {
            if (!inside(x, y))
                continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            if (edge)
                row[x] = penValue;
            else if (brush.Style == BrushStyle::Solid || onDiagCross(x, y))
                row[x] = brushValue;
        }
    }
}

void RasterCanvas::CopyRect(const Rect& dstRect, const RasterCanvas& source, const Rect& srcRect)
{
    // One to one: the copied block is the smaller of the two rectangles, then
    // clipped to both canvases.
    const int w = std::min(dstRect.Right - dstRect.Left, srcRect.Right - srcRect.Left);
    const int h = std::min(dstRect.Bottom - dstRect.Top, srcRect.Bottom - srcRect.Top);
    if (w <= 0 || h <= 0)
        return;
    // Offset from source to destination coordinates.
    const int ox = dstRect.Left - srcRect.Left;
    const int oy = dstRect.Top - srcRect.Top;
    const int sx0 = std::max({srcRect.Left, 0, -ox});
    const int sy0 = std::max({srcRect.Top, 0, -oy});
    const int sx1 = std::min({srcRect.Left + w, source.width_, width_ - ox});
    const int sy1 = std::min({srcRect.Top + h, source.height_, height_ - oy});
    if (sx0 >= sx1 || sy0 >= sy1)
        return;
    for (int sy = sy0; sy < sy1; ++sy) {
        const std::uint32_t* from = source.pixels_.data() + static_cast<std::size_t>(sy) * source.width_;
        std::uint32_t* into = pixels_.data() + static_cast<std::size_t>(sy + oy) * width_;
        // memmove: a canvas may copy onto itself.
        std::memmove(into + sx0 + ox, from + sx0, static_cast<std::size_t>(sx1 - sx0) * sizeof(std::uint32_t));
    }
}

} // namespace zentik
