// A private D-Bus session bus for one test, ended with it, and a way to let what one
// connection sent reach another.
#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QString>

namespace zentik::test {

// A bus daemon of the tests' own configuration (ZENTIK_PRIVATE_BUS_CONFIG). It activates
// nothing: a case without a portal meets none, and no real portal is started to outlive
// the bus.
class PrivateBus {
public:
    PrivateBus()
    {
        daemon_.setProgram(QStringLiteral("dbus-daemon"));
        daemon_.setArguments({QStringLiteral("--config-file=" ZENTIK_PRIVATE_BUS_CONFIG), QStringLiteral("--nofork"),
                              QStringLiteral("--print-address")});
        daemon_.start();
        if (!daemon_.waitForStarted(10000))
            return;
        // Generous: waits for readiness, measures nothing.
        while (!daemon_.canReadLine() && daemon_.waitForReadyRead(20000)) {
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        daemon_.kill();
        daemon_.waitForFinished(10000);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const QString& address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

// Delivers what FROM has sent so far to the client's event loop: the bus routes one
// connection's messages in order, and so does the client's connection.
inline void settle(QDBusConnection from, QDBusConnection client)
{
    from.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    client.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

} // namespace zentik::test
