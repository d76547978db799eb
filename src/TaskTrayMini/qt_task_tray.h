// The tray component on a Qt desktop: QSystemTrayIcon plays the shell (XEmbed
// tray hosts and StatusNotifierItem hosts alike), and QtTaskTray gives the
// main window one component wired to its own window, the cursor and the event loop.
#pragma once

#include "TaskTrayMini/TaskTrayMini.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <cstdint>
#include <memory>
#include <vector>

class QMenu;
class QWidget;

namespace zentik {

// A QIcon with the handle the record carries.
class QtTrayIcon final : public TIcon {
public:
    QtTrayIcon(QIcon icon, std::uint32_t handle) : icon_(std::move(icon)), handle_(handle) {}
    std::uint32_t Handle() const override { return handle_; }
    const QIcon& icon() const { return icon_; }

private:
    QIcon icon_;
    std::uint32_t handle_;
};

// The notification area: one QSystemTrayIcon per (hWnd, uID). The desktop's
// clicks on it come back to the record's window as mouse messages.
class QtTrayShell final : public QObject, public TrayShell {
public:
    QtTrayShell();
    ~QtTrayShell() override;

    void Add(const NotifyIconData& data, const TIcon& icon) override;
    void Modify(const NotifyIconData& data, const TIcon& icon) override;
    void Delete(const NotifyIconData& data, const TIcon& icon) override;

    // The icon shown for this record's window and ID, or null.
    QSystemTrayIcon* trayIcon(std::uint32_t hWnd, std::uint32_t uID) const;

    // The menu a StatusNotifierItem host draws itself, exported over D-Bus with every
    // icon (not owned; null for none). XEmbed tray hosts never get it: there the icon
    // would open it at the right button's press, and the component opens its menu at
    // the release.
    void setExportedMenu(QMenu* menu);

    // Whether Qt shows icons as StatusNotifierItems: a watcher with a host is on the
    // session bus.
    static bool onStatusNotifierHost();
    // Whether a StatusNotifierWatcher is on the session bus: Qt then shows its icons as
    // StatusNotifierItems, which only a registered host puts on screen.
    static bool statusNotifierWatcherPresent();

    // The mouse messages one activation stands for: a click of the left button
    // is a press and a release, the context request a right release; a double
    // click adds nothing (its first click already came as a Trigger).
    static std::vector<std::int32_t> mouseMessages(QSystemTrayIcon::ActivationReason reason);

private:
    struct Entry;
    Entry* find(std::uint32_t hWnd, std::uint32_t uID) const;
    static void apply(Entry& entry, const NotifyIconData& data, const TIcon& icon);

    std::vector<std::unique_ptr<Entry>> entries_;
    QPointer<QMenu> exported_;
};

// The menu a QMenu stands for; Popup opens it at the point and waits until it closes.
class QtPopupMenu final : public TPopupMenu {
public:
    explicit QtPopupMenu(QMenu* menu) : menu_(menu) {}
    void Popup(int X, int Y) override;
    QMenu* menu() const { return menu_; }

private:
    QPointer<QMenu> menu_;
};

// One tray component owned by a window (its QObject parent).
//   auto* tray = new QtTaskTray(window);
//   tray->component().OnMouseDown = ...;
//   tray->setPopupMenu(menu);
//   tray->SetIcon(NIM_ADD, icon, "Velmora");   // or NIM_MODIFY, NIM_DELETE
class QtTaskTray final : public QObject, private TrayOwner, private TrayDesktop {
public:
    explicit QtTaskTray(QWidget* owner);
    ~QtTaskTray() override;

    TTaskTrayMini& component() { return *component_; }

    // The menu opened at the cursor on a right-button release (not owned;
    // forgotten when it is destroyed). Null for none.
    void setPopupMenu(QMenu* menu);
    QMenu* popupMenu() const;

    // The component's SetIcon with a Qt icon and tip.
    void SetIcon(std::uint8_t Mode, const QIcon& icon, const QString& tip);

    // The icon in the notification area, or null before an add or after a delete.
    QSystemTrayIcon* trayIcon() const;
    QtTrayShell& shell() { return shell_; }

private:
    void SetForegroundWindow() override;
    Point GetCursorPos() override;
    void ProcessMessages() override;
    std::uint32_t handleFor(const QIcon& icon);

    QPointer<QWidget> owner_;
    QtTrayShell shell_;
    std::unique_ptr<QtPopupMenu> menu_;
    std::vector<qint64> iconKeys_; // handle i + 1 is iconKeys_[i]
    std::unique_ptr<TTaskTrayMini> component_;
};

} // namespace zentik
