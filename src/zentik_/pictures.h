// The program's pictures: the two-image glyphs of the bitmap buttons and the
// program icon, drawn as XPM text in pictures/ and built into the program.
#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>

namespace zentik {

// One per bitmap button, named after it.
enum class Glyph {
    bbtnpen,      // pencil
    BitBtn1,      // question mark
    BitBtn2,      // alarm clock
    BitBtn3,      // door
    bbtnIroPatan, // colour disc
};

struct GlyphImages {
    QImage normal;   // drawn while the button is enabled
    QImage disabled; // drawn while it is disabled
};

// The bitmap as drawn: the enabled and the disabled image side by side.
QImage glyphBitmap(Glyph which);

// Cuts a bitmap into `count` images of equal width, left to right, and makes the
// colour of the bitmap's lower-left pixel transparent wherever it occurs.
// The images are ARGB32; only the first two are returned here.
GlyphImages splitGlyph(const QImage& bitmap, int count = 2);

// glyphBitmap split and made transparent.
GlyphImages glyphImages(Glyph which);

// The size of one image (16 x 16, or 18 x 18 for BitBtn1): a button's icon size.
QSize glyphSize(Glyph which);

// The glyph as an icon: the first image for QIcon::Normal, the second for
// QIcon::Disabled. Needs a QGuiApplication.
QIcon buttonGlyph(Glyph which);

// The 32 x 32 program icon with its transparency.
QImage programIconImage();
QIcon programIcon();

} // namespace zentik
