// A text backend that draws nothing. With `record` it notes each call; off by
// default, as noting allocates and the allocation tests count allocations.
#pragma once

#include "raster/canvas.h"

#include <string>
#include <string_view>
#include <vector>

namespace zentik::test {

class FakeTextRasterizer final : public TextRasterizer {
public:
    struct Call {
        int x, y;
        std::string text;
        int height;
        bool opaque;
        TColor background;
    };

    void textOut(RasterCanvas&, int x, int y, std::string_view utf8, const Font& font, const TColor* bg) override
    {
        if (record)
            calls.push_back({x, y, std::string(utf8), font.Height, bg != nullptr, bg ? *bg : 0});
    }

    bool record = false;
    std::vector<Call> calls;
};

} // namespace zentik::test
