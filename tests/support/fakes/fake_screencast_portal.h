// A stand-in for the desktop portal's screen-cast interface on a test's own session
// bus: it reads its properties, makes sessions, answers each request with the response
// a test sets (or any answer at all), passes one end of a socket pair as the PipeWire
// descriptor, and records what it was asked. One answer can wait until a test releases it.
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace zentik::test {

// One stream of Start's answer, (ua{sv}).
struct FakeCastStream {
    uint node = 0;
    QVariantMap properties;
};

inline QDBusArgument& operator<<(QDBusArgument& arg, const FakeCastStream& stream)
{
    arg.beginStructure();
    arg << stream.node << stream.properties;
    arg.endStructure();
    return arg;
}

inline const QDBusArgument& operator>>(const QDBusArgument& arg, FakeCastStream& stream)
{
    arg.beginStructure();
    arg >> stream.node >> stream.properties;
    arg.endStructure();
    return arg;
}

} // namespace zentik::test

Q_DECLARE_METATYPE(zentik::test::FakeCastStream)

namespace zentik::test {

// A monitor's stream as Start names it: its node, size and, where given, position.
inline FakeCastStream stream(uint node, const QVariant& size, const std::optional<QVariant>& position = std::nullopt)
{
    FakeCastStream s{node, {{QStringLiteral("size"), size}, {QStringLiteral("source_type"), 1u}}};
    if (position)
        s.properties.insert(QStringLiteral("position"), *position);
    return s;
}

// Start's results with these streams.
inline QVariantMap startedWith(const QList<FakeCastStream>& streams)
{
    return {{QStringLiteral("streams"), QVariant::fromValue(streams)}};
}

} // namespace zentik::test

namespace zentik::test {

// org.freedesktop.portal.ScreenCast as the desktop portal does it, registered over the
// portal's object and everything below it (its request and session objects).
class FakeScreenCastPortal : public QDBusVirtualObject {
public:
    explicit FakeScreenCastPortal(QDBusConnection bus) : bus_(std::move(bus))
    {
        qDBusRegisterMetaType<FakeCastStream>();
        qDBusRegisterMetaType<QList<FakeCastStream>>();
    }
    ~FakeScreenCastPortal() override
    {
        if (remoteEnd >= 0)
            ::close(remoteEnd);
    }

    // --- what it answers
    // Properties.Get reads these; a name left out is unknown, and without the interface none is.
    bool screenCast = true;
    QVariantMap properties{{QStringLiteral("AvailableSourceTypes"), 7u},
                           {QStringLiteral("AvailableCursorModes"), 7u},
                           {QStringLiteral("version"), 5u}};
    std::map<QString, uint> responses;      // by method: the Response's code, 0 when not named
    std::map<QString, QVariantList> bodies; // by method: the Response's arguments exactly, instead
    QVariantMap startResults;               // Start's results when it succeeds
    bool sessionHandleAsPath = false;       // CreateSession's session_handle an object path, not a string
    // OpenPipeWireRemote's reply: an error of this name, or these arguments instead of the descriptor.
    QString remoteError;
    std::optional<QVariantList> remoteReply;
    // Where the descriptor leads (a test's own PipeWire daemon), instead of a socket pair.
    std::function<int()> remoteSource;
    // The method ("Get" for the properties) whose answer waits for release().
    QString hold;

    // --- what it was asked
    std::vector<QString> calls;                // ScreenCast's methods, in order
    int propertyReads = 0;                     // Properties.Get, the first of every open
    std::map<QString, QVariantMap> options;    // the options each method got last
    QString parentWindow;                      // Start's
    QString sessionPath;                       // the session CreateSession made
    std::vector<QString> requestPaths;         // the request object of each request
    std::vector<QString> closedSessions;       // Session.Close's objects
    std::vector<QString> closedRequests;       // Request.Close's objects
    int remoteEnd = -1;                        // our end of the descriptor last passed

    bool holding() const { return !held_.empty(); }
    // Sends the answers held so far.
    void release()
    {
        for (const auto& send : std::exchange(held_, {}))
            send();
    }

    // The desktop ends the session (the user stopped sharing).
    void endSession()
    {
        QDBusMessage closed = QDBusMessage::createSignal(sessionPath, QStringLiteral("org.freedesktop.portal.Session"),
                                                         QStringLiteral("Closed"));
        closed.setArguments({QVariantMap()}); // its details
        bus_.send(closed);
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString interface = message.interface();
        const QString member = message.member();
        if (interface == QLatin1String("org.freedesktop.DBus.Properties") && member == QLatin1String("Get")) {
            ++propertyReads;
            return getProperty(message, connection);
        }
        if (member == QLatin1String("Close")) {
            if (interface == QLatin1String("org.freedesktop.portal.Session"))
                closedSessions.push_back(message.path());
            else if (interface == QLatin1String("org.freedesktop.portal.Request"))
                closedRequests.push_back(message.path());
            else
                return false;
            connection.send(message.createReply());
            return true;
        }
        if (interface != QLatin1String("org.freedesktop.portal.ScreenCast") || !screenCast)
            return false;
        calls.push_back(member);
        const QVariantList args = message.arguments();
        const QVariantMap given = qdbus_cast<QVariantMap>(args.value(args.size() - 1));
        options[member] = given;
        if (member == QLatin1String("CreateSession")) {
            sessionPath = objectPath(message, QStringLiteral("session"), given.value(QStringLiteral("session_handle_token")));
            const QVariant handle = sessionHandleAsPath ? QVariant::fromValue(QDBusObjectPath(sessionPath)) : sessionPath;
            return request(message, connection, {{QStringLiteral("session_handle"), handle}});
        }
        // Every other call names the session it is about.
        if (args.value(0).value<QDBusObjectPath>().path() != sessionPath || sessionPath.isEmpty()) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                                     QStringLiteral("no such session")));
            return true;
        }
        if (member == QLatin1String("SelectSources"))
            return request(message, connection, {});
        if (member == QLatin1String("Start")) {
            parentWindow = args.value(1).toString();
            return request(message, connection, startResults);
        }
        if (member == QLatin1String("OpenPipeWireRemote")) {
            answer(member, [this, message, connection] { connection.send(remoteAnswer(message)); });
            return true;
        }
        return false;
    }

    QString introspect(const QString&) const override { return {}; }

private:
    static QString objectPath(const QDBusMessage& message, const QString& kind, const QVariant& token)
    {
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        return QStringLiteral("/org/freedesktop/portal/desktop/%1/%2/%3").arg(kind, sender, token.toString());
    }

    bool getProperty(const QDBusMessage& message, const QDBusConnection& connection)
    {
        const QVariantList args = message.arguments();
        const QString name = args.value(1).toString();
        QDBusMessage reply;
        if (!screenCast || args.value(0).toString() != QLatin1String("org.freedesktop.portal.ScreenCast"))
            reply = message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"), name);
        else if (!properties.contains(name))
            reply = message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"), name);
        else
            reply = message.createReply(QVariant::fromValue(QDBusVariant(properties.value(name))));
        answer(QStringLiteral("Get"), [connection, reply] { connection.send(reply); });
        return true;
    }

    // The reply names the request object; the answer comes as its Response.
    bool request(const QDBusMessage& message, const QDBusConnection& connection, const QVariantMap& results)
    {
        const QString member = message.member();
        const QString path = objectPath(message, QStringLiteral("request"), options[member].value(QStringLiteral("handle_token")));
        requestPaths.push_back(path);
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
        const auto body = bodies.find(member);
        const uint response = responses.count(member) ? responses.at(member) : 0u;
        const QVariantList arguments =
            body != bodies.end() ? body->second : QVariantList{response, response == 0 ? results : QVariantMap()};
        answer(member, [this, path, arguments] {
            QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                             QStringLiteral("Response"));
            signal.setArguments(arguments);
            bus_.send(signal);
        });
        return true;
    }

    QDBusMessage remoteAnswer(const QDBusMessage& message)
    {
        if (!remoteError.isEmpty())
            return message.createErrorReply(remoteError, QStringLiteral("refused"));
        if (remoteReply) {
            QDBusMessage reply = message.createReply();
            reply.setArguments(*remoteReply);
            return reply;
        }
        if (remoteSource) {
            const int fd = remoteSource();
            if (fd < 0)
                return message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"), QStringLiteral("no PipeWire"));
            const QDBusUnixFileDescriptor passed(fd);
            ::close(fd);
            return message.createReply(QVariant::fromValue(passed));
        }
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"), QStringLiteral("socketpair"));
        if (remoteEnd >= 0)
            ::close(remoteEnd);
        remoteEnd = ends[0];
        const QDBusUnixFileDescriptor passed(ends[1]); // a copy of its own
        ::close(ends[1]);
        return message.createReply(QVariant::fromValue(passed));
    }

    // At once, from the event loop as a portal would, or when released.
    void answer(const QString& method, std::function<void()> send)
    {
        if (method == hold)
            held_.push_back(std::move(send));
        else
            QTimer::singleShot(0, this, std::move(send));
    }

    QDBusConnection bus_;
    std::vector<std::function<void()>> held_;
};

} // namespace zentik::test
