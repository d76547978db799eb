// A stand-in for the desktop portal's screenshot interface on a test's own
// session bus: it answers colour picks with the colour or the response a test sets,
// or with any answer at all (body), at once or when a test releases it (hold).
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantList>

#include <optional>
#include <utility>
#include <vector>

namespace zentik::test {

// org.freedesktop.portal.Screenshot.PickColor as the desktop portal does it: the reply
// names the request object, and the answer comes later as that object's Response.
class FakeScreenshotPortal : public QDBusVirtualObject {
public:
    explicit FakeScreenshotPortal(QDBusConnection bus) : bus_(std::move(bus)) {}

    uint response = 0;
    double red = 0, green = 0, blue = 0;
    // The Response's arguments exactly as sent, instead of the response and colour above.
    std::optional<QVariantList> body;
    // Answers wait for release() instead of going out at once.
    bool hold = false;
    std::vector<QVariantMap> requests; // the options of each call
    std::vector<QString> requestPaths; // the request object of each call

    // Sends the answers held so far.
    void release()
    {
        for (const QString& path : std::exchange(held_, {}))
            answer(path);
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != QLatin1String("org.freedesktop.portal.Screenshot")
            || message.member() != QLatin1String("PickColor"))
            return false;
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(1));
        requests.push_back(options);
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        requestPaths.push_back(path);
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
        if (hold)
            held_.push_back(path);
        else
            QTimer::singleShot(0, [this, path] { answer(path); });
        return true;
    }

    QString introspect(const QString&) const override { return {}; }

private:
    void answer(const QString& path)
    {
        QDBusArgument colour;
        colour.beginStructure();
        colour << red << green << blue;
        colour.endStructure();
        QVariantMap results;
        if (response == 0)
            results.insert(QStringLiteral("color"), QVariant::fromValue(colour));
        QDBusMessage signal =
            QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        signal.setArguments(body.value_or(QVariantList{response, results}));
        bus_.send(signal);
    }

    QDBusConnection bus_;
    std::vector<QString> held_;
};

} // namespace zentik::test
