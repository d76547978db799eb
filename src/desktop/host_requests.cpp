#include "desktop/host_requests.h"

#include <QDBusMessage>
#include <QStringList>

// QtDBus calls these hooks with every method call that reaches an object of the
// program, in the main thread and before the object itself sees it.
void qDBusAddSpyHook(void (*hook)(const QDBusMessage&));

namespace zentik {

namespace {

std::optional<QPoint> requested;
QStringList peers;
constexpr qsizetype MaxPeers = 8;

bool toTheIcon(const QDBusMessage& message)
{
    // Qt's icon lives at /StatusNotifierItem, its menu at /MenuBar.
    return message.path() == QLatin1String("/StatusNotifierItem") || message.path() == QLatin1String("/MenuBar");
}

void noteRequest(const QDBusMessage& message)
{
    if (message.type() != QDBusMessage::MethodCallMessage || !toTheIcon(message))
        return;
    const QString peer = message.service();
    if (!peer.isEmpty() && !peers.contains(peer)) {
        peers.append(peer);
        if (peers.size() > MaxPeers)
            peers.removeFirst();
    }
    if (message.interface() != QLatin1String("org.kde.StatusNotifierItem")
        || message.member() != QLatin1String("ContextMenu"))
        return;
    const QList<QVariant> args = message.arguments();
    if (args.size() == 2)
        requested = QPoint(args[0].toInt(), args[1].toInt());
}

} // namespace

void watchHostRequests()
{
    static const bool watching = [] {
        qDBusAddSpyHook(noteRequest);
        return true;
    }();
    (void)watching;
}

QStringList iconPeers()
{
    return peers;
}

std::optional<QPoint> takeHostMenuPoint()
{
    return std::exchange(requested, std::nullopt);
}

} // namespace zentik
