#include "desktop/host_menu_point.h"

#include <QDBusMessage>
#include <QString>

// QtDBus calls these hooks with every method call that reaches an object of the
// program, in the main thread and before the object itself sees it.
void qDBusAddSpyHook(void (*hook)(const QDBusMessage&));

namespace zentik {

namespace {

std::optional<QPoint> requested;

void noteRequest(const QDBusMessage& message)
{
    if (message.type() != QDBusMessage::MethodCallMessage
        || message.interface() != QLatin1String("org.kde.StatusNotifierItem")
        || message.member() != QLatin1String("ContextMenu"))
        return;
    const QList<QVariant> args = message.arguments();
    if (args.size() == 2)
        requested = QPoint(args[0].toInt(), args[1].toInt());
}

} // namespace

void watchHostMenuRequests()
{
    static const bool watching = [] {
        qDBusAddSpyHook(noteRequest);
        return true;
    }();
    (void)watching;
}

std::optional<QPoint> takeHostMenuPoint()
{
    return std::exchange(requested, std::nullopt);
}

} // namespace zentik
