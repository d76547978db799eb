// The classic desktop look of the control table, on top of Qt's built-in "Windows"
// style: 2-px sunken edit borders, raised bevelled buttons, square scroll-bar arrows
// and thumb, dotted focus rectangles, group captions on their frame line, and button
// glyphs placed by their button's margin rather than centred.
#pragma once

#include <QProxyStyle>

class QAbstractButton;
class QFont;

namespace zentik {

class ClassicStyle final : public QProxyStyle {
public:
    ClassicStyle();

    // Side of a scroll bar's arrow buttons and of its thumb (the bars have no page size).
    static constexpr int ScrollBarExtent = 17;

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

// A bitmap button's glyph distance from the left of its face, inside the bevel;
// -1 (the default) centres it. Kept on the button for the style to read.
void setGlyphMargin(QAbstractButton* button, int margin);
int glyphMargin(const QWidget* button);

// Where a glyph of `glyph` size goes on a button face of `face` size (the bevel
// included) with the given margin: inside the 2-pixel bevel, centred vertically,
// one pixel down and right while pressed.
QPoint glyphPosition(QSize face, QSize glyph, int margin, bool pressed);

// Makes the classic style the application's style.
void installClassicStyle();

// The font with its anti-aliasing switched off, so control text is drawn crisp.
QFont crisp(QFont font);

} // namespace zentik
