/*
 * Draws text by turning a string into a mask of ones and zeros, keeping the mask, and painting ink
 * through it. Both textOut and cellSize go through mask(), which searches the cache and calls
 * render() on a miss. render() picks a pixel size with cellFont, paints black on white with
 * QPainter and thresholds the result. Colours are not part of the key, so one mask serves every
 * ink and background.
 */
#include "raster/qt_text.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace zentik {

namespace {

// Keeps the mask cache bounded when callers pass ever new strings; the clock
// itself needs 12 numerals and at most 31 day numbers.
constexpr std::size_t MaxMasks = 512;

std::uint64_t fnv1a(std::uint64_t h, std::string_view bytes)
{
    // Unsigned, so UTF-8 bytes above 127 are not sign-extended into the upper bits of the hash.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::uint64_t maskHash(std::string_view text, const Font& font)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    h = fnv1a(h, text);
    // The zero byte keeps text and face apart: without it "ab" with face "c" would hash like "a"
    // with face "bc".
    h = fnv1a(h, std::string_view("\0", 1));
    h = fnv1a(h, font.Name);
    // The shift leaves bit 0 for bold: height 16 gives 32 plain and 33 bold.
    h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(font.Height)) << 1 | (font.Bold ? 1u : 0u);
    h *= 0x100000001b3ull;
    return h;
}

// The QFont whose ascent + descent (the cell height, internal leading
// included) is the requested height, or as close below it as the face allows.
QFont cellFont(const Font& font)
{
    QFont f(QString::fromUtf8(font.Name.data(), static_cast<qsizetype>(font.Name.size())));
    f.setBold(font.Bold);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    f.setHintingPreference(QFont::PreferFullHinting);
    const int wanted = std::max(font.Height, 1);
    // Stays 1 when even the smallest size is taller than wanted; render() then cuts the glyphs at
    // the cell's edge.
    int best = 1;
    // Cell height grows with the pixel size; take the largest size that fits.
    for (int px = 1; px <= wanted * 2; ++px) {
        f.setPixelSize(px);
        const QFontMetrics m(f);
        if (m.ascent() + m.descent() <= wanted)
            best = px;
        else
            break;
    }
    f.setPixelSize(best);
    return f;
}

} // namespace

void installFontSubstitutions()
{
    static const char* const pairs[][2] = {
        {"ＭＳ ゴシック", "IPAGothic"},
        {"ＭＳ Ｐゴシック", "IPAPGothic"},
    };
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    for (const auto& pair : pairs) {
        const QString requested = QString::fromUtf8(pair[0]);
        QStringList list{QString::fromUtf8(pair[1])};
        for (const QString& family : japanese)
            if (!list.contains(family))
                list.append(family);
        // insertSubstitutions adds to an existing list, so the old one goes first and the order
        // stays as built here.
        QFont::removeSubstitutions(requested);
        QFont::insertSubstitutions(requested, list);
    }
}

QtTextRasterizer::QtTextRasterizer()
{
    masks_.reserve(64);
}

QtTextRasterizer::~QtTextRasterizer() = default;

QtTextRasterizer::Mask QtTextRasterizer::render(std::uint64_t hash, std::string_view utf8, const Font& font) const
{
    Mask m;
    m.hash = hash;
    // The mask owns copies, since the caller's views may not outlive this call.
    m.text.assign(utf8);
    m.face.assign(font.Name);
    m.height = std::max(font.Height, 0);
    m.bold = font.Bold;

    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const QFont qfont = cellFont(font);
    const QFontMetrics metrics(qfont);
    m.width = std::max(metrics.horizontalAdvance(text), 0);
    m.coverage.assign(static_cast<std::size_t>(m.width) * static_cast<std::size_t>(m.height), 0);
    // An image without width or height cannot be painted on. The empty mask is still cached, and
    // textOut draws nothing for it.
    if (m.width == 0 || m.height == 0)
        return m;

    QImage image(m.width, m.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(qfont);
        painter.setPen(Qt::black);
        // drawText takes the baseline, so the ascent puts the top of the cell at row 0.
        painter.drawText(0, metrics.ascent(), text);
    }
    for (int y = 0; y < m.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < m.width; ++x)
            m.coverage[static_cast<std::size_t>(y) * m.width + x] = (qGray(line[x]) < 128) ? 1 : 0;
    }
    return m;
}

// The reference holds only until the next call, which may clear or reallocate masks_.
const QtTextRasterizer::Mask& QtTextRasterizer::mask(std::string_view utf8, const Font& font)
{
    const std::uint64_t hash = maskHash(utf8, font);
    // The hash only speeds up the search; comparing the other fields keeps a collision from
    // returning another string's mask.
    for (const Mask& m : masks_)
        if (m.hash == hash && m.height == font.Height && m.bold == font.Bold && m.text == utf8 && m.face == font.Name)
            return m;
    if (masks_.size() >= MaxMasks)
        masks_.clear();
    masks_.push_back(render(hash, utf8, font));
    ++rendered_;
    return masks_.back();
}

QtTextRasterizer::CellSize QtTextRasterizer::cellSize(std::string_view utf8, const Font& font)
{
    const Mask& m = mask(utf8, font);
    return {m.width, m.height};
}

void QtTextRasterizer::textOut(RasterCanvas& canvas, int x, int y, std::string_view utf8, const Font& font,
                               const TColor* background)
{
    const Mask& m = mask(utf8, font);
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + m.width, canvas.width());
    const int y1 = std::min(y + m.height, canvas.height());
    if (x0 >= x1 || y0 >= y1)
        return;
    const std::uint32_t ink = toRgb32(font.Color);
    const std::uint32_t paper = background ? toRgb32(*background) : 0;
    std::uint32_t* bits = canvas.bits();
    for (int py = y0; py < y1; ++py) {
        std::uint32_t* row = bits + static_cast<std::size_t>(py) * canvas.width();
        // Mask positions count from the unclipped corner: with x = -3, canvas column 0 reads mask
        // column 3.
        const std::uint8_t* cover = m.coverage.data() + static_cast<std::size_t>(py - y) * m.width;
        for (int px = x0; px < x1; ++px) {
            if (cover[px - x])
                row[px] = ink;
            else if (background)
                row[px] = paper;
        }
    }
}

} // namespace zentik
