/*
 * Measures the widest text a pattern allows and narrows a font until that text fits a line edit.
 * fitReadout ties the steps together: textAreaWidth gives the room, fittingFont tries stretches
 * against widestTextWidth, and the result becomes the box's font.
 */
#include "zentik_/readout_font.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

namespace zentik {

namespace {

double widestOf(const QFontMetricsF& metrics, QStringView characters)
{
    double widest = 0;
    for (QChar c : characters)
        widest = std::max(widest, metrics.horizontalAdvance(c));
    return widest;
}

// QLineEdit keeps this much room either side of its text; the readouts give it back
// through negative text margins, so only the frame is left.
constexpr int LineEditInnerMargin = 2;

} // namespace

double widestTextWidth(const QFont& font, QStringView pattern)
{
    const QFontMetricsF metrics(font);
    const double digit = widestOf(metrics, u"0123456789");
    // Letters can be narrower than digits, so F takes the wider of both sets.
    const double hexDigit = std::max(digit, widestOf(metrics, u"ABCDEF"));
    double width = 0;
    for (QChar c : pattern) {
        if (c == u'9')
            width += digit;
        else if (c == u'F')
            width += hexDigit;
        else
            width += metrics.horizontalAdvance(c);
    }
    return width;
}

QFont fittingFont(QFont font, QStringView pattern, int width)
{
    // Starting from 100 drops any earlier stretch, so refitting does not narrow further each time.
    // A text 58.3 wide needs 59 + 1 = 60 pixels. If nothing fits, the font is left at 50.
    for (int stretch = 100; stretch >= 50; --stretch) {
        font.setStretch(stretch);
        if (std::ceil(widestTextWidth(font, pattern)) + 1 <= width)
            break;
    }
    return font;
}

int textAreaWidth(const QLineEdit* box)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    const QMargins margins = box->textMargins();
    // Negative margins add room: with contents 100 wide and -2 on both sides, 100 + 2 + 2 - 4
    // gives 100.
    return contents.width() - margins.left() - margins.right() - 2 * LineEditInnerMargin;
}

void fitReadout(QLineEdit* box, QStringView pattern)
{
    box->setFont(fittingFont(box->font(), pattern, textAreaWidth(box)));
}

} // namespace zentik
