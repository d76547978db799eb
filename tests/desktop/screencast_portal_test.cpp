// The screen-cast portal client against a stand-in portal on a private D-Bus session bus.
#include "desktop/screencast_portal.h"

#include "support/fakes/fake_screencast_portal.h"
#include "support/private_bus.h"
#include "support/qt_app_environment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QPointF>
#include <QSignalSpy>
#include <QSizeF>
#include <QTest>

#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace zentik;
using test::FakeCastStream;
using Failure = ScreenCastPortal::Failure;

namespace {

// Runs ScreenCastPortal through whole openings against a FakeScreenCastPortal on a bus of the
// fixture's own, and compares what the client emits with what the portal was asked. A test starts
// the portal, bends its answers before calling open(), and attaches an Outcome first so that no
// signal is missed. What happens on the portal's side is read after settle(), because it gets
// there as bus messages. Table tests start a fresh portal for each row and stop it at the row's
// end, since rows share the same connection and service names.
[[maybe_unused]] auto* const env =
    ::testing::AddGlobalTestEnvironment(new zentik::test::QtAppEnvironment<QCoreApplication>);

const QString kRequestPaths = QStringLiteral("/org/freedesktop/portal/desktop/request/");

// Everything the client says, as it says it.
struct Outcome {
    // The spies record from here on, so an Outcome has to exist before open(): with an unconnected
    // bus the failure is emitted inside open() itself.
    explicit Outcome(ScreenCastPortal& portal)
        : started(&portal, &ScreenCastPortal::started), failed(&portal, &ScreenCastPortal::failed),
          closed(&portal, &ScreenCastPortal::closed)
    {
    }
    // The descriptor in a started signal belongs to its receiver, which here is the Outcome.
    // Closing it keeps long tables from running out of descriptors; a test that uses the
    // descriptor must do so while the Outcome lives.
    ~Outcome()
    {
        for (const QList<QVariant>& s : started)
            ::close(s.at(0).toInt());
    }
    // Counts the three signals together, so that said() == 1 next to one expected signal also
    // proves that no other followed it.
    qsizetype said() const { return started.count() + failed.count() + closed.count(); }
    // This and message() read the first failure without a check, so assert failed.count() before
    // calling them; QList::at() needs an index in range.
    Failure reason() const { return failed.at(0).at(0).value<Failure>(); }
    QString message() const { return failed.at(0).at(1).toString(); }
    QList<CastStream> streams() const { return started.at(0).at(1).value<QList<CastStream>>(); }

    QSignalSpy started;
    QSignalSpy failed;
    QSignalSpy closed;
};

// A stream as a line: "42 at 1920,-200 1280x1024", or "7 nowhere 2560x1440".
std::string describe(const CastStream& s)
{
    // The position is left out unless hasPosition is set, so a stream without one cannot be
    // mistaken for a stream at 0,0.
    const QString at = s.hasPosition ? QStringLiteral("at %1,%2").arg(s.position.x()).arg(s.position.y())
                                     : QStringLiteral("nowhere");
    return QStringLiteral("%1 %2 %3x%4").arg(s.node).arg(at).arg(s.size.width()).arg(s.size.height()).toStdString();
}

// As lines of text, a mismatch between two lists is printed readably by the test framework.
std::vector<std::string> describe(const QList<CastStream>& streams)
{
    std::vector<std::string> lines;
    for (const CastStream& s : streams)
        lines.push_back(describe(s));
    return lines;
}

using test::startedWith;
using test::stream;

// A D-Bus structure of the given fields.
template <class... Fields>
QVariant structure(const Fields&... fields)
{
    QDBusArgument a;
    // The fields go in between begin and end, in the order given, and their C++ types fix the
    // D-Bus signature: structure(1, 2, 3) is (iii), while structure(0.25, 0.5, 0.75) is (ddd).
    a.beginStructure();
    (a << ... << fields);
    a.endStructure();
    return QVariant::fromValue(a);
}

// A well-formed D-Bus value of the wrong shape for a screen cast. It arrives as a structure still
// to be demarshalled, which a careless reader would take apart as something else.
QVariant colour() { return structure(0.25, 0.5, 0.75); }

class ScreenCast : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip or a failed assertion here keeps the test body from running, but TearDown() still
        // runs, so it has to cope with a client that was never made.
        if (bus_.address().isEmpty())
            GTEST_SKIP() << "dbus-daemon did not start";
        client_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus_.address(), QStringLiteral("client")));
        ASSERT_TRUE(client_->isConnected());
    }
    void TearDown() override
    {
        // disconnectFromBus() drops just the name; the connection closes when its last copy goes,
        // hence the reset first. Names are process-wide, and connecting under one still in use
        // returns the old connection, which would tie the next test to this one's bus.
        client_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("other"));
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    }

    // The reference holds until stopPortal() or the next startPortal(). The default is a portal
    // that grants one monitor; a test may still change its answers, as the client asks nothing
    // before open().
    test::FakeScreenCastPortal& startPortal()
    {
        QDBusConnection bus = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("portal"));
        portal_ = std::make_unique<test::FakeScreenCastPortal>(bus);
        portal_->startResults = startedWith({stream(42, QSize(1920, 1080), QPoint(0, 0))});
        // SubPath hands the paths below this one to the same object too, which is how it can serve
        // request and session objects. These checks are EXPECT because ASSERT returns without a
        // value and cannot stand in a function that returns one.
        EXPECT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal_.get(),
                                              QDBusConnection::SubPath));
        // The name comes after the object, so whoever finds the portal on the bus also finds its
        // object.
        EXPECT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        return *portal_;
    }
    // The portal's program ends: its connection, names and objects go.
    void stopPortal()
    {
        // Frees the name so that the next startPortal() opens a new connection instead of getting
        // this one back.
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        portal_.reset(); // it holds the connection's last copy: the connection closes with it
    }
    // Delivers what the client and the portal have sent each other so far.
    void settle()
    {
        // Looks up the open connection by its name, so settle() belongs between startPortal() and
        // stopPortal(). The two directions are run one after the other, the client's first, so a
        // reaction of the portal to the client's message can still come back.
        const QDBusConnection portal(QStringLiteral("portal"));
        test::settle(*client_, portal);
        test::settle(portal, *client_);
    }

    // Opens and waits until the client has said something.
    void openAndWait(ScreenCastPortal& cast, Outcome& outcome, const QString& token = {})
    {
        cast.open(token);
        // The 20 seconds are a ceiling, as the wait ends with the first signal. A failed ASSERT
        // leaves just this helper, not the test, so callers check the signal counts themselves
        // before they read arguments.
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.said() > 0; }, 20000));
    }

    // Declared first and so destroyed last, after the portal and the client that hold connections
    // to it.
    test::PrivateBus bus_;
    std::unique_ptr<QDBusConnection> client_;
    std::unique_ptr<test::FakeScreenCastPortal> portal_;
};

TEST_F(ScreenCast, StartsWithEveryStreamAUsableDescriptorAndTheTokenToKeep)
{
    test::FakeScreenCastPortal& portal = startPortal();
    portal.startResults = startedWith({stream(42, QSize(1920, 1080), QPoint(0, 0)),
                                       stream(57, QSize(1280, 1024), QPoint(1920, -200))});
    portal.startResults.insert(QStringLiteral("restore_token"), QStringLiteral("token-2"));
    ScreenCastPortal cast(*client_);
    Outcome outcome(cast);
    // The receiver may sit in another thread: what is told must travel queued.
    QList<CastStream> queued;
    // The spies are connected directly and would not notice a stream list that cannot be copied
    // into a queued event.
    QObject::connect(&cast, &ScreenCastPortal::started, &cast,
                     [&](int, const QList<CastStream>& streams, const QString&) { queued = streams; },
                     Qt::QueuedConnection);

    cast.open(QStringLiteral("token-1"));
    cast.open(QStringLiteral("token-1")); // while opening: ignored
    EXPECT_TRUE(cast.active());
    ASSERT_TRUE(outcome.started.wait(20000));
    EXPECT_EQ(outcome.failed.count(), 0);
    EXPECT_TRUE(cast.active());
    EXPECT_EQ(describe(outcome.streams()),
              (std::vector<std::string>{"42 at 0,0 1920x1080", "57 at 1920,-200 1280x1024"}));
    EXPECT_EQ(outcome.started.at(0).at(2).toString(), QStringLiteral("token-2"));
    // The exact list shows that the second open() started nothing: another opening would add a
    // second CreateSession. Property reads are not recorded here.
    EXPECT_EQ(portal.calls, (std::vector<QString>{QStringLiteral("CreateSession"), QStringLiteral("SelectSources"),
                                                  QStringLiteral("Start"), QStringLiteral("OpenPipeWireRemote")}));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !queued.isEmpty(); }, 20000));
    EXPECT_EQ(describe(queued), describe(outcome.streams()));

    // Opening again while open is ignored; closing ends the portal's session.
    cast.open(QString());
    // The client's own close() is not reported back: said() stays at 1 below, with no closed
    // signal.
    cast.close();
    EXPECT_FALSE(cast.active());
    // The close travels as a bus message, so the portal's records are right only once it has been
    // delivered.
    settle();
    EXPECT_EQ(portal.calls.size(), 4u);
    EXPECT_EQ(portal.closedSessions, std::vector<QString>{portal.sessionPath});
    EXPECT_EQ(outcome.said(), 1);

    // The descriptor is the receiver's own: it outlives the session and the portal's
    // message, and reaches the portal's other end.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Objects waiting for deleteLater() were destroyed just above. Had the descriptor belonged to
    // one of them, it would be closed by now and the write would fail.
    const int fd = outcome.started.at(0).at(0).toInt();
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "node", 4), 4);
    char got[4] = {};
    // Reading the same four bytes at the portal's end proves that the number is not merely some
    // open descriptor but the one the portal handed over.
    ASSERT_EQ(::read(portal.remoteEnd, got, sizeof got), 4);
    EXPECT_EQ(std::string(got, 4), "node");
}

TEST_F(ScreenCast, AsksForMonitorsWithThePointerAsMetadataAndKeepsThemWhereThePortalCan)
{
    // Persisting starts at version 4. With version 3 and "saved-token" neither persist_mode nor
    // restore_token may be sent, while version 5 with an empty token asks to persist but leaves
    // restore_token out altogether.
    const struct {
        uint version;
        const char* token;
        bool persists;
        bool passesToken;
    } cases[] = {
        {5, "", true, false},
        {5, "saved-token", true, true},
        {4, "saved-token", true, true},
        {3, "saved-token", false, false},
        {2, "", false, false},
    };
    for (const auto& c : cases) {
        test::FakeScreenCastPortal& portal = startPortal();
        portal.properties[QStringLiteral("version")] = c.version;
        ScreenCastPortal cast(*client_);
        Outcome outcome(cast);
        openAndWait(cast, outcome, QString::fromUtf8(c.token));
        const std::string what = "version " + std::to_string(c.version) + ", token \"" + c.token + "\"";
        ASSERT_EQ(outcome.started.count(), 1) << what;

        const QVariantMap& create = portal.options[QStringLiteral("CreateSession")];
        const QVariantMap& select = portal.options[QStringLiteral("SelectSources")];
        const QVariantMap& start = portal.options[QStringLiteral("Start")];
        EXPECT_FALSE(create.value(QStringLiteral("session_handle_token")).toString().isEmpty()) << what;
        // The handle is built on the client's own token, so the client can know the session's path
        // before CreateSession is answered.
        EXPECT_TRUE(portal.sessionPath.endsWith(create.value(QStringLiteral("session_handle_token")).toString()));
        // Each request carries a token of its own.
        const QString tokens[] = {create.value(QStringLiteral("handle_token")).toString(),
                                  select.value(QStringLiteral("handle_token")).toString(),
                                  start.value(QStringLiteral("handle_token")).toString()};
        EXPECT_FALSE(tokens[0].isEmpty()) << what;
        EXPECT_NE(tokens[0], tokens[1]) << what;
        EXPECT_NE(tokens[1], tokens[2]) << what;

        // Source types and cursor modes are bit flags in the portal's interface: 1 is monitors,
        // and cursor mode 4 delivers the pointer as metadata beside the picture instead of drawn
        // into it.
        EXPECT_EQ(select.value(QStringLiteral("types")), QVariant(1u)) << what;
        EXPECT_EQ(select.value(QStringLiteral("multiple")), QVariant(true)) << what;
        EXPECT_EQ(select.value(QStringLiteral("cursor_mode")), QVariant(4u)) << what;
        // Tests for the key and not its value, because an older portal must not see the option at
        // all, not even as 0.
        EXPECT_EQ(select.contains(QStringLiteral("persist_mode")), c.persists) << what;
        if (c.persists) {
            EXPECT_EQ(select.value(QStringLiteral("persist_mode")), QVariant(2u)) << what;
        }
        EXPECT_EQ(select.contains(QStringLiteral("restore_token")), c.passesToken) << what;
        if (c.passesToken) {
            EXPECT_EQ(select.value(QStringLiteral("restore_token")).toString(), QString::fromUtf8(c.token)) << what;
        }
        EXPECT_EQ(portal.parentWindow, QString()) << what;
        EXPECT_TRUE(start.contains(QStringLiteral("handle_token"))) << what;

        stopPortal();
    }
}

// What Start answers: every stream with a node and a size, where the portal says it
// lies; anything else is a malformed answer that ends the session.
TEST_F(ScreenCast, StartsAnswerIsBelievedOnlyWhenItIsStreams)
{
    // Makes n monitors side by side, so the third is node 3 at 1280,0. Numbering starts at 1
    // because node 0 is itself malformed and would spoil the count cases.
    const auto many = [](int n) {
        QList<FakeCastStream> streams;
        for (int i = 1; i <= n; ++i)
            streams.append(stream(uint(i), QSize(640, 480), QPoint(640 * (i - 1), 0)));
        return startedWith(streams);
    };
    QVariantMap colourOnly{{QStringLiteral("color"), colour()}};
    // The streams in this answer are good; the wrong token type alone must be enough to reject it
    // whole.
    QVariantMap withNumberToken = startedWith({stream(42, QSize(800, 600))});
    withNumberToken.insert(QStringLiteral("restore_token"), 7u);
    // Built by hand because stream() takes a size.
    FakeCastStream sizeless{42, {{QStringLiteral("position"), QPoint(0, 0)}}};

    // The rows sit on both sides of each limit: 65536 is accepted as a width and 65537 is not,
    // -65536 as a coordinate and -65537 is not, sixteen streams and not seventeen. Types count as
    // well as values, so a size of 800 by 600 sent as doubles is refused. A missing position is
    // allowed, but one of the wrong type is not treated as missing: it fails the answer.
    const struct {
        const char* what;
        QVariantMap results;
        std::vector<std::string> streams; // none: a malformed answer
    } cases[] = {
        {"without position, as KDE's portal", startedWith({stream(7, QSize(2560, 1440))}), {"7 nowhere 2560x1440"}},
        {"at the edges", startedWith({stream(1, QSize(65536, 1), QPoint(-65536, 65536))}),
         {"1 at -65536,65536 65536x1"}},
        {"sixteen streams", many(16), describe([] {
             // The fields are node, position, hasPosition and size, in that order.
             QList<CastStream> expected;
             for (int i = 1; i <= 16; ++i)
                 expected.append({quint32(i), QPoint(640 * (i - 1), 0), true, QSize(640, 480)});
             return expected;
         }())},
        {"seventeen streams", many(17), {}},
        {"no streams", startedWith({}), {}},
        {"no streams entry", {}, {}},
        {"node 0", startedWith({stream(0, QSize(800, 600))}), {}},
        {"no size", startedWith({sizeless}), {}},
        {"size 0", startedWith({stream(42, QSize(0, 600))}), {}},
        {"negative size", startedWith({stream(42, QSize(800, -600))}), {}},
        {"size too large", startedWith({stream(42, QSize(65537, 600))}), {}},
        {"position too far", startedWith({stream(42, QSize(800, 600), QPoint(0, -65537))}), {}},
        {"size in fractions", startedWith({stream(42, QSizeF(800, 600))}), {}},
        {"position in fractions", startedWith({stream(42, QSize(800, 600), QPointF(0.5, 0))}), {}},
        {"position of three numbers", startedWith({stream(42, QSize(800, 600), structure(1, 2, 3))}), {}},
        {"size as text", startedWith({stream(42, QStringLiteral("800x600"))}), {}},
        {"streams a colour", {{QStringLiteral("streams"), colour()}}, {}},
        {"streams a list of names", {{QStringLiteral("streams"), QStringList{QStringLiteral("42")}}}, {}},
        {"a colour instead of streams", colourOnly, {}},
        {"a restore token that is a number", withNumberToken, {}},
    };
    for (const auto& c : cases) {
        test::FakeScreenCastPortal& portal = startPortal();
        portal.startResults = c.results;
        ScreenCastPortal cast(*client_);
        Outcome outcome(cast);
        openAndWait(cast, outcome);
        // An empty list stands for a malformed answer, which works because an answer without
        // streams is itself malformed and never a success.
        if (!c.streams.empty()) {
            ASSERT_EQ(outcome.started.count(), 1) << c.what;
            EXPECT_EQ(describe(outcome.streams()), c.streams) << c.what;
            EXPECT_TRUE(cast.active()) << c.what;
        } else {
            ASSERT_EQ(outcome.failed.count(), 1) << c.what;
            EXPECT_EQ(outcome.reason(), Failure::Malformed) << c.what;
            EXPECT_EQ(outcome.message(), ScreenCastPortal::malformedText()) << c.what;
            EXPECT_FALSE(cast.active()) << c.what;
            settle();
            EXPECT_EQ(portal.closedSessions, std::vector<QString>{portal.sessionPath}) << c.what;
            // Start being the last call shows that no PipeWire descriptor was asked for after the
            // bad answer.
            EXPECT_EQ(portal.calls.back(), QStringLiteral("Start")) << c.what;
        }
        EXPECT_EQ(outcome.said(), 1) << c.what;
        stopPortal();
    }
}

// The other answers, checked before they are read: never a crash, always the session ended.
TEST_F(ScreenCast, AMalformedAnswerEndsTheSessionNeverTheProgram)
{
    const QString open = QStringLiteral("OpenPipeWireRemote");
    // An answer is the whole argument list, so a row can get the number of arguments wrong as well
    // as their types: {0u} has a response but no results, and an empty list has neither.
    const struct {
        const char* what;
        QString method;
        QVariantList answer; // the Response's arguments, or OpenPipeWireRemote's reply
    } cases[] = {
        {"no session handle", QStringLiteral("CreateSession"), {0u, QVariantMap()}},
        {"a session handle that is a number", QStringLiteral("CreateSession"),
         {0u, QVariantMap{{QStringLiteral("session_handle"), 5u}}}},
        {"a session handle that is no path", QStringLiteral("CreateSession"),
         {0u, QVariantMap{{QStringLiteral("session_handle"), QStringLiteral("session/1")}}}},
        {"a colour instead of a session", QStringLiteral("CreateSession"),
         {0u, QVariantMap{{QStringLiteral("color"), colour()}}}},
        {"no results", QStringLiteral("CreateSession"), {0u}},
        {"results that are no dictionary", QStringLiteral("SelectSources"), {0u, QStringLiteral("results")}},
        {"a response that is no number", QStringLiteral("SelectSources"), {QStringLiteral("0"), QVariantMap()}},
        {"nothing at all", QStringLiteral("Start"), {}},
        {"a colour as the answer", QStringLiteral("Start"), {colour()}},
        {"no descriptor", open, {}},
        {"a file name instead of a descriptor", open, {QStringLiteral("/dev/null")}},
        {"a number instead of a descriptor", open, {3}},
    };
    for (const auto& c : cases) {
        test::FakeScreenCastPortal& portal = startPortal();
        // OpenPipeWireRemote answers in its method reply, while the other steps answer through a
        // Response signal, so the fake keeps the two kinds of answer apart.
        if (c.method == open)
            portal.remoteReply = c.answer;
        else
            portal.bodies[c.method] = c.answer;
        ScreenCastPortal cast(*client_);
        Outcome outcome(cast);
        openAndWait(cast, outcome);
        ASSERT_EQ(outcome.failed.count(), 1) << c.what;
        EXPECT_EQ(outcome.reason(), Failure::Malformed) << c.what;
        EXPECT_EQ(outcome.message(), ScreenCastPortal::malformedText()) << c.what;
        EXPECT_EQ(outcome.said(), 1) << c.what;
        EXPECT_FALSE(cast.active()) << c.what;
        // The step with the bad answer is the last one asked for: the client does not go on to the
        // next.
        EXPECT_EQ(portal.calls.back(), c.method) << c.what;
        settle();
        // This holds even in the rows where CreateSession returned no usable handle, so the client
        // must close the session by the path it worked out from its own token.
        EXPECT_EQ(portal.closedSessions, std::vector<QString>{portal.sessionPath}) << c.what;
        stopPortal();
    }
}

TEST_F(ScreenCast, ASessionHandleMayComeAsAnObjectPath)
{
    test::FakeScreenCastPortal& portal = startPortal();
    // An object path is a D-Bus type of its own and does not arrive as a QString, so a check for
    // text alone would turn this handle down as malformed.
    portal.sessionHandleAsPath = true;
    ScreenCastPortal cast(*client_);
    Outcome outcome(cast);
    openAndWait(cast, outcome);
    EXPECT_EQ(outcome.started.count(), 1);
}

// Refused by the user, or failed in the portal: which step, and the session ended.
TEST_F(ScreenCast, ARefusalOrAnErrorAtEachStepSaysSo)
{
    // Response 1 is the user's refusal and has one text whatever the step. The codes 2 and 7 are
    // errors that name the step, so a code outside the usual 0 to 2 is not a malformed answer.
    const struct {
        QString method;
        uint response;
        Failure reason;
        QString message;
    } cases[] = {
        {QStringLiteral("CreateSession"), 1, Failure::Refused, ScreenCastPortal::refusedText()},
        {QStringLiteral("CreateSession"), 2, Failure::Error, ScreenCastPortal::errorText(QStringLiteral("CreateSession"))},
        {QStringLiteral("SelectSources"), 1, Failure::Refused, ScreenCastPortal::refusedText()},
        {QStringLiteral("SelectSources"), 2, Failure::Error, ScreenCastPortal::errorText(QStringLiteral("SelectSources"))},
        {QStringLiteral("Start"), 1, Failure::Refused, ScreenCastPortal::refusedText()},
        {QStringLiteral("Start"), 2, Failure::Error, ScreenCastPortal::errorText(QStringLiteral("Start"))},
        {QStringLiteral("Start"), 7, Failure::Error, ScreenCastPortal::errorText(QStringLiteral("Start"))},
        // Not a request: the portal's error reply.
        {QStringLiteral("OpenPipeWireRemote"), 0, Failure::Error,
         ScreenCastPortal::errorText(QStringLiteral("OpenPipeWireRemote"))},
    };
    for (const auto& c : cases) {
        test::FakeScreenCastPortal& portal = startPortal();
        portal.responses[c.method] = c.response;
        // This step has no response code, so the 0 in its row plays no part; the error reply set
        // here is what makes it fail.
        if (c.method == QLatin1String("OpenPipeWireRemote"))
            portal.remoteError = QStringLiteral("org.freedesktop.DBus.Error.Failed");
        ScreenCastPortal cast(*client_);
        Outcome outcome(cast);
        openAndWait(cast, outcome);
        const std::string what = c.method.toStdString() + " " + std::to_string(c.response);
        ASSERT_EQ(outcome.failed.count(), 1) << what;
        EXPECT_EQ(outcome.reason(), c.reason) << what;
        EXPECT_EQ(outcome.message(), c.message) << what;
        EXPECT_EQ(outcome.said(), 1) << what;
        EXPECT_FALSE(cast.active()) << what;
        EXPECT_EQ(portal.calls.back(), c.method) << what;
        settle();
        EXPECT_EQ(portal.closedSessions, std::vector<QString>{portal.sessionPath}) << what;
        stopPortal();
    }
}

TEST_F(ScreenCast, NoPortalSaysSo)
{
    // No startPortal() here: the client finds nobody under the portal's name.
    ScreenCastPortal cast(*client_);
    Outcome outcome(cast);
    openAndWait(cast, outcome);
    ASSERT_EQ(outcome.failed.count(), 1);
    EXPECT_EQ(outcome.reason(), Failure::Missing);
    EXPECT_EQ(outcome.message(), ScreenCastPortal::missingText());
    EXPECT_FALSE(cast.active());

    // A QDBusConnection made from an unknown name is valid but not connected. The failure is
    // counted right after open(), without running events, so it must be emitted before open()
    // returns.
    ScreenCastPortal unconnected(QDBusConnection(QStringLiteral("never connected")));
    Outcome told(unconnected);
    unconnected.open(QString());
    ASSERT_EQ(told.failed.count(), 1);
    EXPECT_EQ(told.reason(), Failure::Missing);
}

// A portal that cannot cast monitors with the pointer apart is not asked for a session.
TEST_F(ScreenCast, APortalThatCannotCastMonitorsSaysSo)
{
    // A flag that is missing means unsupported: 6 is 2 + 4 and lacks monitors (1), 3 is 1 + 2 and
    // lacks the metadata pointer (4). A property of the wrong type is malformed instead, even
    // where its value looks right, as with the text "1". In the first row the interface is gone,
    // so the version given does not matter.
    const struct {
        const char* what;
        bool screenCast;
        const char* property;
        std::optional<QVariant> value; // none: the property is unknown
        Failure reason;
    } cases[] = {
        {"no screen-cast interface", false, "version", 5u, Failure::Unsupported},
        {"windows and virtual screens only", true, "AvailableSourceTypes", 6u, Failure::Unsupported},
        {"the pointer hidden or drawn only", true, "AvailableCursorModes", 3u, Failure::Unsupported},
        {"no cursor modes", true, "AvailableCursorModes", std::nullopt, Failure::Unsupported},
        {"version 1", true, "version", 1u, Failure::Unsupported},
        {"source types as text", true, "AvailableSourceTypes", QStringLiteral("1"), Failure::Malformed},
        {"a version of fractions", true, "version", 4.5, Failure::Malformed},
    };
    for (const auto& c : cases) {
        test::FakeScreenCastPortal& portal = startPortal();
        portal.screenCast = c.screenCast;
        // With no value the property is removed, since the fake has a default for it that would
        // let the client go on.
        if (c.value)
            portal.properties[QString::fromUtf8(c.property)] = *c.value;
        else
            portal.properties.remove(QString::fromUtf8(c.property));
        ScreenCastPortal cast(*client_);
        Outcome outcome(cast);
        openAndWait(cast, outcome);
        ASSERT_EQ(outcome.failed.count(), 1) << c.what;
        EXPECT_EQ(outcome.reason(), c.reason) << c.what;
        EXPECT_EQ(outcome.message(), c.reason == Failure::Unsupported ? ScreenCastPortal::unsupportedText()
                                                                      : ScreenCastPortal::malformedText())
            << c.what;
        EXPECT_FALSE(cast.active()) << c.what;
        settle();
        // The decision falls on the properties alone, before CreateSession, so there is no session
        // to close either.
        EXPECT_TRUE(portal.calls.empty()) << c.what;
        EXPECT_TRUE(portal.closedSessions.empty()) << c.what;
        stopPortal();
    }
}

// Sent from a connection, the signal carries that connection's unique bus name as its sender. The
// path, interface and member match the portal's, so the sender is all that tells the two apart.
QDBusMessage signalOn(const QString& path, const QString& interface, const QString& name, const QVariantList& args)
{
    QDBusMessage m = QDBusMessage::createSignal(path, interface, name);
    m.setArguments(args);
    return m;
}

// Another program on the bus answers on the portal's objects: nothing it says counts.
TEST_F(ScreenCast, AnAnswerFromAnyoneButThePortalDoesNotCount)
{
    test::FakeScreenCastPortal& portal = startPortal();
    // Holding back the real answer leaves the request pending, so that the false refusal has
    // something it could end.
    portal.hold = QStringLiteral("CreateSession");
    ScreenCastPortal cast(*client_);
    Outcome outcome(cast);
    cast.open(QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.holding(); }, 20000));
    QDBusConnection other = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("other"));
    const QString requestPath = portal.requestPaths.back();
    // A refusal on the request, and the session's end, from the wrong program.
    ASSERT_TRUE(other.send(signalOn(requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                                    QStringLiteral("Response"), {1u, QVariantMap()})));
    ASSERT_TRUE(other.send(signalOn(portal.sessionPath, QStringLiteral("org.freedesktop.portal.Session"),
                                    QStringLiteral("Closed"), {QVariantMap()})));
    // The false signals must have reached the client before the check that it said nothing, or the
    // check would pass merely by being early.
    test::settle(other, *client_);
    EXPECT_EQ(outcome.said(), 0);
    EXPECT_TRUE(cast.active());

    portal.release();
    ASSERT_TRUE(outcome.started.wait(20000));
    // Once more with the session open, where an accepted Closed would show up as closed() and not
    // as failed().
    ASSERT_TRUE(other.send(signalOn(portal.sessionPath, QStringLiteral("org.freedesktop.portal.Session"),
                                    QStringLiteral("Closed"), {QVariantMap()})));
    test::settle(other, *client_);
    EXPECT_EQ(outcome.closed.count(), 0);
    EXPECT_EQ(outcome.failed.count(), 0);
    EXPECT_TRUE(cast.active());
}

// The desktop ends the session: an open one is closed, one still opening has failed.
TEST_F(ScreenCast, TheDesktopEndingTheSessionIsTold)
{
    for (const bool open : {true, false}) {
        test::FakeScreenCastPortal& portal = startPortal();
        if (!open)
            portal.hold = QStringLiteral("Start");
        ScreenCastPortal cast(*client_);
        Outcome outcome(cast);
        cast.open(QString());
        // Ends at whichever comes first: the started signal in the open case, or the portal
        // holding Start in the other.
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.said() > 0 || portal.holding(); }, 20000)) << open;
        ASSERT_EQ(outcome.started.count(), open ? 1 : 0);
        portal.endSession();
        // Waits on active() because said() is already 1 in the open case and would not show the
        // change.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !cast.active(); }, 20000)) << open;
        if (open) {
            ASSERT_EQ(outcome.closed.count(), 1);
            EXPECT_EQ(outcome.closed.at(0).at(0).toString(), ScreenCastPortal::closedText());
        } else {
            ASSERT_EQ(outcome.failed.count(), 1);
            EXPECT_EQ(outcome.reason(), Failure::Error);
            // The error names the step that was pending when the session ended, here Start.
            EXPECT_EQ(outcome.message(), ScreenCastPortal::errorText(QStringLiteral("Start")));
        }
        // An open session has said started and then closed; one still opening has said failed and
        // nothing more.
        EXPECT_EQ(outcome.said(), open ? 2 : 1) << open;
        settle();
        EXPECT_TRUE(portal.closedSessions.empty()) << open << ": the session was closed already";
        stopPortal();
    }
}

// The portal's program ends: an open session ends with it, a pending one fails.
TEST_F(ScreenCast, APortalThatLeavesTheBusEndsTheSession)
{
    for (const bool open : {true, false}) {
        test::FakeScreenCastPortal& portal = startPortal();
        if (!open)
            portal.hold = QStringLiteral("Start");
        ScreenCastPortal cast(*client_);
        Outcome outcome(cast);
        cast.open(QString());
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.said() > 0 || portal.holding(); }, 20000)) << open;
        ASSERT_EQ(outcome.started.count(), open ? 1 : 0);
        // The portal object is destroyed here, so the reference above must not be used after this
        // line; what is left to check is the client's side.
        stopPortal();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !cast.active(); }, 20000)) << open;
        if (open) {
            ASSERT_EQ(outcome.closed.count(), 1);
            EXPECT_EQ(outcome.closed.at(0).at(0).toString(), ScreenCastPortal::closedText());
        } else {
            ASSERT_EQ(outcome.failed.count(), 1);
            // Missing and not Error: losing the portal itself is told apart from the portal ending
            // the session.
            EXPECT_EQ(outcome.reason(), Failure::Missing);
        }
        EXPECT_EQ(outcome.said(), open ? 2 : 1) << open;
    }
}

// close() while the portal has yet to answer: the session (if one is asked for) and the
// request end, the late answer changes nothing, and the client can open again.
TEST_F(ScreenCast, ClosingWhileAnAnswerIsPendingEndsItAndSaysNothing)
{
    // While properties are read (Get) there is neither session nor request. CreateSession,
    // SelectSources and Start each wait on a request object that has to be closed too.
    // OpenPipeWireRemote is a plain call without one, so the session alone is closed.
    const struct {
        QString hold;
        bool session;
        bool request;
    } cases[] = {
        {QStringLiteral("Get"), false, false},
        {QStringLiteral("CreateSession"), true, true},
        {QStringLiteral("SelectSources"), true, true},
        {QStringLiteral("Start"), true, true},
        {QStringLiteral("OpenPipeWireRemote"), true, false},
    };
    for (const auto& c : cases) {
        const std::string what = c.hold.toStdString();
        test::FakeScreenCastPortal& portal = startPortal();
        portal.hold = c.hold;
        ScreenCastPortal cast(*client_);
        Outcome outcome(cast);
        cast.open(QString());
        ASSERT_TRUE(QTest::qWaitFor([&] { return portal.holding(); }, 20000)) << what;
        // A copy, so that calls made after the close would show as a difference.
        const std::vector<QString> calls = portal.calls;
        cast.close();
        EXPECT_FALSE(cast.active()) << what;
        settle();
        // In the CreateSession row the handle has not been received yet, and still the session is
        // closed, by its expected path.
        EXPECT_EQ(portal.closedSessions,
                  c.session ? std::vector<QString>{portal.sessionPath} : std::vector<QString>{})
            << what;
        ASSERT_EQ(portal.closedRequests.size(), c.request ? 1u : 0u) << what;
        if (c.request) {
            // Requests from earlier steps are finished and are not closed again; the one closed is
            // the newest.
            EXPECT_EQ(portal.closedRequests.front(), portal.requestPaths.back()) << what;
        }

        portal.release();
        settle();
        // A second round, so that a request wrongly sent in reply to the late answer would also
        // reach the portal and be recorded.
        settle();
        EXPECT_EQ(outcome.said(), 0) << what;
        EXPECT_EQ(portal.calls, calls) << what << ": nothing asked after the close";
        EXPECT_FALSE(cast.active()) << what;

        // Without this the new opening would stop at the same step. The client and its spies are
        // the same ones, so it also shows that nothing left over from the closed attempt gets in
        // the way.
        portal.hold.clear();
        cast.open(QString());
        ASSERT_TRUE(outcome.started.wait(20000)) << what;
        stopPortal();
    }
}

} // namespace
