// Where a StatusNotifierItem host asked for the item's menu. The host's ContextMenu(x, y)
// reaches Qt's tray icon, which passes on only that a menu was asked for, not where:
// the request is read on its way in and its point kept for the menu that follows.
#pragma once

#include <QPoint>

#include <optional>

namespace zentik {

// Starts listening to the requests that reach the program's D-Bus objects (once).
void watchHostMenuRequests();

// The point of the last ContextMenu request, once; nothing when none came since.
std::optional<QPoint> takeHostMenuPoint();

} // namespace zentik
