// One tick of the clock face, drawn into the off-screen ClockBitmap, and the
// block copy into the clock image's picture.
#include "clock/face.h"

#include <chrono>
#include <ctime>

namespace zentik {

namespace {

constexpr std::string_view GothicFace = "ＭＳ ゴシック";

constexpr TColor DateBoxGrey = 0xBBBBBB;
constexpr TColor DateBoxDark = 0x444444;
constexpr TColor DateBoxLight = 0xEEEEEE;
constexpr TColor DayNumberColor = 0x000000;
constexpr TColor MarkColor = 0x111111;
constexpr TColor HandColor = 0x992211;
constexpr TColor SecondHandColor = 0x112299;

struct Numeral {
    std::string_view text;
    int x;
    int y;
};

// Top-left corners of the numerals' text cells, drawn in this order.
constexpr Numeral Numerals[12] = {
    {"12", 43, 5}, {"1", 67, 11}, {"2", 82, 26},  {"3", 85, 44},  {"4", 80, 63},  {"5", 66, 76},
    {"6", 47, 81}, {"7", 30, 77}, {"8", 15, 64},  {"9", 7, 44},   {"10", 11, 27}, {"11", 25, 11},
};

std::tm localNow(std::chrono::system_clock::time_point now)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    return parts;
}

// Steps 3 to 7: dial, numerals, date box and its frame.
void drawDialLayer(RasterCanvas& c, TColor dial, TColor numerals)
{
    // 3. Dial.
    c.brush = {dial, BrushStyle::Solid};
    c.FillRect(ClockRect);

    // 4. Numerals, each on an opaque cell in the dial colour.
    c.font = {GothicFace, 16, true, numerals};
    for (const Numeral& n : Numerals)
        c.TextOut(n.x, n.y, n.text);

    // 5. Date box.
    c.brush = {DateBoxGrey, BrushStyle::Solid};
    c.FillRect({64, 45, 80, 57});

    // 6, 7. Sunken frame: dark top and left, light bottom and right.
    c.pen = {DateBoxDark, 1};
    c.MoveTo(80, 45);
    c.LineTo(64, 45);
    c.LineTo(64, 57);
    c.pen.Color = DateBoxLight;
    c.LineTo(80, 57);
    c.LineTo(80, 45);
}

} // namespace

ClockTime SystemClock::timeOfDay()
{
    const auto now = std::chrono::system_clock::now();
    const std::tm parts = localNow(now);
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const long long ms = ((sinceEpoch % 1000) + 1000) % 1000;
    ClockTime t;
    t.Hour = static_cast<std::uint16_t>(parts.tm_hour);
    t.Minute = static_cast<std::uint16_t>(parts.tm_min);
    // A leap second reads as the last ordinary second.
    t.Second = static_cast<std::uint16_t>(parts.tm_sec > 59 ? 59 : parts.tm_sec);
    t.Millisecond = static_cast<std::uint16_t>(ms);
    return t;
}

int SystemClock::dayOfMonth()
{
    return localNow(std::chrono::system_clock::now()).tm_mday;
}

void InitClockFace(ClockFace& face, TextRasterizer& text)
{
    face.ClockBitmap = RasterCanvas(ClockRect.Right, ClockRect.Bottom);
    face.ClockBitmap.text = &text;
    face.hands = HandEnds{};
    for (int i = 0; i < 60; ++i)
        face.marks[i] = MinuteMarkPoint(i);
    face.dialLayer = RasterCanvas(ClockRect.Right, ClockRect.Bottom);
    face.dialLayerValid = false;
}

void DrawClockFace(ClockFace& face, TColor dial, TColor numerals, LocalClock& clock)
{
    RasterCanvas& c = face.ClockBitmap;

    // 2. The time of day.
    const ClockTime now = clock.timeOfDay();
    face.shownTime = now;

    // 3 to 7 paint the same pixels for the same colours: they are drawn once per
    // colour pair and copied in on the other ticks.
    if (face.dialLayerValid && face.dialLayerDial == dial && face.dialLayerNumerals == numerals) {
        c.CopyRect(ClockRect, face.dialLayer, ClockRect);
    } else {
        drawDialLayer(c, dial, numerals);
        face.dialLayer.CopyRect(ClockRect, c, ClockRect);
        face.dialLayerValid = true;
        face.dialLayerDial = dial;
        face.dialLayerNumerals = numerals;
    }

    // 8. Day of the month, two digits, read from the clock now.
    const int day = clock.dayOfMonth();
    const char dd[2] = {static_cast<char>('0' + (day / 10) % 10), static_cast<char>('0' + day % 10)};
    c.brush = {DateBoxGrey, BrushStyle::Solid}; // the cell takes the box's grey
    c.font = {GothicFace, 11, true, DayNumberColor};
    c.TextOut(65, 46, std::string_view(dd, 2));

    // 9. Minute marks.
    c.brush = {MarkColor, BrushStyle::Solid};
    for (const MinuteMark& m : face.marks)
        c.FillRect({m.point.x, m.point.y, m.point.x + m.size, m.point.y + m.size});

    // 10. Hands.
    face.hands = ComputeHandEnds(now);
    const HandEnds& h = face.hands;

    // 11, 12. Hour and minute hands.
    c.pen = {HandColor, 3};
    c.MoveTo(ClockCenter.x, ClockCenter.y);
    c.LineTo(h.HourEnd.x, h.HourEnd.y);
    c.pen.Width = 2;
    c.MoveTo(ClockCenter.x, ClockCenter.y);
    c.LineTo(h.MinuteEnd.x, h.MinuteEnd.y);

    // 13. Second hand and its tail.
    c.pen = {SecondHandColor, 1};
    c.MoveTo(ClockCenter.x, ClockCenter.y);
    c.LineTo(h.SecondEnd.x, h.SecondEnd.y);
    c.MoveTo(ClockCenter.x, ClockCenter.y);
    c.LineTo(h.TailEnd.x, h.TailEnd.y);

    // 14. Tail dot, hatched inside.
    c.brush = {SecondHandColor, BrushStyle::DiagCross};
    c.Ellipse(h.TailEnd.x - 2, h.TailEnd.y - 2, h.TailEnd.x + 2, h.TailEnd.y + 2);
}

void PresentClockFace(const ClockFace& face, RasterCanvas& picture)
{
    picture.CopyRect(ClockRect, face.ClockBitmap, ClockRect);
}

} // namespace zentik
