// The portal colour picker against a stand-in portal on a private D-Bus session bus.
#include "zentik_/formmein.h"
#include "desktop/portal_color_picker.h"
#include "picker/stream_pick.h"

#include "support/fakes/fake_screenshot_portal.h"
#include "support/private_bus.h"
#include "support/qt_app_environment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QDBusConnection>
#include <QProcess>
#include <QScrollBar>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace zentik;

namespace {

// Registered during static initialisation so that the QApplication is set up before the first test
// runs. googletest takes ownership of the environment, and the variable exists only to make the
// call happen.
[[maybe_unused]] auto* const env =
    ::testing::AddGlobalTestEnvironment(new zentik::test::QtAppEnvironment<QApplication>);

class PortalPicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A machine without dbus-daemon skips these tests instead of failing them. Skipping in
        // SetUp also keeps the body from running.
        if (bus_.address().isEmpty())
            GTEST_SKIP() << "dbus-daemon did not start";
        // Qt keeps connections in a process-wide table by name, and asking for a name already
        // there returns the old connection. TearDown therefore has to remove each name, or the
        // next test would be given a connection to this test's bus.
        client_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus_.address(), QStringLiteral("client")));
        ASSERT_TRUE(client_->isConnected());
    }
    void TearDown() override
    {
        // The fixture's own handle goes before the name, because a connection closes only when its
        // last QDBusConnection object is gone. Most tests never open "other"; removing an unknown
        // name does nothing.
        client_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("other"));
        if (portal_) {
            QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        }
    }

    // The reference returned is valid until portal_ is reset or replaced, so a test that takes the
    // portal away must not use it afterwards.
    test::FakeScreenshotPortal& startPortal()
    {
        QDBusConnection bus = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("portal"));
        portal_ = std::make_unique<test::FakeScreenshotPortal>(bus);
        // The object is registered before the service name, so whoever sees the name on the bus
        // also finds the object behind it.
        EXPECT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal_.get()));
        EXPECT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        return *portal_;
    }

    // Declared first and so destroyed last, after the connections that use the bus.
    test::PrivateBus bus_;
    std::unique_ptr<QDBusConnection> client_;
    std::unique_ptr<test::FakeScreenshotPortal> portal_;
};

TEST_F(PortalPicker, ThePickedColourArrivesAsBytes)
{
    test::FakeScreenshotPortal& portal = startPortal();
    // The portal gives components from 0 to 1 and the picker scales them by 255: 0.2, 0.4 and 0.6
    // become 0x33, 0x66 and 0x99, packed as 0x996633.
    const struct {
        double r, g, b;
        TColor expected;
    } cases[] = {
        {0.0, 0.0, 0.0, 0x000000u},
        {1.0, 1.0, 1.0, 0xFFFFFFu},
        {0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0, 0x563412u}, // red in the low byte
        {0.2, 0.4, 0.6, 0x996633u},
    };
    PortalColorPicker picker(*client_);
    QSignalSpy picked(&picker, &PortalColorPicker::picked);
    QSignalSpy failed(&picker, &PortalColorPicker::failed);
    for (const auto& c : cases) {
        portal.red = c.r;
        portal.green = c.g;
        portal.blue = c.b;
        // The spy collects signals over the whole loop, so it is emptied for at(0) to be this
        // pick's answer.
        picked.clear();
        picker.pick();
        // pick() only sends the request; the picker stays busy until the answer has been handled.
        EXPECT_TRUE(picker.busy());
        ASSERT_TRUE(picked.wait(20000)) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(picked.at(0).at(0).value<TColor>(), c.expected);
        EXPECT_FALSE(picker.busy());
    }
    EXPECT_EQ(failed.count(), 0);
    // Each request carried a token of its own.
    ASSERT_EQ(portal.requests.size(), std::size(cases));
    // The handle token becomes part of the request object's path, so reusing one could mix up the
    // answers of two picks.
    EXPECT_NE(portal.requests[0].value(QStringLiteral("handle_token")),
              portal.requests[1].value(QStringLiteral("handle_token")));
}

TEST_F(PortalPicker, ARefusalSaysSoAndPicksNothing)
{
    // The portal interface uses 0 for success, 1 for a cancel by the user and 2 for any other
    // ending. Both non-zero codes must lead to the same message.
    for (uint response : {1u, 2u}) {
        test::FakeScreenshotPortal& portal = startPortal();
        portal.response = response;
        PortalColorPicker picker(*client_);
        QSignalSpy picked(&picker, &PortalColorPicker::picked);
        QSignalSpy failed(&picker, &PortalColorPicker::failed);
        picker.pick();
        ASSERT_TRUE(failed.wait(20000)) << response;
        EXPECT_EQ(failed.at(0).at(0).toString(), PortalColorPicker::refusedText());
        EXPECT_EQ(picked.count(), 0);
        EXPECT_FALSE(picker.busy());
        // The name and the object are given up so that startPortal() can register them again for
        // the second code.
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        portal_.reset();
    }
}

TEST_F(PortalPicker, NoPortalOnTheBusSaysSo)
{
    PortalColorPicker picker(*client_);
    QSignalSpy picked(&picker, &PortalColorPicker::picked);
    QSignalSpy failed(&picker, &PortalColorPicker::failed);
    picker.pick();
    // That the name has no owner is learnt from the bus's reply, so the failure comes later
    // through the event loop.
    ASSERT_TRUE(failed.wait(20000));
    EXPECT_EQ(failed.at(0).at(0).toString(), PortalColorPicker::missingText());
    EXPECT_EQ(picked.count(), 0);
    EXPECT_FALSE(picker.busy());
}

TEST_F(PortalPicker, NoSessionBusSaysSo)
{
    // Wrapping a name that was never connected gives a QDBusConnection that is not connected.
    PortalColorPicker picker(QDBusConnection(QStringLiteral("never connected")));
    QSignalSpy failed(&picker, &PortalColorPicker::failed);
    picker.pick();
    // With no connection there is nothing to wait for: failed must already have been emitted when
    // pick() returns, so no event loop is run here.
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), PortalColorPicker::missingText());
}

// A D-Bus structure of the given fields, as a portal's colour is one: (ddd).
template <class... Fields>
QVariant structure(const Fields&... fields)
{
    QDBusArgument a;
    a.beginStructure();
    (a << ... << fields);
    a.endStructure();
    return QVariant::fromValue(a);
}

// The arguments of a Response signal: an unsigned response code, 0 for success, and a dictionary
// of results with the colour under "color".
QVariantList colourAnswer(const QVariant& colour) { return {0u, QVariantMap{{QStringLiteral("color"), colour}}}; }

// One pick by zentik-portal-pick-once on the test's bus, the stand-in portal answering
// from this process: what it printed, or how it ended without a word.
std::string pickInChild(const QString& busAddress)
{
    // The pick runs in a process of its own so that a crash becomes a result to compare instead of
    // ending the whole test program.
    QProcess child;
    child.start(QStringLiteral(ZENTIK_PORTAL_PICK_ONCE), {busAddress});
    if (!child.waitForStarted(10000))
        return "did not start";
    // Generous: waits for the answer, measures nothing.
    if (!QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 20000)) {
        child.kill();
        // Waits until the killed child is really gone, so that its error output is complete and
        // the QProcess is not destroyed while running.
        child.waitForFinished(10000);
        return "no answer; " + child.readAllStandardError().toStdString();
    }
    // The exit code means something only after a normal exit, so the exit status is checked first.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return "crashed; " + child.readAllStandardError().toStdString();
    return child.readAllStandardOutput().trimmed().toStdString();
}

// Whatever a portal answers, the program stays up and tells a colour only when it was one:
// three finite numbers from 0 to 1.
TEST_F(PortalPicker, AMalformedAnswerIsAFailedPickNeverACrash)
{
    test::FakeScreenshotPortal& portal = startPortal();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::string malformed = "failed " + PortalColorPicker::malformedText().toStdString();
    // The first two rows are valid, so a picker that rejected everything would fail as well; they
    // print as red, green, blue in hex. The others break the answer at a different level each
    // time: the numbers, the structure's shape, the dictionary, or the argument list itself.
    const struct {
        const char* what;
        QVariantList body;
        std::string expected;
    } cases[] = {
        {"a colour", colourAnswer(structure(0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0)), "picked 123456"},
        {"the edges", colourAnswer(structure(0.0, 1.0, 0.0)), "picked 00FF00"},
        {"not a number", colourAnswer(structure(nan, 0.5, 0.5)), malformed},
        {"infinities", colourAnswer(structure(inf, -inf, 0.5)), malformed},
        {"three strings", colourAnswer(structure(QStringLiteral("1"), QStringLiteral("0.5"), QStringLiteral("0"))),
         malformed},
        {"a structure of one number", colourAnswer(structure(0.5)), malformed},
        {"two numbers", colourAnswer(structure(0.25, 0.5)), malformed},
        {"four numbers", colourAnswer(structure(0.25, 0.5, 0.75, 1.0)), malformed},
        {"above one", colourAnswer(structure(1.5, 0.5, 0.5)), malformed},
        {"below zero", colourAnswer(structure(0.5, -0.25, 0.5)), malformed},
        {"a number, not a structure", colourAnswer(0.5), malformed},
        {"no colour", {0u, QVariantMap{}}, malformed},
        {"no results", {0u}, malformed},
        {"results that are no dictionary", {0u, QStringLiteral("color")}, malformed},
        {"a response that is no number", {QStringLiteral("0"), QVariantMap{}}, malformed},
    };
    for (const auto& c : cases) {
        portal.body = c.body;
        // Every row gets a fresh child, so nothing left by one malformed answer can affect the
        // next.
        EXPECT_EQ(pickInChild(bus_.address()), c.expected) << c.what;
    }
}

// Has the path, interface and member of a genuine answer and a valid white colour, so only its
// sender tells it apart. The bus daemon fills in the sender, and the program sending it cannot
// choose another.
QDBusMessage forgedAnswer(const QString& path)
{
    QDBusMessage m = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                QStringLiteral("Response"));
    m.setArguments(colourAnswer(structure(1.0, 1.0, 1.0)));
    return m;
}

TEST_F(PortalPicker, AnAnswerFromAnyoneButThePortalDoesNotCount)
{
    test::FakeScreenshotPortal& portal = startPortal();
    // The portal takes the request but keeps its answer back until release(), which leaves time
    // for the forged one to arrive first.
    portal.hold = true;
    portal.red = 0x12 / 255.0;
    portal.green = 0x34 / 255.0;
    portal.blue = 0x56 / 255.0;
    PortalColorPicker picker(*client_);
    QSignalSpy picked(&picker, &PortalColorPicker::picked);
    QSignalSpy failed(&picker, &PortalColorPicker::failed);
    picker.pick();
    // The forged signal needs the path of the request object, which exists only once the portal
    // has received the call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !portal.requestPaths.empty(); }, 20000));

    // Another program on the bus answers on the request object first.
    QDBusConnection other = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("other"));
    ASSERT_TRUE(other.send(forgedAnswer(portal.requestPaths.front())));
    // Checking that nothing happened means little until the signal has had the chance to reach the
    // client, so both connections are settled first.
    test::settle(other, *client_);
    EXPECT_EQ(picked.count(), 0);
    EXPECT_EQ(failed.count(), 0);
    // The forged answer must not end the pick either: the picker goes on waiting and still accepts
    // the real one below.
    EXPECT_TRUE(picker.busy());

    portal.release();
    ASSERT_TRUE(picked.wait(20000));
    // The portal's own colour, not the white 0xFFFFFF of the forged answer.
    EXPECT_EQ(picked.at(0).at(0).value<TColor>(), 0x563412u);
    EXPECT_EQ(failed.count(), 0);
}

TEST_F(PortalPicker, AnAnswerFromTheNextOwnerOfThePortalsNameDoesNotCount)
{
    test::FakeScreenshotPortal& portal = startPortal();
    portal.hold = true;
    PortalColorPicker picker(*client_);
    QSignalSpy picked(&picker, &PortalColorPicker::picked);
    picker.pick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !portal.requestPaths.empty(); }, 20000));
    // Copied now, because the portal that holds the list is destroyed a few lines down.
    const QString path = portal.requestPaths.front();

    // The portal goes; another program takes its name and answers in its place.
    QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    portal_.reset();
    QDBusConnection other = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("other"));
    // Tried repeatedly, since the name becomes free only when the bus has noticed that the old
    // connection is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.registerService(QStringLiteral("org.freedesktop.portal.Desktop")); },
                                20000));
    ASSERT_TRUE(other.send(forgedAnswer(path)));
    test::settle(other, *client_);
    // The well-known name now belongs to the sender, so comparing against that name would accept
    // this answer. It has to be tied to the connection that owned the name when the request was
    // made.
    EXPECT_EQ(picked.count(), 0);
}

// The main window on a Wayland session: the pen button asks the portal once.
class PortalInWindow : public PortalPicker {
protected:
    // Builds the window from an empty temporary directory, so it starts with the default colours:
    // 0x00FFCC88 in baniro and 0x00119911 in mojiro. The window is given a bare pointer to the
    // client connection, so a test must let go of the window before TearDown resets client_.
    std::unique_ptr<Tformmein> window()
    {
        FormmeinSetup setup;
        setup.settingsPath = (dir_.path() + QStringLiteral("/zentik.ini")).toStdString();
        setup.monitors = [] { return std::vector<MonitorSize>{{1280, 1024}}; };
        setup.trayIcon = false;
        setup.portalBus = client_.get();
        return std::make_unique<Tformmein>(setup);
    }
    // googletest makes a new fixture for each test, so settings written by one window are not seen
    // by the next.
    QTemporaryDir dir_;
};

TEST_F(PortalInWindow, ThePickedColourLandsInTheSelectedSlot)
{
    test::FakeScreenshotPortal& portal = startPortal();
    portal.red = 0x12 / 255.0;
    portal.green = 0x34 / 255.0;
    portal.blue = 0x56 / 255.0;
    auto f = window();
    f->controls().bbtnpen->click();
    EXPECT_FALSE(f->Picking()) << "no screen sampling on this session";
    // The screen cast is asked for first; this portal has none.
    EXPECT_EQ(f->statusText(), StreamPick::askingText());
    EXPECT_EQ(f->statusColor(), QColor(255, 255, 0));
    // The colour arrives through the event loop after the screen cast has been tried. baniro is
    // the slot selected at start, so it is the one that changes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->colour().baniro.Color == 0x00563412u; }, 20000))
        << std::hex << f->colour().baniro.Color;
    // The bars run the other way round from the components: red 0x12 is 18 and puts its bar at
    // 237.
    EXPECT_EQ(f->controls().scbred->value(), 255 - 0x12); // the bars follow, as after a sample
    EXPECT_EQ(f->controls().scbblue->value(), 255 - 0x56);
    EXPECT_EQ(f->colour().mojiro.Color, 0x00119911u);
    // The timer's handler is called by hand, so the test does not depend on real time. This tick
    // refreshes the text fields and replaces the yellow picking message with the contrast text.
    f->tmrjikanTimer();
    EXPECT_EQ(f->controls().edrgb16->text(), QStringLiteral("123456"));
    EXPECT_NE(f->statusColor(), QColor(255, 255, 0));
    EXPECT_TRUE(f->statusText().startsWith(QStringLiteral("コントラスト比 ")));
}

TEST_F(PortalInWindow, ARefusalChangesNothingAndSaysSo)
{
    test::FakeScreenshotPortal& portal = startPortal();
    portal.response = 1;
    auto f = window();
    f->controls().bbtnpen->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->statusText() == PortalColorPicker::refusedText(); }, 20000))
        << f->statusText().toStdString();
    // The message outlasts the next ticks; the slots are as loaded.
    f->tmrjikanTimer();
    f->tmrjikanTimer();
    EXPECT_EQ(f->statusText(), PortalColorPicker::refusedText());
    EXPECT_EQ(f->colour().baniro.Color, 0x00FFCC88u);
    EXPECT_EQ(f->colour().mojiro.Color, 0x00119911u);
    EXPECT_NE(f->statusColor(), QColor(255, 255, 0));
}

TEST_F(PortalInWindow, AColourThatIsNoColourChangesNothingAndSaysSo)
{
    test::FakeScreenshotPortal& portal = startPortal();
    // The structure has the right shape and only one component is not a number, so the check of
    // the values themselves has to stop it before a slot or a bar is touched.
    portal.body = colourAnswer(structure(std::numeric_limits<double>::quiet_NaN(), 0.5, 0.5));
    auto f = window();
    f->controls().bbtnpen->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->statusText() == PortalColorPicker::malformedText(); }, 20000))
        << f->statusText().toStdString();
    f->tmrjikanTimer();
    EXPECT_EQ(f->statusText(), PortalColorPicker::malformedText());
    EXPECT_EQ(f->colour().baniro.Color, 0x00FFCC88u);
    // Still at the default red: 255 - 136 = 119.
    EXPECT_EQ(f->controls().scbred->value(), 255 - 0x88);
}

TEST_F(PortalInWindow, NoPortalChangesNothingAndSaysSo)
{
    // No portal is started, so nobody owns its name on the bus, and both the screen cast and the
    // colour request have to fail before the message appears.
    auto f = window();
    f->controls().bbtnpen->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->statusText() == PortalColorPicker::missingText(); }, 20000))
        << f->statusText().toStdString();
    EXPECT_EQ(f->colour().baniro.Color, 0x00FFCC88u);
    EXPECT_FALSE(f->Picking());
}

} // namespace
