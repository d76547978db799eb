// zentik-face: the hand end points of one instant, and optionally that
// instant's clock face as a PNG.
//
//   zentik-face HH:MM:SS.mmm [DAY] [-o FILE.png]
#include "clock/face.h"
#include "clock/hand_ends_text.h"
#include "raster/qt_text.h"

#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

using namespace zentik;

// Default slot colours: dial 136, 204, 255 and numerals 17, 153, 17.
constexpr TColor DefaultDial = 0xFFCC88;
// TColor holds red in its low byte, so 0xFFCC88 above is blue 255, green 204, red 136; this value
// reads the same in either order.
constexpr TColor DefaultNumerals = 0x119911;

int usage()
{
    std::fputs("usage: zentik-face HH:MM:SS.mmm [DAY] [-o FILE.png]\n"
               "  HH 00-23, MM 00-59, SS 00-59, mmm 000-999; DAY 1-31 (default 1)\n",
               stderr);
    return 2;
}

std::optional<int> parseDay(const char* s)
{
    const std::size_t len = std::strlen(s);
    // At most two digits get through, so the sum below cannot overflow.
    if (len < 1 || len > 2)
        return std::nullopt;
    int day = 0;
    for (std::size_t i = 0; i < len; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return std::nullopt;
        // "07" gives 0, then 7; "32" gives 3, then 32, which the range check rejects.
        day = day * 10 + (s[i] - '0');
    }
    if (day < 1 || day > 31)
        return std::nullopt;
    return day;
}

// Gives the drawing code the instant from the command line in place of a running clock, so the
// same arguments show the same time.
class FixedClock final : public LocalClock {
public:
    FixedClock(ClockTime t, int day) : t_(t), day_(day) {}
    ClockTime timeOfDay() override { return t_; }
    int dayOfMonth() override { return day_; }

private:
    ClockTime t_;
    int day_;
};

} // namespace

int main(int argc, char** argv)
{
    std::optional<ClockTime> time;
    std::optional<int> day;
    const char* output = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "-o") == 0) {
            if (output || i + 1 >= argc || argv[i + 1][0] == '\0')
                return usage();
            // Steps past the file name so that the loop does not take it for a time or a day.
            output = argv[++i];
        } else if (!time) {
            time = ParseClockTime(arg);
            if (!time)
                return usage();
        } else if (!day) {
            day = parseDay(arg);
            if (!day)
                return usage();
        } else {
            return usage();
        }
    }
    if (!time)
        return usage();

    const HandEnds e = ComputeHandEnds(*time);
    std::printf("%s\n", FormatHandEnds(e).c_str());
    // Sends the line out before Qt starts; if Qt aborts for want of a platform plugin, buffered
    // output would be lost.
    std::fflush(stdout);
    if (!output)
        return 0;

    // Fonts need a GUI application, never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must exist before any font work below. The arguments are already parsed, so Qt may strip its
    // own options from argv.
    QGuiApplication app(argc, argv);
    installFontSubstitutions();

    QtTextRasterizer text;
    ClockFace face;
    InitClockFace(face, text);
    FixedClock clock(*time, day.value_or(1));
    DrawClockFace(face, DefaultDial, DefaultNumerals, clock);

    const RasterCanvas& bitmap = face.ClockBitmap;
    // QImage borrows these pixels without copying, so face must outlive it. Each row is width * 4
    // bytes, with no padding.
    QImage image(reinterpret_cast<const uchar*>(bitmap.bits()), bitmap.width(), bitmap.height(),
                 bitmap.width() * 4, QImage::Format_RGB32);
    if (!image.save(QString::fromLocal8Bit(output), "PNG")) {
        std::fprintf(stderr, "zentik-face: cannot write %s\n", output);
        // 1 means the write failed, after the end points were printed; 2 means bad arguments.
        return 1;
    }
    return 0;
}
