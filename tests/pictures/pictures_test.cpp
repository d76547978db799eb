// The button glyphs and the program icon: sizes, transparency, the disabled
// image, and the colours each picture is made of where the eye expects them.
#include "zentik_/pictures.h"

#include "support/qt_app_environment.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPixmap>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zentik::test {
namespace {

// Initialising this variable registers the environment before the tests run. Googletest takes
// ownership of it, so it is not deleted here. QPixmap and QIcon need the application object it is
// set up with.
[[maybe_unused]] auto* const qtApp =
    ::testing::AddGlobalTestEnvironment(new zentik::test::QtAppEnvironment<QGuiApplication>);

// The sixteen colours the pictures are drawn with.
constexpr QRgb Black = 0xFF000000, Maroon = 0xFF800000, Green = 0xFF008000, Olive = 0xFF808000,
               Navy = 0xFF000080, Purple = 0xFF800080, Teal = 0xFF008080, Silver = 0xFFC0C0C0,
               Grey = 0xFF808080, Red = 0xFFFF0000, Yellow = 0xFFFFFF00, Blue = 0xFF0000FF,
               Cyan = 0xFF00FFFF, White = 0xFFFFFFFF;

// Pixels with any transparency are left out, so the result can be compared exactly with the set of
// colours a picture is meant to have.
std::set<QRgb> opaqueColours(const QImage& image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255)
                colours.insert(image.pixel(x, y));
    return colours;
}

// Each comparison adds 0 or 1, which counts the pixels that are fully opaque.
int opaqueCount(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) == 255;
    return n;
}

// Share of the region's pixels drawn in the colour.
double share(const QImage& image, QRect region, QRgb colour)
{
    int hits = 0;
    // QRect's right and bottom are the last column and row inside it, hence the inclusive loops.
    // The region has to lie within the image. A share above 0.2 of a 6 x 6 region means at least 8
    // of its 36 pixels, and a share of exactly 0.0 means not one.
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            hits += image.pixel(x, y) == colour;
    return double(hits) / (region.width() * region.height());
}

// What one button picture is expected to be. The size is the side of a single image, half the
// width of the bitmap that holds the pair.
struct GlyphCase {
    const char* name;
    Glyph which;
    int size;
    // The colour of the bitmap's lower-left pixel, which is the one that turns transparent.
    QRgb transparent;
    std::vector<QRgb> colours; // each must be in the enabled image
};

// Googletest finds this by argument lookup and prints the name in place of the struct's raw bytes.
void PrintTo(const GlyphCase& c, std::ostream* os)
{
    *os << c.name;
}

class GlyphTest : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(GlyphTest, BitmapHoldsTwoImagesSideBySide)
{
    const QImage bitmap = glyphBitmap(GetParam().which);
    // A glyph of size 18 comes as a 36 x 18 bitmap, while glyphSize reports the 18 x 18 of one
    // image.
    EXPECT_EQ(bitmap.size(), QSize(2 * GetParam().size, GetParam().size));
    EXPECT_EQ(glyphSize(GetParam().which), QSize(GetParam().size, GetParam().size));
    EXPECT_EQ(bitmap.pixel(0, bitmap.height() - 1), GetParam().transparent);
    // The bitmap has not been made transparent yet, so its background colour counts among the
    // sixteen.
    EXPECT_LE(opaqueColours(bitmap).size(), 16u);
}

TEST_P(GlyphTest, LowerLeftColourBecomesTransparentAndNothingElse)
{
    const QImage bitmap = glyphBitmap(GetParam().which);
    const GlyphImages images = glyphImages(GetParam().which);
    const int size = GetParam().size;
    ASSERT_EQ(images.normal.size(), QSize(size, size));
    ASSERT_EQ(images.disabled.size(), QSize(size, size));
    // Half 0 is the enabled image on the left and half 1 the disabled one on the right. With size
    // 16, column 3 of the disabled image comes from bitmap column 19.
    for (int half = 0; half < 2; ++half) {
        const QImage& image = half == 0 ? images.normal : images.disabled;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb drawn = bitmap.pixel(half * size + x, y);
                // Where the background colour was, only the alpha is checked, since the colour
                // left under a transparent pixel does not matter. Everywhere else the pixel must
                // come through unchanged.
                if (drawn == GetParam().transparent)
                    EXPECT_EQ(qAlpha(image.pixel(x, y)), 0) << half << ": " << x << "," << y;
                else
                    EXPECT_EQ(image.pixel(x, y), drawn) << half << ": " << x << "," << y;
            }
    }
}

TEST_P(GlyphTest, EnabledImageIsDrawnInItsColours)
{
    const QImage normal = glyphImages(GetParam().which).normal;
    // A fifth of the area is 51 pixels for a 16 x 16 picture and 64 for the 18 x 18 one.
    EXPECT_GE(opaqueCount(normal), normal.width() * normal.height() / 5) << "a picture, not a few dots";
    const std::set<QRgb> colours = opaqueColours(normal);
    // A listed colour must be present, but further ones are allowed.
    for (QRgb colour : GetParam().colours)
        EXPECT_TRUE(colours.count(colour)) << std::hex << colour;
}

TEST_P(GlyphTest, DisabledImageIsAGreyAndWhiteOutlineOfTheSameShape)
{
    const GlyphImages images = glyphImages(GetParam().which);
    EXPECT_NE(images.disabled, images.normal);
    // The sets must be equal, so grey and white both have to appear and no other opaque colour
    // may.
    EXPECT_EQ(opaqueColours(images.disabled), (std::set<QRgb>{Grey, White}));
    // Every grey pixel lies on the enabled picture, every white one just beside it.
    const QImage& n = images.normal;
    // Reach 0 looks at the pixel itself, reach 1 at the 3 x 3 block around it. The validity test
    // keeps the search inside the picture at its borders.
    auto opaqueNear = [&](int x, int y, int reach) {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (n.valid(x + dx, y + dy) && qAlpha(n.pixel(x + dx, y + dy)) == 255)
                    return true;
        return false;
    };
    int grey = 0;
    for (int y = 0; y < n.height(); ++y)
        for (int x = 0; x < n.width(); ++x) {
            const QRgb p = images.disabled.pixel(x, y);
            // Transparent pixels match neither branch and are not checked.
            if (p == Grey) {
                ++grey;
                EXPECT_TRUE(opaqueNear(x, y, 0)) << x << "," << y;
            } else if (p == White) {
                EXPECT_TRUE(opaqueNear(x, y, 1)) << x << "," << y;
            }
        }
    // That is 32 grey pixels for a 16 x 16 glyph and 36 for the 18 x 18 one.
    EXPECT_GE(grey, n.width() * 2) << "the outline goes round the shape";
}

TEST_P(GlyphTest, IconCarriesBothImages)
{
    const GlyphImages images = glyphImages(GetParam().which);
    const QIcon icon = buttonGlyph(GetParam().which);
    const QSize size(GetParam().size, GetParam().size);
    // The icon is asked for the size it was drawn at, so no scaling alters the pixels. Going
    // through a pixmap can change the pixel format, which QImage's comparison takes into account,
    // so the result is brought to ARGB32 first.
    EXPECT_EQ(icon.pixmap(size, QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32), images.normal);
    EXPECT_EQ(icon.pixmap(size, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32),
              images.disabled);
}

// The pen has a purple background and the other four an olive one, so the transparent colour
// cannot be a fixed one. BitBtn1 is the only picture that is not 16 x 16. The last argument uses
// the glyph's name as the test's name.
INSTANTIATE_TEST_SUITE_P(
    Buttons, GlyphTest,
    ::testing::Values(GlyphCase{"bbtnpen", Glyph::bbtnpen, 16, Purple, {Yellow, Red, Silver, Black}},
                      GlyphCase{"BitBtn1", Glyph::BitBtn1, 18, Olive, {Teal, Cyan, Navy}},
                      GlyphCase{"BitBtn2", Glyph::BitBtn2, 16, Olive, {Red, Grey, Black, White}},
                      GlyphCase{"BitBtn3", Glyph::BitBtn3, 16, Olive, {Maroon, Black, Cyan, Yellow}},
                      GlyphCase{"bbtnIroPatan", Glyph::bbtnIroPatan, 16, Olive, {Green, Blue, Yellow, Red, Black}}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the described parts sit, by quadrant or band of the enabled image.
TEST(GlyphLayout, PencilRunsFromRedUpperLeftToBlackTipLowerRight)
{
    const QImage pen = glyphImages(Glyph::bbtnpen).normal;
    // Regions are given as left, top, width and height. The limits are loose on purpose: they say
    // which colour belongs where without fixing each pixel.
    EXPECT_GT(share(pen, QRect(0, 0, 6, 6), Red), 0.2);
    EXPECT_EQ(share(pen, QRect(8, 0, 8, 8), Red), 0.0);
    EXPECT_GT(share(pen, QRect(4, 4, 8, 8), Yellow), 0.2);
    EXPECT_GT(share(pen, QRect(9, 9, 4, 4), Silver), 0.2);
    EXPECT_GT(share(pen, QRect(12, 12, 4, 4), Black), 0.3);
    // The two corners off the pencil's diagonal must be clear, which rules out a picture drawn the
    // other way round.
    EXPECT_EQ(qAlpha(pen.pixel(15, 0)), 0);
    EXPECT_EQ(qAlpha(pen.pixel(0, 15)), 0);
}

TEST(GlyphLayout, AlarmClockHasBellsAndHammerOnTopOfAWhiteFace)
{
    const QImage clock = glyphImages(Glyph::BitBtn2).normal;
    EXPECT_GT(share(clock, QRect(0, 0, 5, 4), Grey), 0.3) << "left bell";
    EXPECT_GT(share(clock, QRect(11, 0, 5, 4), Grey), 0.3) << "right bell";
    EXPECT_GT(share(clock, QRect(6, 0, 4, 2), Black), 0.5) << "hammer";
    EXPECT_GT(share(clock, QRect(4, 6, 8, 7), White), 0.4) << "face";
    // The hands are thin: 0.05 of this 8 x 7 region is reached with three black pixels.
    EXPECT_GT(share(clock, QRect(4, 6, 8, 7), Black), 0.05) << "hands";
    EXPECT_GT(share(clock, QRect(1, 4, 14, 12), Red), 0.2) << "red case";
}

TEST(GlyphLayout, DoorHasItsPaneAtTheTopAndKnobOnTheRight)
{
    const QImage door = glyphImages(Glyph::BitBtn3).normal;
    EXPECT_GT(share(door, QRect(4, 2, 8, 5), Cyan), 0.4);
    EXPECT_EQ(share(door, QRect(4, 8, 8, 8), Cyan), 0.0);
    EXPECT_GT(share(door, QRect(8, 7, 4, 5), Yellow), 0.1);
    // The whole left half must be free of yellow, so the knob found above can only be on the
    // right.
    EXPECT_EQ(share(door, QRect(0, 0, 8, 16), Yellow), 0.0);
    EXPECT_GT(share(door, QRect(4, 7, 8, 8), Maroon), 0.6);
}

TEST(GlyphLayout, DiscSectorsAreGreenTopBlueUpperRightYellowLowerRightRedLeft)
{
    const QImage disc = glyphImages(Glyph::bbtnIroPatan).normal;
    // One pixel from the inside of each sector is enough here, because the sectors are plain areas
    // of colour.
    EXPECT_EQ(disc.pixel(7, 3), Green);
    EXPECT_EQ(disc.pixel(11, 5), Blue);
    EXPECT_EQ(disc.pixel(10, 11), Yellow);
    EXPECT_EQ(disc.pixel(3, 8), Red);
    EXPECT_EQ(disc.pixel(1, 7), Black) << "outline";
    EXPECT_EQ(disc.pixel(7, 14), Black) << "outline";
    EXPECT_EQ(qAlpha(disc.pixel(0, 0)), 0);
}

TEST(GlyphLayout, QuestionMarkIsDarkCyanLitUpperLeftAndShadedLowerRight)
{
    const QImage q = glyphImages(Glyph::BitBtn1).normal;
    const std::set<QRgb> colours = opaqueColours(q);
    EXPECT_EQ(colours, (std::set<QRgb>{Teal, Cyan, Navy}));
    // The counts are compared after the loop to make sure that the shading does not outweigh the
    // main colour.
    int teal = 0, cyan = 0, navy = 0;
    for (int y = 0; y < q.height(); ++y)
        for (int x = 0; x < q.width(); ++x) {
            const QRgb p = q.pixel(x, y);
            teal += p == Teal;
            cyan += p == Cyan;
            navy += p == Navy;
            if (p == Navy) { // shading falls below and right of the lit shape
                EXPECT_TRUE(qAlpha(q.pixel(x - 1, y - 1)) == 255) << x << "," << y;
            }
        }
    EXPECT_GT(teal, navy) << "dark cyan is the main colour";
    EXPECT_GT(cyan, 0);
}

TEST(SplitGlyph, TransparentColourIsTakenFromTheLowerLeftPixel)
{
    // 4 x 2, two images of 2 x 2. Lower-left is blue; blue elsewhere goes too,
    // red in the other corners stays.
    QImage bitmap(4, 2, QImage::Format_RGB32);
    bitmap.setPixel(0, 0, Red);
    bitmap.setPixel(1, 0, Blue);
    bitmap.setPixel(2, 0, Blue);
    bitmap.setPixel(3, 0, Red);
    bitmap.setPixel(0, 1, Blue);
    bitmap.setPixel(1, 1, Green);
    bitmap.setPixel(2, 1, Red);
    bitmap.setPixel(3, 1, Blue);
    // The background colour is blue, from (0, 1). Expected on the left are red and clear above
    // clear and green; on the right, clear and red above red and clear.
    const GlyphImages images = splitGlyph(bitmap);
    ASSERT_EQ(images.normal.size(), QSize(2, 2));
    ASSERT_EQ(images.disabled.size(), QSize(2, 2));
    EXPECT_EQ(images.normal.pixel(0, 0), Red);
    EXPECT_EQ(qAlpha(images.normal.pixel(1, 0)), 0);
    EXPECT_EQ(qAlpha(images.normal.pixel(0, 1)), 0);
    EXPECT_EQ(images.normal.pixel(1, 1), Green);
    EXPECT_EQ(qAlpha(images.disabled.pixel(0, 0)), 0);
    EXPECT_EQ(images.disabled.pixel(1, 0), Red);
    // This is the right image's own lower-left pixel. It stays red because one background colour,
    // taken from the whole bitmap, serves both halves.
    EXPECT_EQ(images.disabled.pixel(0, 1), Red);
    EXPECT_EQ(qAlpha(images.disabled.pixel(1, 1)), 0);
}

TEST(ProgramIcon, ThirtyTwoSquareWithTransparencyAndSixteenColoursAtMost)
{
    const QImage icon = programIconImage();
    ASSERT_EQ(icon.size(), QSize(32, 32));
    EXPECT_TRUE(icon.hasAlphaChannel());
    for (QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31)})
        EXPECT_EQ(qAlpha(icon.pixel(corner)), 0);
    // A tighter check follows: the icon uses exactly five opaque colours.
    EXPECT_LE(opaqueColours(icon).size(), 15u) << "16 colours with one of them for the mask";
    EXPECT_EQ(opaqueColours(icon), (std::set<QRgb>{Cyan, Black, Grey, Navy, Maroon}));
    EXPECT_FALSE(programIcon().isNull());
    EXPECT_EQ(programIcon().pixmap(32, 32).size(), QSize(32, 32));
}

TEST(ProgramIcon, ClockFaceAtThreeOClock)
{
    const QImage icon = programIconImage();
    // Of these 24 pixels at least 20 must be cyan, which leaves room for a few that belong to
    // something else.
    EXPECT_GT(share(icon, QRect(6, 18, 6, 4), Cyan), 0.8) << "face";
    EXPECT_EQ(icon.pixel(14, 1), Black) << "rim at the top";
    EXPECT_EQ(icon.pixel(1, 14), Black) << "rim on the left";
    for (QPoint p : {QPoint(25, 25), QPoint(27, 24), QPoint(24, 27)})
        EXPECT_EQ(icon.pixel(p), Grey) << "shadow to the lower right at " << p.x() << "," << p.y();
    EXPECT_EQ(share(icon, QRect(0, 0, 5, 5), Grey), 0.0) << "no shadow to the upper left";
    // The region has eight pixels, so a share above 0.9 means that all of them are navy. The same
    // holds for the minute hand's 2 x 4 region.
    EXPECT_GT(share(icon, QRect(16, 14, 4, 2), Navy), 0.9) << "hour hand toward 3";
    EXPECT_GT(share(icon, QRect(14, 10, 2, 4), Navy), 0.9) << "minute hand toward 12";
    // Together with the hand found to the right of the centre, this tells three o'clock from nine.
    EXPECT_EQ(share(icon, QRect(8, 14, 5, 3), Navy), 0.0) << "nothing toward 9";
    // The two points lie at equal distances from (15, 15), on opposite sides, so the second hand
    // passes through the middle of the face.
    EXPECT_EQ(icon.pixel(9, 9), Maroon) << "second hand upper left";
    EXPECT_EQ(icon.pixel(21, 21), Maroon) << "second hand lower right";
    // For the 7 x 5 box of the "12" the limit is 11 black pixels of 35; for each of the single
    // digits it is 5 of 15.
    EXPECT_GT(share(icon, QRect(11, 4, 7, 5), Black), 0.3) << "12";
    EXPECT_GT(share(icon, QRect(23, 12, 3, 5), Black), 0.3) << "3";
    EXPECT_GT(share(icon, QRect(13, 21, 3, 5), Black), 0.3) << "6";
    EXPECT_GT(share(icon, QRect(4, 12, 3, 5), Black), 0.3) << "9";
}

} // namespace
} // namespace zentik::test
