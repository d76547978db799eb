// Text for the raster canvas through Qt's font machinery (QtGui only).
#pragma once

#include "raster/canvas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zentik {

// Maps the Japanese Gothic faces the clock asks for onto the faces this system
// has: "ＭＳ ゴシック" -> IPAGothic, "ＭＳ Ｐゴシック" -> IPAPGothic, then any
// Japanese-capable family. Needs a QGuiApplication; calling it again is harmless.
void installFontSubstitutions();

// Draws strings without smoothing. Each (text, face, height, bold) is rendered
// once with QPainter into a one-bit coverage mask; later calls only composite
// that mask, so a warm call does no QPainter work and allocates nothing.
class QtTextRasterizer final : public TextRasterizer {
public:
    QtTextRasterizer();
    ~QtTextRasterizer() override;
    QtTextRasterizer(const QtTextRasterizer&) = delete;
    QtTextRasterizer& operator=(const QtTextRasterizer&) = delete;

    void textOut(RasterCanvas& canvas, int x, int y, std::string_view utf8, const Font& font,
                 const TColor* background) override;

    // Size of the text cell (advance width x cell height) the string gets.
    struct CellSize {
        int width = 0;
        int height = 0;
    };
    CellSize cellSize(std::string_view utf8, const Font& font);

    // Number of masks rendered so far (each one QPainter pass).
    std::size_t renderedMasks() const { return rendered_; }

private:
    struct Mask {
        std::uint64_t hash = 0;
        std::string text;
        std::string face;
        int height = 0;
        bool bold = false;
        int width = 0;
        std::vector<std::uint8_t> coverage; // width * height, 1 where a glyph pixel is
    };

    const Mask& mask(std::string_view utf8, const Font& font);
    Mask render(std::uint64_t hash, std::string_view utf8, const Font& font) const;

    std::vector<Mask> masks_;
    std::size_t rendered_ = 0;
};

} // namespace zentik
