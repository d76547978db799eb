// The live picker on a Wayland desktop, in the main window: a stand-in desktop portal on
// a private bus (screen cast and one-colour pick), its stream from a producer of known
// frames on a PipeWire daemon of the test's own.
#include "zentik_/formmein.h"
#include "picker/magnifier.h"
#include "desktop/portal_color_picker.h"
#include "desktop/screencast_portal.h"
#include "picker/stream_pick.h"

#include "support/cast_producer.h"
#include "support/fakes/fake_screencast_portal.h"
#include "support/fakes/fake_screenshot_portal.h"
#include "support/pipewire_daemon.h"
#include "support/private_bus.h"
#include "support/qt_app_environment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace zentik;
using test::CastProducer;
using test::producedColour;
using test::ProducedFrame;

namespace {

// Registered while the program's globals are set up, before the tests run, so that a QApplication
// exists for the windows. The variable is there only to make the call happen; googletest owns the
// environment and deletes it.
[[maybe_unused]] auto* const env =
    ::testing::AddGlobalTestEnvironment(new zentik::test::QtAppEnvironment<QApplication>);

constexpr int kW = 64, kH = 48;
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The desktop portal's two ways to a colour on one object, as xdg-desktop-portal has them.
class DesktopPortal : public QDBusVirtualObject {
public:
    explicit DesktopPortal(const QDBusConnection& bus) : cast(bus), shot(bus) {}
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // The screenshot half is asked first and the cast half only gets what it turned down.
        // False from both leaves the message unhandled.
        return shot.handleMessage(message, connection) || cast.handleMessage(message, connection);
    }
    QString introspect(const QString& path) const override { return cast.introspect(path); }

    test::FakeScreenCastPortal cast;
    test::FakeScreenshotPortal shot;
};

// Joins the window to a fake portal and a real PipeWire daemon, with a fresh set of both for each
// test. The window talks through the client connection and the portal answers on another, so the
// calls really cross the private bus. Answers and frames arrive later, which is why the tests wait
// with qWaitFor: it keeps the event loop running meanwhile.
class LivePick : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(bus_.address().isEmpty()) << "dbus-daemon did not start";
        ASSERT_TRUE(daemon_.ready()) << "the pipewire daemon did not start";
        client_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus_.address(), QStringLiteral("client")));
        QDBusConnection bus = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("portal"));
        portal_ = std::make_unique<DesktopPortal>(bus);
        // SubPath also routes calls for paths below this one, where a portal keeps its request and
        // session objects. The object is registered before the service name, so whoever sees the
        // name finds the object in place.
        ASSERT_TRUE(bus.registerVirtualObject(kPortalPath, portal_.get(), QDBusConnection::SubPath));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        producer_ = std::make_unique<CastProducer>(SPA_VIDEO_FORMAT_BGRx, kW, kH);
        // The node's id is known only after the daemon has accepted the producer, and the portal's
        // answer below has to carry it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return producer_->node() != SPA_ID_INVALID; }, 20000));
        cast().remoteSource = [this] { return daemon_.connect(); };
        // The stream lies at (0, 0) with the size of the frames, so a pointer position on the
        // screen is also the pixel's position in the frame.
        cast().startResults = test::startedWith({test::stream(producer_->node(), QSize(kW, kH), QPoint(0, 0))});
        cast().startResults.insert(QStringLiteral("restore_token"), QStringLiteral("token-1"));
    }
    void TearDown() override
    {
        // The windows go first, because they hold a plain pointer to the client connection. The
        // two connection names belong to the whole process: unless they are released, the next
        // test would get the old connections back instead of ones to its own bus.
        windows_.clear();
        producer_.reset();
        client_.reset();
        portal_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    }

    test::FakeScreenCastPortal& cast() { return portal_->cast; }
    // Lies in the test's own temporary directory, so windows of one test share their settings and
    // no other test sees them.
    std::string ini() const { return (dir_.path() + QStringLiteral("/zentik.ini")).toStdString(); }

    // Makes a new window at each call and keeps it until TearDown. The reference stays valid when
    // more are made, since the vector holds pointers and not the windows themselves.
    Tformmein& window()
    {
        FormmeinSetup setup;
        setup.settingsPath = ini();
        setup.monitors = [] { return std::vector<MonitorSize>{{1280, 1024}}; };
        setup.trayIcon = false;
        setup.portalBus = client_.get();
        windows_.push_back(std::make_unique<Tformmein>(setup));
        return *windows_.back();
    }

    // The pen button, and the pick live once the stream runs.
    void startLive(Tformmein& f)
    {
        // The click only starts the asking. The portal's answers need the event loop, so the
        // asking text must be there straight after it and Picking() becomes true later.
        f.controls().bbtnpen->click();
        EXPECT_EQ(f.statusText(), StreamPick::askingText());
        EXPECT_EQ(f.statusColor(), QColor(255, 255, 0));
        // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.Picking(); }, 20000)) << f.statusText().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return producer_->streaming(); }, 20000));
    }

    // A frame from the desktop, and the picker's ticks until the dial's colour is `expected`.
    bool tickUntil(Tformmein& f, const ProducedFrame& frame, TColor expected)
    {
        // The frame is sent once and arrives at an unknown moment, so the picker's tick is
        // repeated by hand until the colour shows. Ticks before that may still store the previous
        // one.
        producer_->send(frame);
        return QTest::qWaitFor([&] {
            f.tmrsyutokTimer();
            return f.colour().baniro.Color == expected;
        }, 20000);
    }

    // Members are destroyed in reverse order, so the bus and the daemon outlast all that is
    // connected to them.
    test::PrivateBus bus_;
    test::PipeWireDaemon daemon_;
    std::unique_ptr<QDBusConnection> client_;
    std::unique_ptr<DesktopPortal> portal_;
    std::unique_ptr<CastProducer> producer_;
    std::vector<std::unique_ptr<Tformmein>> windows_;
    QTemporaryDir dir_;
};

TEST_F(LivePick, ThePixelUnderThePointerGoesIntoTheSlotAtEveryTick)
{
    Tformmein& f = window();
    ASSERT_NO_FATAL_FAILURE(startLive(f));
    for (const Point at : {Point{10, 20}, Point{50, 40}, Point{0, 0}}) {
        ASSERT_TRUE(tickUntil(f, {.x = at.x, .y = at.y}, producedColour(at.x, at.y)))
            << at.x << "," << at.y << ": " << std::hex << f.colour().baniro.Color;
        EXPECT_EQ(f.controls().scbred->value(), 255 - int(producedColour(at.x, at.y) & 0xFF)); // the bars follow
        EXPECT_EQ(f.statusColor(), QColor(255, 255, 0));
        // The status is built around a dummy "x" and cut after its first character, which leaves
        // the fixed ending to compare whatever the real text starts with.
        EXPECT_TRUE(f.statusText().endsWith(Tformmein::pickingStatus(QStringLiteral("x")).mid(1)))
            << f.statusText().toStdString();
    }
    // The magnifier shows the same frame's pixels around the pointer.
    f.magnifier().followPointer();
    ASSERT_TRUE(f.magnifier().square());
    const ScreenSquare& square = *f.magnifier().square();
    EXPECT_EQ(square.pointer, (Point{0, 0}));
    EXPECT_EQ(square.centre(), producedColour(0, 0));
    // With the pointer at (0, 0) the 15 x 15 square runs from (-7, -7) to (7, 7): its first pixel
    // is off the screen, its last is on it.
    EXPECT_EQ(square.pixels[0], 0u) << "off the screen is black";
    EXPECT_EQ(square.pixels.back(), producedColour(7, 7));
    EXPECT_EQ(f.colour().mojiro.Color, 0x00119911u) << "only the selected slot changes";
}

// From (10, 10), Right samples (11, 10) and Shift with Down (11, 20). When the pointer then moves
// to (30, 5) the steps are dropped: the sample is taken there and not at (31, 15).
TEST_F(LivePick, ArrowKeysStepTheSampleUntilThePointerMoves)
{
    Tformmein& f = window();
    // The keys are sent to the native window, and windowHandle() is null until the widget has one.
    f.show();
    ASSERT_NO_FATAL_FAILURE(startLive(f));
    ASSERT_TRUE(tickUntil(f, {.x = 10, .y = 10}, producedColour(10, 10)));
    QTest::keyClick(f.windowHandle(), Qt::Key_Right);
    f.tmrsyutokTimer();
    EXPECT_EQ(f.colour().baniro.Color, producedColour(11, 10));
    QTest::keyClick(f.windowHandle(), Qt::Key_Down, Qt::ShiftModifier);
    f.tmrsyutokTimer();
    EXPECT_EQ(f.colour().baniro.Color, producedColour(11, 20));
    // The pointer's own move takes the sample back under it.
    ASSERT_TRUE(tickUntil(f, {.picture = false, .x = 30, .y = 5}, producedColour(30, 5)));
    EXPECT_TRUE(f.Picking());
}

TEST_F(LivePick, StoppingKeepsTheColourAndEndsTheSessionAndTheStreamAtOnce)
{
    Tformmein& f = window();
    ASSERT_NO_FATAL_FAILURE(startLive(f));
    ASSERT_TRUE(tickUntil(f, {.x = 12, .y = 34}, producedColour(12, 34)));
    // The same button that started the pick stops it.
    f.controls().bbtnpen->click();
    EXPECT_FALSE(f.Picking());
    EXPECT_NE(f.statusColor(), QColor(255, 255, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !cast().closedSessions.empty(); }, 20000)) << "the session stays open";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !producer_->streaming(); }, 20000)) << "still streamed";
    // A late tick must not sample again, even though the last frame was good.
    f.tmrsyutokTimer();
    EXPECT_EQ(f.colour().baniro.Color, producedColour(12, 34));
}

TEST_F(LivePick, TheStreamEndingMidPickKeepsTheColourAndSaysSo)
{
    Tformmein& f = window();
    ASSERT_NO_FATAL_FAILURE(startLive(f));
    ASSERT_TRUE(tickUntil(f, {.x = 12, .y = 34}, producedColour(12, 34)));
    producer_->end();
    // The ticks go on while the stream ends, so the colour checked below has also survived ticks
    // without a stream.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        f.tmrsyutokTimer();
        return !f.Picking();
    }, 20000));
    EXPECT_EQ(f.statusText(), StreamPick::endedText());
    f.tmrjikanTimer(); // the message outlasts the clock's tick
    EXPECT_EQ(f.statusText(), StreamPick::endedText());
    EXPECT_EQ(f.colour().baniro.Color, producedColour(12, 34));
}

TEST_F(LivePick, TheDesktopStoppingTheShareEndsThePickWithItsMessage)
{
    Tformmein& f = window();
    ASSERT_NO_FATAL_FAILURE(startLive(f));
    // Here the portal closes the session while the producer keeps running. No tick is called by
    // hand: the portal's signal alone has to end the pick.
    cast().endSession();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Picking(); }, 20000));
    EXPECT_EQ(f.statusText(), ScreenCastPortal::closedText());
}

TEST_F(LivePick, TheTokenIsKeptAndOfferedTheNextTimeAndANewOneReplacesIt)
{
    {
        // Only the reference ends with this block; the first window lives on beside the second
        // until TearDown.
        Tformmein& f = window();
        ASSERT_NO_FATAL_FAILURE(startLive(f));
        f.controls().bbtnpen->click();
        ASSERT_TRUE(f.saveOrReport());
    }
    QFile file(QString::fromStdString(ini()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("[screencast]\nrestore_token=token-1\n"));
    file.close();

    // The next run offers it; the desktop refused it and asked again, with a new token.
    cast().startResults.insert(QStringLiteral("restore_token"), QStringLiteral("token-2"));
    Tformmein& again = window();
    ASSERT_NO_FATAL_FAILURE(startLive(again));
    // The fake keeps the options it was sent under the method's name. The offered token must be
    // the saved token-1, although the fake already has token-2 ready as its answer.
    EXPECT_EQ(cast().options[QStringLiteral("SelectSources")].value(QStringLiteral("restore_token")).toString(),
              QStringLiteral("token-1"));
    again.controls().bbtnpen->click();
    ASSERT_TRUE(again.saveOrReport());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("[screencast]\nrestore_token=token-2\n"));
}

struct NoCast {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // fake as their argument.
    void (*set)(test::FakeScreenCastPortal&);
    QString why;
    bool askedAgain; // the next pick asks the desktop again
};

class WithoutACast : public LivePick, public ::testing::WithParamInterface<NoCast> {};

// Spoils the cast, then picks twice. The first pick must explain itself and still deliver one
// colour; the second shows whether the window remembers that a cast is not to be had.
TEST_P(WithoutACast, ThePickFallsBackToOneColourSayingWhy)
{
    const NoCast& c = GetParam();
    c.set(cast());
    // Holding the answer back leaves time to check the message before a colour arrives.
    portal_->shot.hold = true;
    // The portal gives channels from 0 to 1. Red 0x12 / 255 must come back as 0x12 in the lowest
    // byte, so the three together make 0x00563412.
    portal_->shot.red = 0x12 / 255.0;
    portal_->shot.green = 0x34 / 255.0;
    portal_->shot.blue = 0x56 / 255.0;
    Tformmein& f = window();
    f.controls().bbtnpen->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.statusText() == StreamPick::fallBackText(c.why); }, 20000))
        << c.what << ": " << f.statusText().toStdString();
    EXPECT_FALSE(f.Picking());
    f.tmrjikanTimer();
    EXPECT_EQ(f.statusText(), StreamPick::fallBackText(c.why)) << "the contrast verdict wrote over it";
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal_->shot.requests.size() == 1; }, 20000));
    portal_->shot.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.colour().baniro.Color == 0x00563412u; }, 20000)) << c.what;
    EXPECT_FALSE(f.Picking());

    // Counts how often the cast's properties were read, which tells a new attempt from a
    // remembered refusal. It must be above zero, or the comparison at the end would prove nothing
    // about the first pick.
    const int asked = cast().propertyReads;
    ASSERT_GT(asked, 0) << c.what;
    f.controls().bbtnpen->click();
    if (!c.askedAgain) {
        // Checked right after the click, with no wait between: a remembered refusal needs no
        // answer from the desktop.
        EXPECT_EQ(f.statusText(), StreamPick::fallBackText(c.why)) << c.what << ": straight to the one colour";
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal_->shot.requests.size() == 2; }, 20000)) << c.what;
    EXPECT_EQ(cast().propertyReads > asked, c.askedAgain) << c.what;
}

// Only a failed Start is tried again; a refusal, missing support or a malformed answer is
// remembered. In a portal's reply 1 means the user cancelled and 2 that it ended some other way.
// Cursor modes are bits: 3 offers hidden (1) and embedded (2) but lacks metadata (4), without
// which the pointer's place is unknown.
INSTANTIATE_TEST_SUITE_P(
    Cases, WithoutACast,
    ::testing::Values(
        NoCast{"the dialog declined", [](test::FakeScreenCastPortal& p) { p.responses[QStringLiteral("Start")] = 1; },
               ScreenCastPortal::refusedText(), false},
        NoCast{"no screen cast", [](test::FakeScreenCastPortal& p) { p.screenCast = false; },
               ScreenCastPortal::unsupportedText(), false},
        NoCast{"no pointer metadata",
               [](test::FakeScreenCastPortal& p) { p.properties[QStringLiteral("AvailableCursorModes")] = 3u; },
               ScreenCastPortal::unsupportedText(), false},
        NoCast{"the cast failed", [](test::FakeScreenCastPortal& p) { p.responses[QStringLiteral("Start")] = 2; },
               ScreenCastPortal::errorText(QStringLiteral("Start")), true},
        NoCast{"a stream of node 0",
               [](test::FakeScreenCastPortal& p) {
                   // Start itself succeeds here; the node number 0 alone must make the answer
                   // count as malformed.
                   p.startResults = test::startedWith({test::stream(0, QSize(kW, kH), QPoint(0, 0))});
               },
               ScreenCastPortal::malformedText(), false}));

} // namespace
