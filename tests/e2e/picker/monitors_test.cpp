// The picker's screen reader with two monitors side by side, as RandR
// presents them: the pixel under the cursor is read exactly on either
// monitor, also when Qt scales one of them, and a place no monitor shows
// counts as unreadable.
#include "randr_monitors.h"
#include "support/desktop.h"
#include "picker/x11_screen_reader.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zentik::e2e::picker {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 480;

// Every pixel of the screen names its place: red and green are the low bytes
// of x and y, blue holds their high bits.
TColor codeAt(int x, int y)
{
    const unsigned r = unsigned(x) & 0xFF, g = unsigned(y) & 0xFF, b = (unsigned(x) >> 8) << 4 | (unsigned(y) >> 8);
    return TColor(r | g << 8 | b << 16);
}

struct Place {
    int x, y;
};

struct Layout {
    const char* name;
    std::vector<MonitorSpec> monitors;
    const char* scaleFactors;           // QT_SCREEN_SCALE_FACTORS, or nullptr
    std::vector<Place> readable;        // read exactly
    std::vector<Place> unreadable;      // on no monitor
    double secondRatio;                 // device pixel ratio Qt gives the second monitor
};

// Test names and failure messages name the layout.
void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << layout.name;
}

const MonitorSpec kLeft{"LEFT", 0, 0, 640, 480};
const MonitorSpec kRight{"RIGHT", 640, 0, 640, 480};
const std::vector<Place> kBothSides{{0, 0}, {639, 479}, {640, 0}, {641, 1}, {1279, 479}, {1000, 300}, {20, 470}};

const Layout kLayouts[] = {
    {"SideBySide", {kLeft, kRight}, nullptr, kBothSides, {}, 1.0},
    {"SecondScaledTwice", {kLeft, kRight}, "1;2", kBothSides, {}, 2.0},
    {"SecondLower", {kLeft, {"RIGHT", 640, 120, 640, 360}}, nullptr, {{639, 0}, {640, 120}, {700, 200}, {1279, 479}},
     {{640, 0}, {700, 50}, {1279, 119}}, 1.0},
};

class PickerE2eReaderOnMonitors : public ::testing::TestWithParam<Layout> {
protected:
    void SetUp() override
    {
        // No window manager: the codes are painted on the root window itself.
        desktop_ = std::make_unique<Desktop>(DesktopOptions{
            .windowManager = false, .tray = false, .screen = std::to_string(kWidth) + "x" + std::to_string(kHeight)});
        setMonitors(desktop_->display(), GetParam().monitors);
        dpy_ = XOpenDisplay(desktop_->display().c_str());
        ASSERT_NE(dpy_, nullptr);
        paintCodesOnRoot();

        setenv("QT_QPA_PLATFORM", "xcb", 1);
        if (GetParam().scaleFactors) setenv("QT_SCREEN_SCALE_FACTORS", GetParam().scaleFactors, 1);
        else unsetenv("QT_SCREEN_SCALE_FACTORS");
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }

    void TearDown() override
    {
        app_.reset();
        if (dpy_) XCloseDisplay(dpy_);
        desktop_.reset();
    }

    void paintCodesOnRoot()
    {
        const int screen = DefaultScreen(dpy_);
        Visual* visual = DefaultVisual(dpy_, screen);
        ASSERT_EQ(visual->red_mask, 0xFF0000u);
        ASSERT_EQ(visual->green_mask, 0x00FF00u);
        ASSERT_EQ(visual->blue_mask, 0x0000FFu);
        const Window root = RootWindow(dpy_, screen);
        auto* data = static_cast<char*>(std::malloc(std::size_t(kWidth) * kHeight * 4));
        ASSERT_NE(data, nullptr);
        XImage* image = XCreateImage(dpy_, visual, 24, ZPixmap, 0, data, kWidth, kHeight, 32, 0);
        ASSERT_NE(image, nullptr);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const TColor c = codeAt(x, y);  // 0x00BBGGRR
                XPutPixel(image, x, y, (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF));
            }
        const Pixmap pixmap = XCreatePixmap(dpy_, root, kWidth, kHeight, 24);
        GC gc = XCreateGC(dpy_, pixmap, 0, nullptr);
        XPutImage(dpy_, pixmap, gc, image, 0, 0, 0, 0, kWidth, kHeight);
        XFreeGC(dpy_, gc);
        XDestroyImage(image);  // frees data too
        XSetWindowBackgroundPixmap(dpy_, root, pixmap);
        XClearWindow(dpy_, root);
        XFreePixmap(dpy_, pixmap);
        XSync(dpy_, False);
    }

    std::optional<TColor> readAt(Place p)
    {
        XWarpPointer(dpy_, None, DefaultRootWindow(dpy_), 0, 0, 0, 0, p.x, p.y);
        XSync(dpy_, False);
        return X11ScreenPixelReader().pixelUnderCursor();
    }

    std::unique_ptr<Desktop> desktop_;
    Display* dpy_ = nullptr;
    std::unique_ptr<QGuiApplication> app_;
    inline static int argc_ = 1;
    inline static char name_[] = "e2e_picker_monitors_test";
    inline static char* argv_[] = {name_, nullptr};
};

TEST_P(PickerE2eReaderOnMonitors, ReadsTheExactPixelOnEitherMonitor)
{
    const Layout& layout = GetParam();
    // Qt sees the monitors as set up, the second one with its scale.
    const auto screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    QScreen* second = screens[0]->name() == "RIGHT" ? screens[0] : screens[1];
    ASSERT_EQ(second->name(), "RIGHT");
    EXPECT_EQ(second->geometry().topLeft(), QPoint(layout.monitors[1].x, layout.monitors[1].y));
    ASSERT_DOUBLE_EQ(second->devicePixelRatio(), layout.secondRatio);

    for (const Place& p : layout.readable) {
        const auto value = readAt(p);
        ASSERT_TRUE(value.has_value()) << "at " << p.x << "," << p.y;
        EXPECT_EQ(*value, codeAt(p.x, p.y)) << "at " << p.x << "," << p.y << " read 0x" << std::hex << *value;
    }
    for (const Place& p : layout.unreadable) EXPECT_EQ(readAt(p), std::nullopt) << "at " << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(Layouts, PickerE2eReaderOnMonitors, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zentik::e2e::picker
