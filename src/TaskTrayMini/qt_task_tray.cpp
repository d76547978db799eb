#include "TaskTrayMini/qt_task_tray.h"

#include "desktop/host_requests.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace zentik {

// --- QtTrayShell ---

namespace {

// Qt's own tray window reports the context click when the right button goes down; the
// menu belongs to its release. Waits for that release, sends it once, and goes away.
class RightReleaseWaiter final : public QObject {
public:
    RightReleaseWaiter(QObject* parent, std::function<void()> send)
        : QObject(parent), send_(std::move(send))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (done_)
            return false;
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            done_ = true;
            qApp->removeEventFilter(this);
            // Sent from the event loop: the menu runs a loop of its own.
            QTimer::singleShot(0, parent(), std::move(send_));
            deleteLater();
        } else if (event->type() == QEvent::MouseButtonPress) {
            // The release went elsewhere (a grab was lost): this click opens nothing.
            done_ = true;
            qApp->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> send_;
    bool done_ = false;
};

} // namespace

struct QtTrayShell::Entry {
    std::uint32_t hWnd = 0;
    std::uint32_t uID = 0;
    std::uint32_t callbackMessage = 0;
    QSystemTrayIcon* icon = nullptr; // owned; deleted later, it may be mid-signal
};

QtTrayShell::QtTrayShell() = default;

QtTrayShell::~QtTrayShell()
{
    for (auto& entry : entries_)
        delete entry->icon;
}

QtTrayShell::Entry* QtTrayShell::find(std::uint32_t hWnd, std::uint32_t uID) const
{
    for (const auto& entry : entries_)
        if (entry->hWnd == hWnd && entry->uID == uID)
            return entry.get();
    return nullptr;
}

QSystemTrayIcon* QtTrayShell::trayIcon(std::uint32_t hWnd, std::uint32_t uID) const
{
    const Entry* entry = find(hWnd, uID);
    return entry ? entry->icon : nullptr;
}

std::vector<std::int32_t> QtTrayShell::mouseMessages(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return {WM_LBUTTONDOWN, WM_LBUTTONUP};
    case QSystemTrayIcon::MiddleClick:
        return {WM_MBUTTONDOWN, WM_MBUTTONUP};
    case QSystemTrayIcon::Context:
        return {WM_RBUTTONUP};
    case QSystemTrayIcon::DoubleClick:
    case QSystemTrayIcon::Unknown:
        break;
    }
    return {};
}

void QtTrayShell::apply(Entry& entry, const NotifyIconData& data, const TIcon& icon)
{
    entry.callbackMessage = data.uCallbackMessage();
    const auto* qtIcon = dynamic_cast<const QtTrayIcon*>(&icon);
    entry.icon->setIcon(qtIcon ? qtIcon->icon() : QIcon());
    entry.icon->setToolTip(QString::fromStdString(data.szTip()));
}

void QtTrayShell::Add(const NotifyIconData& data, const TIcon& icon)
{
    if (find(data.hWnd(), data.uID()))
        return; // the shell refuses a second add of the same icon
    auto entry = std::make_unique<Entry>();
    entry->hWnd = data.hWnd();
    entry->uID = data.uID();
    entry->icon = new QSystemTrayIcon;
    apply(*entry, data, icon);
    Entry* raw = entry.get();
    // No context menu of Qt's own: the component opens its menu itself.
    connect(raw->icon, &QSystemTrayIcon::activated, this, [this, raw](QSystemTrayIcon::ActivationReason reason) {
        // Copied first: a handler may delete the icon and its entry.
        const std::uint32_t hWnd = raw->hWnd;
        const std::uint32_t uID = raw->uID;
        const std::uint32_t message = raw->callbackMessage;
        if (reason == QSystemTrayIcon::Context && (QGuiApplication::mouseButtons() & Qt::RightButton)) {
            new RightReleaseWaiter(this, [=] { SendTrayMessage(hWnd, message, uID, WM_RBUTTONUP); });
            return;
        }
        if (reason == QSystemTrayIcon::Context) {
            // A StatusNotifierItem host asks for the menu over D-Bus and waits for the
            // answer: the menu runs a loop of its own, so it opens once the request has
            // returned, or the host would hang until the menu closed.
            QTimer::singleShot(0, this, [=] { SendTrayMessage(hWnd, message, uID, WM_RBUTTONUP); });
            return;
        }
        for (std::int32_t mouseMessage : mouseMessages(reason))
            SendTrayMessage(hWnd, message, uID, mouseMessage);
    });
    if (statusNotifierWatcherPresent())
        watchHostRequests(); // before the icon shows: the host asks at once
    if (exported_ && onStatusNotifierHost())
        raw->icon->setContextMenu(exported_);
    raw->icon->show();
    entries_.push_back(std::move(entry));
}

void QtTrayShell::setExportedMenu(QMenu* menu)
{
    exported_ = menu;
    // Without an icon yet, nothing to ask the session bus: the start-up's first paint
    // comes before the icon and its D-Bus questions.
    if (entries_.empty() || !onStatusNotifierHost())
        return;
    watchHostRequests();
    for (const auto& entry : entries_)
        entry->icon->setContextMenu(menu);
}

namespace {
const QString StatusNotifierWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
}

bool QtTrayShell::statusNotifierWatcherPresent()
{
    // The question Qt asks when it makes a tray icon, asked the same way.
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(StatusNotifierWatcher);
}

bool QtTrayShell::onStatusNotifierHost()
{
    if (!statusNotifierWatcherPresent())
        return false;
    // Watchers (KDE's among them) go on answering yes once a host has come, also after it
    // has gone; the hosts that asked the icon for its looks are the ones that show it.
    const QStringList peers = iconPeers();
    if (!peers.isEmpty()) {
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        return std::any_of(peers.begin(), peers.end(), [bus](const QString& p) { return bus->isServiceRegistered(p); });
    }
    QDBusInterface properties(StatusNotifierWatcher, QStringLiteral("/StatusNotifierWatcher"), StatusNotifierWatcher,
                              QDBusConnection::sessionBus());
    return properties.property("IsStatusNotifierHostRegistered").toBool();
}

void QtTrayShell::Modify(const NotifyIconData& data, const TIcon& icon)
{
    if (Entry* entry = find(data.hWnd(), data.uID()))
        apply(*entry, data, icon);
}

void QtTrayShell::Delete(const NotifyIconData& data, const TIcon&)
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& entry) {
        return entry->hWnd == data.hWnd() && entry->uID == data.uID();
    });
    if (it == entries_.end())
        return;
    QSystemTrayIcon* icon = (*it)->icon;
    entries_.erase(it);
    icon->disconnect(this);
    icon->hide();
    icon->deleteLater();
}

// --- QtPopupMenu ---

void QtPopupMenu::Popup(int X, int Y)
{
    if (menu_)
        menu_->exec(QPoint(X, Y));
}

// --- QtTaskTray ---

QtTaskTray::QtTaskTray(QWidget* owner)
    : QObject(owner), owner_(owner)
{
    TrayOwner& self = *this;
    TrayDesktop& desktop = *this;
    component_ = std::make_unique<TTaskTrayMini>(self, desktop, shell_);
}

QtTaskTray::~QtTaskTray()
{
    component_.reset();
}

void QtTaskTray::setPopupMenu(QMenu* menu)
{
    if (menu_ && menu_->menu() == menu && menu)
        return;
    shell_.setExportedMenu(menu);
    auto adapter = menu ? std::make_unique<QtPopupMenu>(menu) : nullptr;
    component_->SetPopupMenuR(adapter.get());
    menu_ = std::move(adapter); // the component no longer listens to the old one
    if (menu) {
        connect(menu, &QObject::destroyed, this, [this, current = menu_.get()] {
            if (menu_.get() == current)
                menu_.reset(); // its notice clears PopupMenuR
        });
    }
}

QMenu* QtTaskTray::popupMenu() const
{
    return menu_ ? menu_->menu() : nullptr;
}

std::uint32_t QtTaskTray::handleFor(const QIcon& icon)
{
    const qint64 key = icon.cacheKey();
    const auto it = std::find(iconKeys_.begin(), iconKeys_.end(), key);
    if (it != iconKeys_.end())
        return static_cast<std::uint32_t>(it - iconKeys_.begin()) + 1;
    iconKeys_.push_back(key);
    return static_cast<std::uint32_t>(iconKeys_.size());
}

void QtTaskTray::SetIcon(std::uint8_t Mode, const QIcon& icon, const QString& tip)
{
    const QtTrayIcon trayIcon(icon, handleFor(icon));
    component_->SetIcon(Mode, trayIcon, tip.toStdString());
}

QSystemTrayIcon* QtTaskTray::trayIcon() const
{
    const NotifyIconData& data = component_->IconData();
    return shell_.trayIcon(data.hWnd(), data.uID());
}

void QtTaskTray::SetForegroundWindow()
{
    if (owner_) {
        owner_->raise();
        owner_->activateWindow();
    }
}

Point QtTaskTray::GetCursorPos()
{
    // A host's ContextMenu request names its point; the pointer may be elsewhere, or
    // unknown to an X server under Wayland.
    const QPoint p = takeHostMenuPoint().value_or(QCursor::pos());
    return {p.x(), p.y()};
}

void QtTaskTray::ProcessMessages()
{
    QCoreApplication::processEvents();
}

} // namespace zentik
