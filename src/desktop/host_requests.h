// What a StatusNotifierItem host asks of the program's tray icon, read on its way in to
// Qt's icon, which passes on too little of it:
// - where the host asked for the item's menu: its ContextMenu(x, y) reaches Qt's icon
//   as a bare request for a menu, and the point is kept for the menu that follows;
// - who the host is: watchers go on saying a host is registered after it has gone, but
//   a peer that asks the icon for its properties is a host that shows it.
#pragma once

#include <QPoint>
#include <QStringList>

#include <optional>

namespace zentik {

// Starts listening to the requests that reach the program's D-Bus objects (once).
void watchHostRequests();

// The point of the last ContextMenu request, once; nothing when none came since.
std::optional<QPoint> takeHostMenuPoint();

// The unique bus names of the peers that have called the tray icon's objects (the
// latest few), oldest first; empty before any did.
QStringList iconPeers();

} // namespace zentik
