// The program on a 2560 x 1600 desktop set to 200 % (Xft.dpi 192): the window
// twice its designed size, its shape scaled with it, the clock the exact 2 x 2
// block enlargement of its 1 x picture, the radio labels whole at twice their
// font size, and the picker still reading single device pixels.
#include "support/e2e.h"
#include "support/spots.h"

#include <QImage>
#include <QRegion>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace zentik::e2e {
namespace {

using namespace spots;

constexpr int kScale = 2;

// Device pixels of a designed window point.
constexpr int dev(int designed) { return designed * kScale; }

// The clock frozen at one instant through a preloaded clock, so the screen and
// zentik-face draw the same picture.
constexpr const char* kFrozenAt = "2024-01-17 10:08:42";
constexpr const char* kFaceInstant = "10:08:42.000";
constexpr const char* kFaceDay = "17";

constexpr Rgb kProbeColour = Rgb::fromHex(0x2E8B57);

std::string shown(const std::optional<Rect>& r)
{
    if (!r) return "no window";
    std::ostringstream s;
    s << *r;
    return s.str();
}

AppOptions frozenClock()
{
    AppOptions o;
    o.env = {std::string("LD_PRELOAD=") + ZENTIK_FAKETIME, std::string("FAKETIME=") + kFrozenAt,
             "FAKETIME_DONT_FAKE_MONOTONIC=1", "TZ=UTC"};
    return o;
}

// The 1 x face of the frozen instant, as zentik-face draws it.
QImage referenceFace(const std::filesystem::path& dir)
{
    const std::filesystem::path png = dir / "face.png";
    const CommandResult r = runCommand({ZENTIK_FACE_TOOL, kFaceInstant, kFaceDay, "-o", png.string()}, 60s);
    if (!r.ok()) throw std::runtime_error("zentik-face failed: " + r.err);
    QImage image(QString::fromStdString(png.string()));
    if (image.isNull()) throw std::runtime_error("cannot read " + png.string());
    return image.convertToFormat(QImage::Format_RGB32);
}

// Window-relative points covered by a list of rectangles.
std::set<std::pair<int, int>> covered(const std::vector<Rect>& rects)
{
    std::set<std::pair<int, int>> points;
    for (const Rect& r : rects)
        for (int y = r.y; y < r.bottom(); ++y)
            for (int x = r.x; x < r.right(); ++x) points.insert({x, y});
    return points;
}

// The designed region enlarged by kScale, every pixel becoming a block.
std::vector<Rect> scaled(const QRegion& designed)
{
    std::vector<Rect> out;
    for (const QRect& r : designed)
        out.push_back({dev(r.x()), dev(r.y()), dev(r.width()), dev(r.height())});
    return out;
}

bool dark(Rgb c) { return int(c.r) + int(c.g) + int(c.b) < 3 * 96; }

class ScaleTest : public ::testing::Test {
protected:
    XConnection& x() { return desktop.x(); }

    Desktop desktop{DesktopOptions{.tray = false, .screen = "2560x1600", .dpi = 192}};
};

TEST_F(ScaleTest, TheWindowItsShapeAndTheClockAreTwiceTheirDesignedSize)
{
    ASSERT_STRNE(ZENTIK_FAKETIME, "") << "libfaketime is missing (bash scripts/install-deps.sh)";
    App app(desktop, frozenClock());
    const WindowId w = app.window();
    EXPECT_TRUE(waitUntil([&] { return x().geometry(w) == Rect{0, 0, 740, 306}; })) << shown(x().geometry(w));
    EXPECT_TRUE(waitUntil([&] { return covered(x().shapeRectangles(w)) == covered(scaled(QRegion(1, 1, 369, 152))); }))
        << "the wide shape is not the designed rectangle from (1, 1) to (370, 153) at 2 x";

    // The clock's picture: every pixel of the 1 x face an exact 2 x 2 block.
    const QImage face = referenceFace(app.folder().parent_path());
    const Rect picture = atScale(Image1, kScale);
    const int side = picture.width;
    Image seen;
    int mismatches = 0;
    const bool same = waitUntil([&] {
        seen = x().grab(picture);
        mismatches = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (seen.at(x, y).hex() != (face.pixel(x / kScale, y / kScale) & 0xFFFFFF)) ++mismatches;
        return mismatches == 0;
    });
    if (!same) seen.writePpm(desktop.stateDir().parent_path() / "scaled-face.ppm");
    EXPECT_TRUE(same) << mismatches << " device pixels differ from the 2 x enlargement of zentik-face "
                      << kFaceInstant << " " << kFaceDay;

    // The round layout: 214 x 214, the designed circle's pixels as 2 x 2 blocks.
    const Spot dial = atScale(Image1Dial, kScale);  // the window stands at 0, 0
    desktop.input().moveMouse(dial.x, dial.y);
    desktop.input().doubleClick();
    EXPECT_TRUE(waitUntil([&] { return x().geometry(w) == Rect{0, 0, 214, 214}; })) << shown(x().geometry(w));
    EXPECT_TRUE(waitUntil([&] {
        return covered(x().shapeRectangles(w)) == covered(scaled(QRegion(QRect(5, 5, 100, 100), QRegion::Ellipse)));
    })) << "the round shape is not the designed circle at 2 x";
}

TEST_F(ScaleTest, TheButtonPicturesAreWholeTwoByTwoBlocksLikeTheClock)
{
    App app(desktop);
    const WindowId w = app.window();
    ASSERT_TRUE(waitUntil([&] { return x().geometry(w) == Rect{0, 0, 740, 306}; })) << shown(x().geometry(w));
    for (const auto& [name, button] : {std::pair{"BitBtn2", BitBtn2}, std::pair{"bbtnpen", bbtnpen},
                                       std::pair{"BitBtn3", BitBtn3}, std::pair{"bbtnIroPatan", bbtnIroPatan}}) {
        SCOPED_TRACE(name);
        // Inside the bevel: the glyph and the face round it (the window stands at 0, 0).
        const Rect inner{dev(button.x + 2), dev(button.y + 2), dev(button.width - 4), dev(button.height - 4)};
        int split = 0;
        std::set<std::uint32_t> colours;
        ASSERT_TRUE(waitUntil([&] {
            const Image seen = x().grab(inner);
            split = 0;
            colours.clear();
            for (int y = 0; y < seen.height; y += kScale)
                for (int x = 0; x < seen.width; x += kScale) {
                    const Rgb block = seen.at(x, y);
                    colours.insert(block.hex());
                    if (seen.at(x + 1, y) != block || seen.at(x, y + 1) != block || seen.at(x + 1, y + 1) != block)
                        ++split;
                }
            return colours.size() > 2;  // painted: the glyph shows
        }));
        EXPECT_EQ(split, 0) << "2 x 2 blocks of more than one colour";
        EXPECT_LE(colours.size(), 8u) << "a glyph of at most seven colours on the button face";
    }
}

TEST_F(ScaleTest, TheRadioLabelsAreWholeAtTwiceTheirFontSize)
{
    App app(desktop);
    const WindowId w = app.window();
    ASSERT_TRUE(waitUntil([&] { return x().geometry(w) == Rect{0, 0, 740, 306}; })) << shown(x().geometry(w));
    // Each item is 48 x 16 designed pixels at (180, 64 + 16 i) of the window: the
    // indicator, then two ideographs of 12 pixels that now are 24 device pixels each
    // (in English, four letters of half that width).
    for (int i = 0; i < 2; ++i) {
        const Rect item = atScale(RadioGroup1Item(i), kScale);
        int left = item.width, right = -1, top = item.height, bottom = -1;
        const bool drawn = waitUntil([&] {
            const Image img = x().grab(item);
            left = item.width, right = -1, top = item.height, bottom = -1;
            // The text: dark pixels right of the indicator (the first 18 designed pixels).
            for (int y = 0; y < img.height; ++y)
                for (int x = dev(18); x < img.width; ++x)
                    if (dark(img.at(x, y))) {
                        left = std::min(left, x), right = std::max(right, x);
                        top = std::min(top, y), bottom = std::max(bottom, y);
                    }
            return right - left + 1 >= 40;
        });
        EXPECT_TRUE(drawn) << "item " << i << ": the label's ink spans only " << right - left + 1
                           << " device pixels, less than two 24-pixel ideographs";
        EXPECT_LT(right, item.width - 1) << "item " << i << ": the label runs into the item's right edge (cut)";
        EXPECT_GE(bottom - top + 1, 16) << "item " << i << ": the glyphs are not twice their designed height";
    }
}

TEST_F(ScaleTest, ThePickerReadsSingleDevicePixels)
{
    // A window of another program at an odd device position, unscaled, so its
    // left edge falls inside one of the clock window's logical pixels.
    AppOptions probe;
    probe.binary = ZENTIK_E2E_PROBE;
    probe.exeName = "velmora-probe";
    probe.windowName = "Velmora-probe";
    probe.settings = "colour=2E8B57\n";
    probe.args = {"--place", "41", "41", "801", "701"};
    probe.env = {"QT_ENABLE_HIGHDPI_SCALING=0"};
    App other(desktop, probe);
    App app(desktop);
    const WindowId w = app.window();
    ASSERT_TRUE(waitUntil([&] { return x().geometry(w) == Rect{0, 0, 740, 306}; })) << shown(x().geometry(w));
    ASSERT_TRUE(waitUntil([&] { return x().pixel(801, 720) == kProbeColour; }));
    const Rgb outside = x().pixel(800, 720);
    ASSERT_NE(outside, kProbeColour);

    const auto [dialX, dialY] = atScale(Image1Dial, kScale);  // the window stands at 0, 0
    auto dialShows = [&](Rgb c) { return waitUntil([&] { return x().pixel(dialX, dialY) == c; }); };
    const Spot pen = atScale(centre(bbtnpen), kScale);
    desktop.input().clickAt(pen.x, pen.y);
    const std::pair<int, int> pointer[] = {{801, 720}, {800, 720}, {840, 740}, {841, 740}, {801, 701}, {801, 700}};
    // In and out of the other window by one device pixel at a time.
    for (const auto& [sx, sy] : pointer) {
        const Rgb expected = x().pixel(sx, sy);
        desktop.input().moveMouse(sx, sy);
        EXPECT_TRUE(dialShows(expected)) << "at " << sx << "," << sy << " the screen shows " << expected
                                         << " but the dial " << x().pixel(dialX, dialY);
    }
    desktop.input().key("space");
}

}  // namespace
}  // namespace zentik::e2e
