// Readout fonts that show the whole text of every value in the designed boxes. The
// substitute faces draw digits wider than the original 6-pixel half-width ones, so
// the face is narrowed (font stretch) until the widest text a readout can hold fits.
#pragma once

#include <QFont>
#include <QStringView>

class QLineEdit;

namespace zentik {

// The widest text of a readout format, in pixels: in `pattern`, '9' stands for the
// widest decimal digit, 'F' for the widest upper-case hexadecimal digit, and every
// other character for itself.
double widestTextWidth(const QFont& font, QStringView pattern);

// `font` narrowed, in steps of one per cent down to half its width, until
// widestTextWidth(pattern) + 1 (room for the caret) is at most `width`.
QFont fittingFont(QFont font, QStringView pattern, int width);

// The width a line edit leaves for its text: its own minus the style's frame and the
// text margins.
int textAreaWidth(const QLineEdit* box);

// Gives the box the fitting variant of its font, so its texts never scroll.
void fitReadout(QLineEdit* box, QStringView pattern);

// Patterns of the widest readout texts.
inline constexpr QStringView HexPattern = u"FFFFFF";
inline constexpr QStringView TripletPattern = u"999,999,999";

} // namespace zentik
