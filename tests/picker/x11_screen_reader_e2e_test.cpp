// The screen reader against a real X server: a bare private display (no window
// manager, no tray), a window whose pixels encode their own coordinates, and
// the cursor warped over it.
#include "picker/magnifier_placement.h"
#include "picker/magnifier.h"
#include "desktop/x11_pointer.h"
#include "picker/x11_screen_reader.h"

#include "support/desktop.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace zentik {
namespace {

// With these offsets and the side of 256, the window covers screen columns 100 to 355 and rows 80
// to 335, which leaves bare desktop on all four sides of the 640 x 480 display.
constexpr int kWindowX = 100;
constexpr int kWindowY = 80;
// A coordinate from 0 to 255 exactly fills one 8-bit colour channel, so no two pixels of the
// window share a colour. A larger side would wrap and make positions ambiguous.
constexpr int kSide = 256;
// Being nonzero, this constant tells window pixel (0, 0), whose red and green are both 0, from the
// black desktop.
constexpr int kBlue = 0x5A;

// Red = x and green = y inside the window, so a read one pixel off shows.
class CoordinateWindow : public QWidget {
public:
    // Without a frame or a window manager, nothing shifts the window away from the geometry it
    // asks for, so screen coordinates are window coordinates plus (100, 80).
    CoordinateWindow() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
    {
        // The image covers the whole widget, so Qt need not clear the background before a paint.
        setAttribute(Qt::WA_OpaquePaintEvent);
        image_ = QImage(kSide, kSide, QImage::Format_RGB32);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                image_.setPixel(x, y, qRgb(x, y, kBlue));
        setGeometry(kWindowX, kWindowY, kSide, kSide);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, image_);
    }

private:
    QImage image_;
};

// All tests share one display, one application and one window, held in static members. A test that
// moves the window must therefore put it back, because the next one relies on its position.
class X11ScreenReaderTest : public ::testing::Test {
protected:
    // The display comes first, then the platform choice, the application and the window, since
    // each needs the one before it.
    static void SetUpTestSuite()
    {
        try {
            desktop_ = new e2e::Desktop({.windowManager = false, .tray = false, .screen = "640x480"});
        } catch (const std::exception& e) {
            // The message is kept instead of thrown on, so that SetUp can report it for each test.
            // The application and window pointers stay null in that case, and deleting them later
            // does nothing.
            startError_ = new std::string(e.what());
            return;
        }
        // The platform plugin is chosen when the application object is built, so this has to come
        // earlier. The last argument replaces a value inherited from the environment.
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so these
        // are static rather than locals that end with this function.
        static int argc = 1;
        static char name[] = "x11_screen_reader_e2e";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
        window_ = new CoordinateWindow;
        window_->show();
    }

    static void TearDownTestSuite()
    {
        // The reverse of the set-up order: a widget must not outlive its application, and the
        // application is a client of the display.
        delete window_;
        window_ = nullptr;
        delete app_;
        app_ = nullptr;
        delete desktop_; // stops the server after the last client is gone
        desktop_ = nullptr;
    }

    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on to use
        // the null window.
        if (startError_)
            FAIL() << "the private display did not start: " << *startError_;
    }

    // Warps the cursor and reads back through the reader.
    static std::optional<TColor> sampleAt(int x, int y)
    {
        // The position is in screen coordinates; callers add the window's offset themselves. A new
        // reader is made for each sample, so nothing carries over from the one before.
        QCursor::setPos(x, y);
        QCoreApplication::processEvents();
        X11ScreenPixelReader reader;
        return reader.pixelUnderCursor();
    }

    // Waits until the window's first frame is on the screen, seen through Qt's
    // own grab so that a faulty reader cannot hold the wait up.
    static bool waitForWindow()
    {
        // Static, so once one test has seen the window, the later ones return at once without
        // grabbing again.
        static bool shown = false;
        QScreen* screen = QGuiApplication::primaryScreen();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!shown && screen && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            const QImage shot = screen->grabWindow(0, kWindowX, kWindowY, kSide, kSide).toImage();
            // Opposite corners are compared, (0, 0) with red and green 0 and (255, 255) with both
            // at 255, so a window that is misplaced or only partly drawn does not count as shown.
            shown = !shot.isNull() && shot.pixel(0, 0) == qRgb(0, 0, kBlue)
                && shot.pixel(kSide - 1, kSide - 1) == qRgb(kSide - 1, kSide - 1, kBlue);
            if (!shown)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return shown;
    }

    // TColor holds red in the lowest byte and blue in the third, the reverse of QRgb. Window pixel
    // (37, 201) is 0x25 | 0xC9 << 8 | 0x5A << 16 = 0x5AC925.
    static TColor expected(int x, int y) { return static_cast<TColor>(x | (y << 8) | (kBlue << 16)); }

    static inline e2e::Desktop* desktop_ = nullptr;
    static inline QApplication* app_ = nullptr;
    static inline CoordinateWindow* window_ = nullptr;
    // Null means the display started.
    static inline std::string* startError_ = nullptr;
};

TEST_F(X11ScreenReaderTest, ReadsTheExactPixelUnderTheCursor)
{
    ASSERT_TRUE(waitForWindow()) << "the test window never showed";
    // The points round the origin catch a read one pixel off in either direction, (255, 255)
    // checks the far edge, and lopsided pairs such as (37, 201) catch swapped axes.
    const QPoint points[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {255, 255}, {254, 255}, {37, 201}, {200, 13}};
    for (const QPoint& p : points) {
        const auto value = sampleAt(kWindowX + p.x(), kWindowY + p.y());
        ASSERT_TRUE(value.has_value()) << p.x() << "," << p.y();
        EXPECT_EQ(*value, expected(p.x(), p.y())) << "window pixel " << p.x() << "," << p.y() << " read as 0x"
                                                  << std::hex << *value;
    }
}

TEST_F(X11ScreenReaderTest, ReadsTheDesktopOutsideTheWindow)
{
    ASSERT_TRUE(waitForWindow()) << "the test window never showed";
    // Xvfb's root is black; just left of and just below the window's edge.
    for (const QPoint& p : {QPoint(kWindowX - 1, kWindowY), QPoint(kWindowX, kWindowY + kSide), QPoint(639, 479),
                            QPoint(0, 0)}) {
        // (99, 80) and (100, 336) are the first pixels past the left and bottom edges. A read
        // shifted by one towards the window would bring back its blue there.
        const auto value = sampleAt(p.x(), p.y());
        ASSERT_TRUE(value.has_value()) << p.x() << "," << p.y();
        EXPECT_EQ(*value, 0x000000u) << p.x() << "," << p.y();
    }
}

TEST_F(X11ScreenReaderTest, AgreesWithQtsOwnScreenGrab)
{
    ASSERT_TRUE(waitForWindow()) << "the test window never showed";
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    for (const QPoint& p : {QPoint(kWindowX + 10, kWindowY + 20), QPoint(kWindowX + 128, kWindowY + 64)}) {
        const auto value = sampleAt(p.x(), p.y());
        const QRgb grabbed = screen->grabWindow(0, p.x(), p.y(), 1, 1).toImage().pixel(0, 0);
        ASSERT_TRUE(value.has_value());
        // QRgb keeps red above blue, so the channels are taken apart and packed again in TColor's
        // order before comparing.
        EXPECT_EQ(*value, static_cast<TColor>(qRed(grabbed) | (qGreen(grabbed) << 8) | (qBlue(grabbed) << 16)));
    }
}

TEST_F(X11ScreenReaderTest, SquareAroundThePointerIsTheScreensDevicePixels)
{
    ASSERT_TRUE(waitForWindow()) << "the test window never showed";
    // An odd span has a true centre, with seven pixels on either side of it.
    constexpr int kSpan = 15;
    // 7 and 248 are the outermost positions at which the whole square still lies in the window: 7
    // - 7 = 0 and 248 + 7 = 255.
    for (const QPoint& p : {QPoint(7, 7), QPoint(100, 37), QPoint(248, 248)}) {
        QCursor::setPos(kWindowX + p.x(), kWindowY + p.y());
        QCoreApplication::processEvents();
        const auto square = readSquareAroundCursor(kSpan);
        ASSERT_TRUE(square.has_value());
        EXPECT_EQ(square->pointer, (Point{kWindowX + p.x(), kWindowY + p.y()}));
        EXPECT_EQ(square->centre(), expected(p.x(), p.y()));
        // Pixels are stored row by row from the upper left, so the centre is at index 7 * 15 + 7 =
        // 112, and index 0 is seven pixels left of and above the pointer.
        for (int y = 0; y < kSpan; ++y)
            for (int x = 0; x < kSpan; ++x)
                ASSERT_EQ(square->pixels[static_cast<std::size_t>(y * kSpan + x)],
                          expected(p.x() - 7 + x, p.y() - 7 + y)) << x << "," << y;
    }
}

TEST_F(X11ScreenReaderTest, SquareAtTheScreensCornersIsBlackBeyondIt)
{
    ASSERT_TRUE(waitForWindow()) << "the test window never showed";
    constexpr int kSpan = 15;
    // The root's corners: black inside, black beyond, and the part outside the root
    // does not make the read fail.
    for (const QPoint& p : {QPoint(0, 0), QPoint(639, 479), QPoint(639, 0)}) {
        // At (0, 0) only 8 x 8 of the 15 x 15 pixels lie on the root. The window is too far away
        // to enter any of these squares.
        QCursor::setPos(p);
        QCoreApplication::processEvents();
        const auto square = readSquareAroundCursor(kSpan);
        ASSERT_TRUE(square.has_value()) << p.x() << "," << p.y();
        for (TColor c : square->pixels)
            ASSERT_EQ(c, 0u);
    }
    // Part of the window inside, part of the square beyond the root's left edge.
    window_->move(0, kWindowY);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::optional<ScreenSquare> square;
    // The move takes effect in the server some time later, so the warp and the read are repeated
    // until the centre shows window pixel (2, 30).
    do {
        QCursor::setPos(2, kWindowY + 30);
        QCoreApplication::processEvents();
        square = readSquareAroundCursor(kSpan);
    } while ((!square || square->centre() != expected(2, 30)) && std::chrono::steady_clock::now() < deadline);
    // The window goes back before the square is asserted on, because a failing ASSERT leaves the
    // test at once and would strand the shared window at the left edge.
    window_->move(kWindowX, kWindowY);
    // Back in place before any other test samples it.
    std::optional<TColor> back;
    do
        back = sampleAt(kWindowX, kWindowY);
    while (back != expected(0, 0) && std::chrono::steady_clock::now() < deadline + std::chrono::seconds(20));
    ASSERT_TRUE(square.has_value());
    for (int y = 0; y < kSpan; ++y) {
        for (int x = 0; x < kSpan; ++x) {
            // The pointer is at column 2, so square column 0 stands for screen column -5 and
            // column 5 for 0. The first five columns must be black and the other ten show the
            // window.
            const int wx = 2 - 7 + x;
            const TColor want = wx < 0 ? 0u : expected(wx, 30 - 7 + y);
            ASSERT_EQ(square->pixels[static_cast<std::size_t>(y * kSpan + x)], want) << x << "," << y;
        }
    }
}

// Waits on a condition with a deadline, keeping the event loop running.
template <class F>
bool waitUntil(F done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition is tried before the clock, so one that already holds succeeds without running
    // any events.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

TEST_F(X11ScreenReaderTest, MagnifierStandsBesideThePointerAndShowsItsPixels)
{
    ASSERT_TRUE(waitForWindow()) << "the test window never showed";
    Magnifier magnifier;
    QScreen* screen = QGuiApplication::primaryScreen();
    // Near the window's right and bottom edges too, where the monitor is 640 x 480.
    for (const QPoint& p : {QPoint(20, 30), QPoint(250, 250), QPoint(130, 5)}) {
        const QPoint at(kWindowX + p.x(), kWindowY + p.y());
        QCursor::setPos(at);
        magnifier.setActive(true);
        ASSERT_TRUE(waitUntil([&] {
            return magnifier.isVisible() && magnifier.square() && magnifier.square()->pointer == Point{at.x(), at.y()};
        }));
        const QRect placed = magnifier.frameGeometry();
        // Growing the frame by seven pixels on each side and still missing the pointer means that
        // the 15 x 15 square read around it cannot overlap the magnifier, which would otherwise
        // show itself.
        EXPECT_FALSE(placed.adjusted(-7, -7, 7, 7).contains(at)) << placed.x() << "," << placed.y();
        EXPECT_TRUE(QRect(0, 0, 640, 480).contains(placed)) << placed.x() << "," << placed.y();
        // What the screen shows in the framed centre cell is the pixel under the pointer,
        // and the picker still reads that pixel, not the magnifier.
        const QRgb want = qRgb(p.x(), p.y(), kBlue);
        // Past one pixel of frame and seven enlarged cells comes the centre cell; the extra 4
        // moves the sample off its edge.
        const QPoint cell = placed.topLeft() + QPoint(1 + 7 * kMagnifierZoom + 4, 1 + 7 * kMagnifierZoom + 4);
        EXPECT_TRUE(waitUntil([&] { return screen->grabWindow(0, cell.x(), cell.y(), 1, 1).toImage().pixel(0, 0) == want; }))
            << "centre cell at " << cell.x() << "," << cell.y();
        X11ScreenPixelReader reader;
        EXPECT_EQ(reader.pixelUnderCursor(), expected(p.x(), p.y()));
    }
    magnifier.setActive(false);
    EXPECT_FALSE(magnifier.isVisible());
    EXPECT_FALSE(magnifier.active());
}

TEST_F(X11ScreenReaderTest, MagnifierFollowsThePointer)
{
    ASSERT_TRUE(waitForWindow()) << "the test window never showed";
    Magnifier magnifier;
    QCursor::setPos(kWindowX + 40, kWindowY + 40);
    magnifier.setActive(true);
    // Each window pixel has its own colour, so the centre's colour alone proves which position was
    // read.
    ASSERT_TRUE(waitUntil([&] { return magnifier.square() && magnifier.square()->centre() == expected(40, 40); }));
    const QPoint first = magnifier.pos();
    // Its own timer picks the move up; nobody calls it here.
    QCursor::setPos(kWindowX + 90, kWindowY + 60);
    ASSERT_TRUE(waitUntil([&] { return magnifier.square()->centre() == expected(90, 60); }));
    // The pointer moved by (90 - 40, 60 - 40), and the magnifier must move by the same amount,
    // staying on the same side of it.
    EXPECT_EQ(magnifier.pos(), first + QPoint(50, 20));
    magnifier.setActive(false);
}

TEST_F(X11ScreenReaderTest, PointerMovesByDevicePixels)
{
    ASSERT_TRUE(waitForWindow()) << "the test window never showed";
    QCursor::setPos(kWindowX + 100, kWindowY + 100);
    for (const Point step : {Point{1, 0}, Point{0, -1}, Point{-10, 0}, Point{0, 10}}) {
        movePointerBy(step);
        const auto value = X11ScreenPixelReader().pixelUnderCursor();
        ASSERT_TRUE(value.has_value());
        // The window's colours give the position back: red is the column and green the row. The
        // pixel read and Qt's own cursor position must therefore agree after each step.
        const int x = int(*value & 0xFF);
        const int y = int((*value >> 8) & 0xFF);
        EXPECT_EQ(QCursor::pos(), QPoint(kWindowX + x, kWindowY + y));
    }
    // From (100, 100) the steps lead to (101, 100), (101, 99), (91, 99) and (91, 109), so a lost
    // or doubled step shows up here.
    EXPECT_EQ(QCursor::pos(), QPoint(kWindowX + 91, kWindowY + 109));
}

} // namespace
} // namespace zentik
