// The text form of instants and hand ends used by the command-line tools:
// "HH:MM:SS.mmm" in, "hour X,Y minute X,Y second X,Y tail X,Y" out.
#pragma once

#include "clock/geometry.h"

#include <optional>
#include <string>
#include <string_view>

namespace zentik {

// HH 00-23, MM 00-59, SS 00-59, mmm 000-999, each with exactly that many digits.
std::optional<ClockTime> ParseClockTime(std::string_view text);

std::string FormatHandEnds(const HandEnds& e);

// "mark I X,Y size S"
std::string FormatMinuteMark(int i, const MinuteMark& m);

} // namespace zentik
