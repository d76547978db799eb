/*
 * Turns compiled-in XPM data into Qt images and icons. A button glyph passes from xpmOf through
 * glyphBitmap to splitGlyph, which cuts it and keys out its background, and buttonGlyph wraps the
 * two halves as icon states. The pictures are decoded anew on each call, as nothing is cached.
 */
#include "zentik_/pictures.h"

#include "zentik_/pictures/BitBtn1.xpm"
#include "zentik_/pictures/BitBtn2.xpm"
#include "zentik_/pictures/BitBtn3.xpm"
#include "zentik_/pictures/MAINICON.xpm"
#include "zentik_/pictures/bbtnIroPatan.xpm"
#include "zentik_/pictures/bbtnpen.xpm"

#include <QPixmap>

namespace zentik {

namespace {

const char* const* xpmOf(Glyph which)
{
    switch (which) {
    case Glyph::bbtnpen:
        return bbtnpen_xpm;
    case Glyph::BitBtn1:
        return BitBtn1_xpm;
    case Glyph::BitBtn2:
        return BitBtn2_xpm;
    case Glyph::BitBtn3:
        return BitBtn3_xpm;
    case Glyph::bbtnIroPatan:
        return bbtnIroPatan_xpm;
    }
    return bbtnpen_xpm;
}

} // namespace

QImage glyphBitmap(Glyph which)
{
    return QImage(xpmOf(which)).convertToFormat(QImage::Format_RGB32);
}

GlyphImages splitGlyph(const QImage& bitmap, int count)
{
    if (bitmap.isNull() || count < 1)
        return {};
    QImage argb = bitmap.convertToFormat(QImage::Format_ARGB32);
    // Read before the loop, which clears this very pixel. Alpha is forced to opaque here and in
    // the comparison, so only the RGB part decides.
    const QRgb transparent = argb.pixel(0, argb.height() - 1) | 0xFF000000u;
    for (int y = 0; y < argb.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if ((line[x] | 0xFF000000u) == transparent)
                line[x] = 0;
    }
    // Whole division: a 32-pixel bitmap with count 2 gives 16 each, and 33 would also give 16,
    // leaving the last column out.
    const int width = argb.width() / count;
    GlyphImages images;
    images.normal = argb.copy(0, 0, width, argb.height());
    // With count 1, disabled stays a null image.
    if (count > 1)
        images.disabled = argb.copy(width, 0, width, argb.height());
    return images;
}

GlyphImages glyphImages(Glyph which)
{
    return splitGlyph(glyphBitmap(which));
}

QSize glyphSize(Glyph which)
{
    const QImage bitmap = glyphBitmap(which);
    // The halving matches splitGlyph's default count of 2.
    return {bitmap.width() / 2, bitmap.height()};
}

QIcon buttonGlyph(Glyph which)
{
    const GlyphImages images = glyphImages(which);
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(images.normal), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(images.disabled), QIcon::Disabled);
    return icon;
}

QImage programIconImage()
{
    return QImage(MAINICON_xpm).convertToFormat(QImage::Format_ARGB32);
}

QIcon programIcon()
{
    return QIcon(QPixmap::fromImage(programIconImage()));
}

} // namespace zentik
