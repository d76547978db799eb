#include "colour/contrast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zentik {

namespace {

double linearChannel(unsigned value)
{
    const double c = value / 255.0;
    // WCAG 2.x writes the knee as 0.03928; for 8-bit values it falls between the same
    // two codes (10 and 11) as the sRGB standard's 0.04045.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(TColor color)
{
    const double r = linearChannel(color & 0xFFu);
    const double g = linearChannel((color >> 8) & 0xFFu);
    const double b = linearChannel((color >> 16) & 0xFFu);
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

double contrastRatio(TColor a, TColor b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int contrastHundredths(TColor a, TColor b)
{
    // The tiny allowance only absorbs rounding in the division (21 must not come out
    // as 20.99); no pair of 8-bit colours lies that close below a hundredth.
    return static_cast<int>(std::floor(contrastRatio(a, b) * 100.0 + 1e-7));
}

ContrastLevel contrastLevel(int hundredths)
{
    if (hundredths >= 700)
        return ContrastLevel::AAA;
    if (hundredths >= 450)
        return ContrastLevel::AA;
    if (hundredths >= 300)
        return ContrastLevel::AALarge;
    return ContrastLevel::Insufficient;
}

const char* contrastLevelName(ContrastLevel level)
{
    switch (level) {
    case ContrastLevel::AAA:
        return "AAA";
    case ContrastLevel::AA:
        return "AA";
    case ContrastLevel::AALarge:
        return "AA大";
    case ContrastLevel::Insufficient:
        break;
    }
    return "不足";
}

std::string contrastVerdict(TColor mojiro, TColor baniro)
{
    const int h = contrastHundredths(mojiro, baniro);
    char number[32];
    std::snprintf(number, sizeof number, "%d.%02d", h / 100, h % 100);
    return std::string("コントラスト比 ") + number + ":1 " + contrastLevelName(contrastLevel(h));
}

void ContrastStatus::update(bool picking, bool enabled, TColor mojiro, TColor baniro)
{
    if (picking) {
        showing_ = false;
        return;
    }
    if (enabled) {
        if (verdict_.empty() || verdictFor_[0] != mojiro || verdictFor_[1] != baniro) {
            verdict_ = verdictText_(mojiro, baniro);
            verdictFor_[0] = mojiro;
            verdictFor_[1] = baniro;
        }
        writeIfDifferent(box_, verdict_);
    }
    else if (showing_)
        writeIfDifferent(box_, std::string());
    showing_ = enabled;
}

} // namespace zentik
