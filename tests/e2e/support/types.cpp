/*
 * Writes rectangles and colours as short text for streams, counts exact colour matches in an
 * image, and saves its pixels as binary PPM.
 */
#include "types.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <ostream>

namespace zentik::e2e {

std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    // A negative offset brings its own minus sign: {-5, 10, 20, 30} prints as 20x30-5+10.
    os << r.width << 'x' << r.height << (r.x < 0 ? "" : "+") << r.x << (r.y < 0 ? "" : "+") << r.y;
    return os;
}

std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    // Seven characters and the closing null.
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", unsigned(c.hex()));
    return os << text;
}

int Image::count(Rgb colour) const
{
    return int(std::count(pixels.begin(), pixels.end(), colour));
}

bool Image::writePpm(const std::filesystem::path& file) const
{
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << width << ' ' << height << "\n255\n";
    for (const Rgb& p : pixels) {
        const char bytes[3] = {char(p.r), char(p.g), char(p.b)};
        out.write(bytes, 3);
    }
    return bool(out.flush());
}

}  // namespace zentik::e2e
