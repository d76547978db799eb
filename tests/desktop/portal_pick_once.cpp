// One colour pick through the portal on the bus it is given, in a process of its own,
// so that a test sees a pick that brings the program down as a crash of this process
// rather than of the test. Prints "picked RRGGBB" (red first) or "failed MESSAGE".
//   zentik-portal-pick-once BUS_ADDRESS
#include "desktop/portal_color_picker.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zentik-portal-pick-once BUS_ADDRESS\n");
        return 2;
    }
    const QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), QStringLiteral("pick"));
    zentik::PortalColorPicker picker(bus);
    QObject::connect(&picker, &zentik::PortalColorPicker::picked, &app, [](zentik::TColor c) {
        std::printf("picked %02X%02X%02X\n", c & 0xFFu, (c >> 8) & 0xFFu, (c >> 16) & 0xFFu);
        QCoreApplication::exit(0);
    });
    QObject::connect(&picker, &zentik::PortalColorPicker::failed, &app, [](const QString& message) {
        std::printf("failed %s\n", message.toUtf8().constData());
        QCoreApplication::exit(0);
    });
    // From the event loop: a failure told at once must find it running.
    QTimer::singleShot(0, &picker, [&picker] { picker.pick(); });
    return app.exec();
}
