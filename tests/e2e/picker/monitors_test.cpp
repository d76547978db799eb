// The picker's screen reader with two monitors side by side, as RandR
// presents them: the pixel under the cursor is read exactly on either
// monitor, also when Qt scales one of them, and a place no monitor shows
// counts as unreadable.
#include "randr_monitors.h"
#include "zentik_/x11_screen_reader.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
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

// An Xvfb of our own; -displayfd lets it choose a free display and say when
// it is ready. It dies with the test process.
class XServer {
public:
    explicit XServer(const std::string& geometry)
    {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            close(fds[0]);
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(127);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", geometry.c_str(), "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd pfd{fds[0], POLLIN, 0};
        char c = 0;
        // Generous: a wait for readiness, not a measurement.
        while (poll(&pfd, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            stop();
            throw std::runtime_error("Xvfb did not start");
        }
        display_ = ":" + number;
    }
    ~XServer() { stop(); }
    const std::string& display() const { return display_; }

private:
    void stop()
    {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }

    pid_t pid_ = -1;
    std::string display_;
};

class PickerE2eReaderOnMonitors : public ::testing::TestWithParam<Layout> {
protected:
    void SetUp() override
    {
        server_ = std::make_unique<XServer>(std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24");
        setMonitors(server_->display(), GetParam().monitors);
        dpy_ = XOpenDisplay(server_->display().c_str());
        ASSERT_NE(dpy_, nullptr);
        paintCodesOnRoot();

        char folder[] = "/tmp/zentik-monitors-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        runtimeDir_ = folder;
        setenv("XDG_RUNTIME_DIR", folder, 1);
        setenv("DISPLAY", server_->display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        if (GetParam().scaleFactors) setenv("QT_SCREEN_SCALE_FACTORS", GetParam().scaleFactors, 1);
        else unsetenv("QT_SCREEN_SCALE_FACTORS");
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }

    void TearDown() override
    {
        app_.reset();
        if (dpy_) XCloseDisplay(dpy_);
        server_.reset();
        if (!runtimeDir_.empty()) std::filesystem::remove_all(runtimeDir_);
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

    std::unique_ptr<XServer> server_;
    Display* dpy_ = nullptr;
    std::string runtimeDir_;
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
