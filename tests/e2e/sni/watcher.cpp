// A stand-in StatusNotifierWatcher with a host registered, on the session bus it is
// given (a private bus of the test): enough for Qt to show its tray icon as a
// StatusNotifierItem. Prints "item SERVICE" for every item that registers. Like KDE's
// watcher, it goes on saying a host is registered whatever becomes of the host.
//   zentik-sni-watcher                (DBUS_SESSION_BUS_ADDRESS names the bus)
//   zentik-sni-watcher host SERVICE   a host showing the item SERVICE: reads its looks
//                                     (GetAll), prints "shown", stays until ended
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>

#include <cstdio>

class Watcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return items_; }

public slots:
    void RegisterStatusNotifierItem(const QString& service)
    {
        items_ << service;
        std::printf("item %s\n", qPrintable(service));
        std::fflush(stdout);
    }
    void RegisterStatusNotifierHost(const QString&) {}

private:
    QStringList items_;
};

int host(QCoreApplication& app, const QString& item)
{
    QDBusInterface properties(item, QStringLiteral("/StatusNotifierItem"),
                              QStringLiteral("org.freedesktop.DBus.Properties"), QDBusConnection::sessionBus());
    const QDBusMessage looks = properties.call(QStringLiteral("GetAll"), QStringLiteral("org.kde.StatusNotifierItem"));
    if (looks.type() != QDBusMessage::ReplyMessage) {
        std::fprintf(stderr, "zentik-sni-watcher: %s\n", qPrintable(looks.errorMessage()));
        return 1;
    }
    std::printf("shown\n");
    std::fflush(stdout);
    return app.exec();
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "host")
        return host(app, QString::fromLocal8Bit(argv[2]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    Watcher watcher;
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties)
        || !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        std::fprintf(stderr, "zentik-sni-watcher: cannot take the watcher's name\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "watcher.moc"
