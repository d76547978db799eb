// The bitmap buttons' glyphs on a scaled screen: at a whole device pixel ratio each
// glyph pixel becomes an exact N x N block of its own colour, as the clock's pixels do,
// never a smoothed picture with colours the glyph does not have.
#include "zentik_/classic_style.h"
#include "zentik_/pictures.h"

#include "support/qt_app_environment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>

#include <memory>
#include <set>
#include <string>

using namespace zentik;

namespace {

[[maybe_unused]] auto* const env =
    ::testing::AddGlobalTestEnvironment(new zentik::test::QtAppEnvironment<QApplication>);

constexpr QSize Face{25, 25}; // the bitmap buttons' size in the control table

// The button drawn at the ratio, as the screen's backing store would hold it.
QImage drawn(Glyph glyph, int ratio, bool enabled = true)
{
    static const std::unique_ptr<ClassicStyle> style = std::make_unique<ClassicStyle>();
    QPushButton button;
    button.setStyle(style.get());
    button.setIcon(buttonGlyph(glyph));
    button.setIconSize(glyphSize(glyph));
    button.resize(Face);
    button.setEnabled(enabled);
    QImage image(Face * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    button.render(&image);
    return image;
}

// The glyph's place on the face, in logical pixels.
QRect glyphArea(Glyph glyph)
{
    const QSize size = glyphSize(glyph);
    return QRect(glyphPosition(Face, size, -1, false), size);
}

std::set<QRgb> coloursIn(const QImage& image, const QRect& area)
{
    std::set<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            colours.insert(image.pixel(x, y));
    return colours;
}

struct ScaleCase {
    const char* name;
    Glyph glyph;
    int ratio;
};

void PrintTo(const ScaleCase& c, std::ostream* os)
{
    *os << c.name << " x" << c.ratio;
}

class GlyphScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(GlyphScaleTest, EachGlyphPixelBecomesAWholeBlockOfItsOwnColour)
{
    const auto [name, glyph, ratio] = GetParam();
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        const QImage plain = drawn(glyph, 1, enabled);
        const QImage scaled = drawn(glyph, ratio, enabled);
        const QRect area = glyphArea(glyph);
        int wrong = 0;
        QPoint firstWrong;
        for (int y = area.top() * ratio; y < (area.bottom() + 1) * ratio; ++y)
            for (int x = area.left() * ratio; x < (area.right() + 1) * ratio; ++x)
                if (scaled.pixel(x, y) != plain.pixel(x / ratio, y / ratio) && wrong++ == 0)
                    firstWrong = {x, y};
        EXPECT_EQ(wrong, 0) << "device pixels that are not their glyph pixel's colour, the first at "
                            << firstWrong.x() << "," << firstWrong.y();
        const QRect deviceArea(area.topLeft() * ratio, area.size() * ratio);
        EXPECT_EQ(coloursIn(scaled, deviceArea), coloursIn(plain, area));
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, GlyphScaleTest,
                         ::testing::Values(ScaleCase{"bbtnpen", Glyph::bbtnpen, 2},
                                           ScaleCase{"BitBtn1", Glyph::BitBtn1, 2},
                                           ScaleCase{"BitBtn2", Glyph::BitBtn2, 2},
                                           ScaleCase{"BitBtn2", Glyph::BitBtn2, 3},
                                           ScaleCase{"BitBtn3", Glyph::BitBtn3, 3},
                                           ScaleCase{"bbtnIroPatan", Glyph::bbtnIroPatan, 3}),
                         [](const auto& info) {
                             return std::string(info.param.name) + "_x" + std::to_string(info.param.ratio);
                         });

TEST(GlyphScale, TheAlarmClockKeepsItsSevenColoursAtTwiceItsSize)
{
    const QRect area = glyphArea(Glyph::BitBtn2);
    const QImage scaled = drawn(Glyph::BitBtn2, 2);
    const std::set<QRgb> colours = coloursIn(scaled, QRect(area.topLeft() * 2, area.size() * 2));
    EXPECT_EQ(colours.size(), coloursIn(drawn(Glyph::BitBtn2, 1), area).size());
    EXPECT_EQ(colours.size(), 7u) << "the glyph's six colours and the button face";
}

} // namespace
