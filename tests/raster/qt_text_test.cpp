// The Qt text backend: face substitution, cell size, opaque cells, no smoothing, the mask cache.
#include "raster/qt_text.h"
#include "support/qt_app_environment.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <string>

namespace zentik {
namespace {

// Checks text drawing by painting on a solid red canvas and reading the pixels back, so a pixel's
// colour tells what happened to it: red was left alone, blue is the cell's background, green or
// black is ink. GoogleTest builds a new fixture for each test, so each starts with its own
// rasterizer and none depends on another's masks. The environment registered here, before main
// runs, is handed installFontSubstitutions, on which the expected font families rest.
[[maybe_unused]] auto* const qtApp = ::testing::AddGlobalTestEnvironment(
    new test::QtAppEnvironment<QGuiApplication>(installFontSubstitutions));

// TColor keeps red in the low byte and blue in the high one, so 0x0000FF is red, not blue.
constexpr TColor Red = 0x0000FF;
constexpr TColor Blue = 0xFF0000;
constexpr TColor Green = 0x00AA00;

class QtText : public ::testing::Test {
protected:
    // The brush is set before FillRect so that every pixel starts out as Red, the colour the tests
    // take to mean untouched.
    RasterCanvas redCanvas(int w, int h)
    {
        RasterCanvas c(w, h);
        c.brush = {Red, BrushStyle::Solid};
        c.FillRect({0, 0, w, h});
        return c;
    }

    QtTextRasterizer text;
};

TEST_F(QtText, GothicFacesAreSubstituted)
{
    // QFont only holds the requested family; QFontInfo reports the one it resolved to, so the IPA
    // fonts must be installed for this to pass.
    EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8("ＭＳ ゴシック"))).family(), QStringLiteral("IPAGothic"));
    EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8("ＭＳ Ｐゴシック"))).family(), QStringLiteral("IPAPGothic"));
}

struct HeightCase {
    int height;
    bool bold;
};

class CellHeight : public QtText, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(CellHeight, CellIsTheRequestedHeight)
{
    const Font f{"ＭＳ ゴシック", GetParam().height, GetParam().bold, Green};
    const auto one = text.cellSize("1", f);
    const auto twelve = text.cellSize("12", f);
    EXPECT_EQ(one.height, GetParam().height);
    EXPECT_GT(one.width, 0);
    EXPECT_EQ(twelve.width, 2 * one.width) << "fixed-pitch digits";
}

INSTANTIATE_TEST_SUITE_P(Heights, CellHeight,
    ::testing::Values(HeightCase{16, true}, HeightCase{11, true}, HeightCase{16, false}, HeightCase{24, false}),
    [](const auto& info) {
        // Test names must be unique and made of letters, digits and underscores: height 16 gives
        // h16_bold and h16_regular.
        return "h" + std::to_string(info.param.height) + (info.param.bold ? "_bold" : "_regular");
    });

TEST_F(QtText, OpaqueCellIsFilledAndNothingElseIsTouched)
{
    RasterCanvas c = redCanvas(40, 30);
    const Font f{"ＭＳ ゴシック", 16, true, Green};
    const TColor background = Blue;
    text.textOut(c, 5, 7, "12", f, &background);
    const auto cell = text.cellSize("12", f);
    int ink = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // Half-open bounds: a 16-pixel cell drawn at y = 7 covers rows 7 to 22.
            const bool inCell = x >= 5 && x < 5 + cell.width && y >= 7 && y < 7 + cell.height;
            const TColor p = c.pixel(x, y);
            if (inCell) {
                // No smoothing: ink or paper, nothing in between.
                EXPECT_TRUE(p == Green || p == Blue) << x << ',' << y << ' ' << std::hex << p;
                ink += p == Green;
            } else {
                EXPECT_EQ(p, Red) << x << ',' << y;
            }
        }
    // Without a minimum of ink, a cell filled with plain background would pass the loop above.
    EXPECT_GT(ink, 20);
}

TEST_F(QtText, TransparentCellKeepsWhatIsUnder)
{
    RasterCanvas c = redCanvas(40, 30);
    const Font f{"ＭＳ ゴシック", 16, true, Green};
    text.textOut(c, 5, 7, "8", f, nullptr);
    int ink = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const TColor p = c.pixel(x, y);
            EXPECT_TRUE(p == Green || p == Red) << x << ',' << y;
            ink += p == Green;
        }
    EXPECT_GT(ink, 10);
}

TEST_F(QtText, ClipsAtTheCanvasEdge)
{
    RasterCanvas c = redCanvas(10, 10);
    const Font f{"ＭＳ ゴシック", 16, true, Green};
    const TColor background = Blue;
    // The 16-pixel cell starts at y = -6, so its first six rows are cut off and its last one lands
    // on canvas row 9.
    text.textOut(c, 4, -6, "88", f, &background);
    // Column 3 lies just left of the cell and must stay untouched.
    EXPECT_EQ(c.pixel(3, 5), Red);
    EXPECT_NE(c.pixel(4, 0), Red);
    EXPECT_NE(c.pixel(9, 9), Red);
}

TEST_F(QtText, BoldPaintsMoreInk)
{
    auto inkOf = [&](bool bold) {
        RasterCanvas c = redCanvas(40, 30);
        const TColor background = Blue;
        text.textOut(c, 0, 0, "10", Font{"ＭＳ ゴシック", 16, bold, Green}, &background);
        int n = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                n += c.pixel(x, y) == Green;
        return n;
    };
    EXPECT_GT(inkOf(true), inkOf(false));
}

TEST_F(QtText, MaskIsRenderedOnceAndReusedInAnyColour)
{
    const TColor background = Blue;
    RasterCanvas first = redCanvas(30, 20);
    text.textOut(first, 2, 2, "31", Font{"ＭＳ ゴシック", 11, true, 0x000000}, &background);
    EXPECT_EQ(text.renderedMasks(), 1u);

    RasterCanvas second = redCanvas(30, 20);
    text.textOut(second, 2, 2, "31", Font{"ＭＳ ゴシック", 11, true, Green}, &background);
    EXPECT_EQ(text.renderedMasks(), 1u);
    // Ink must fall on the same pixels in both pictures, black in one and green in the other;
    // elsewhere they must be equal.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            const TColor a = first.pixel(x, y);
            const TColor b = second.pixel(x, y);
            EXPECT_EQ(a == 0x000000, b == Green) << x << ',' << y;
            if (a != 0x000000) {
                EXPECT_EQ(a, b) << x << ',' << y;
            }
        }

    // Each call changes one thing from the cached text: height, digits, weight, then face. Four
    // new masks on top of the first make five.
    text.textOut(second, 2, 2, "31", Font{"ＭＳ ゴシック", 12, true, Green}, &background);
    text.textOut(second, 2, 2, "13", Font{"ＭＳ ゴシック", 11, true, Green}, &background);
    text.textOut(second, 2, 2, "31", Font{"ＭＳ ゴシック", 11, false, Green}, &background);
    text.textOut(second, 2, 2, "31", Font{"ＭＳ Ｐゴシック", 11, true, Green}, &background);
    EXPECT_EQ(text.renderedMasks(), 5u);
}

TEST_F(QtText, DifferentDigitsDifferentPixels)
{
    const TColor background = Blue;
    RasterCanvas a = redCanvas(30, 20);
    RasterCanvas b = redCanvas(30, 20);
    const Font f{"ＭＳ ゴシック", 11, true, 0x000000};
    text.textOut(a, 0, 0, "05", f, &background);
    text.textOut(b, 0, 0, "31", f, &background);
    bool differ = false;
    for (int y = 0; y < 20 && !differ; ++y)
        for (int x = 0; x < 30 && !differ; ++x)
            differ = a.pixel(x, y) != b.pixel(x, y);
    EXPECT_TRUE(differ);
}

} // namespace
} // namespace zentik
