// The contrast verdict: how well the numerals' colour reads against the dial's,
// by the WCAG 2.x contrast ratio and its levels.
#pragma once

#include "colour/colour.h"

#include <string>

namespace zentik {

// Relative luminance (0..1) of a 0x00BBGGRR colour, through the sRGB transfer curve.
double relativeLuminance(TColor color);

// (L1 + 0.05) / (L2 + 0.05) with L1 the lighter of the two: 1 to 21, order-free.
double contrastRatio(TColor a, TColor b);

// The ratio in hundredths, truncated: a ratio of 4.499 gives 449, never 450.
int contrastHundredths(TColor a, TColor b);

enum class ContrastLevel {
    Insufficient, // below 3
    AALarge,      // 3 or more: large text only
    AA,           // 4.5 or more
    AAA,          // 7 or more
};

// The level of a truncated ratio, so the level always agrees with the number shown.
ContrastLevel contrastLevel(int hundredths);
const char* contrastLevelName(ContrastLevel level); // "AAA", "AA", "AA大", "不足"

// "コントラスト比 4.52:1 AA" for the numerals' colour on the dial's.
std::string contrastVerdict(TColor mojiro, TColor baniro);

// Keeps the verdict in the status bar while the picker is off: written only when its
// text changes. While picking the bar belongs to the picker's message and is left alone.
class ContrastStatus {
public:
    // The verdict's words: contrastVerdict, or the same verdict in the user's language.
    using VerdictText = std::string (*)(TColor mojiro, TColor baniro);

    explicit ContrastStatus(TextBox& box, VerdictText verdict = contrastVerdict) : box_(box), verdictText_(verdict) {}

    // Called on every tick. With the option switched off the bar is emptied once, as
    // the picker leaves it, and then left alone.
    void update(bool picking, bool enabled, TColor mojiro, TColor baniro);

private:
    TextBox& box_;
    VerdictText verdictText_;
    bool showing_ = false;
    // The verdict of the last pair seen: colours change far less often than the clock ticks.
    TColor verdictFor_[2] = {0, 0};
    std::string verdict_;
};

} // namespace zentik
