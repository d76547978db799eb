/*
 * Turns fixed-layout time text into a ClockTime, checking layout, then digits, then ranges, and
 * prints hand ends and minute marks as text.
 */
#include "clock/hand_ends_text.h"

#include <cstdio>

namespace zentik {

namespace {

// Signs and spaces fail; on failure value may hold a partial number.
bool digits(std::string_view s, int& value)
{
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

} // namespace

std::optional<ClockTime> ParseClockTime(std::string_view s)
{
    // The length test comes first, keeping the indexing and substr calls in bounds.
    if (s.size() != 12 || s[2] != ':' || s[5] != ':' || s[8] != '.')
        return std::nullopt;
    int h, m, sec, ms;
    if (!digits(s.substr(0, 2), h) || !digits(s.substr(3, 2), m) || !digits(s.substr(6, 2), sec) ||
        !digits(s.substr(9, 3), ms))
        return std::nullopt;
    // No sign gets past digits, so upper bounds suffice, and three digits cap ms at 999.
    if (h > 23 || m > 59 || sec > 59)
        return std::nullopt;
    ClockTime t;
    t.Hour = static_cast<std::uint16_t>(h);
    t.Minute = static_cast<std::uint16_t>(m);
    t.Second = static_cast<std::uint16_t>(sec);
    t.Millisecond = static_cast<std::uint16_t>(ms);
    return t;
}

std::string FormatHandEnds(const HandEnds& e)
{
    char line[96];
    std::snprintf(line, sizeof line, "hour %d,%d minute %d,%d second %d,%d tail %d,%d", e.HourEnd.x, e.HourEnd.y,
                  e.MinuteEnd.x, e.MinuteEnd.y, e.SecondEnd.x, e.SecondEnd.y, e.TailEnd.x, e.TailEnd.y);
    return line;
}

std::string FormatMinuteMark(int i, const MinuteMark& m)
{
    // Four 32-bit ints of up to 11 characters plus 13 fixed ones make 57, which fits.
    char line[64];
    std::snprintf(line, sizeof line, "mark %d %d,%d size %d", i, m.point.x, m.point.y, m.size);
    return line;
}

} // namespace zentik
