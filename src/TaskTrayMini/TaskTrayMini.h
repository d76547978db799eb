// The notification-area icon component: one icon per instance, the shell's
// notifications for it turned into mouse events, and the popup menu opened at
// the cursor on a right-button release. Platform-free: the shell, the owner
// window, the cursor, the event loop and the menu are reached through the
// small interfaces below; qt_task_tray.h provides them with Qt.
#pragma once

#include "TaskTrayMini/notify_icon_data.h"
#include "raster/point.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zentik {

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// A set of held buttons and keys, as bits.
using TShiftState = std::uint16_t;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;
inline constexpr TShiftState ssLeft = 8;
inline constexpr TShiftState ssRight = 16;
inline constexpr TShiftState ssMiddle = 32;
inline constexpr TShiftState ssDouble = 64;

// Mouse message numbers the shell passes as lParam of TrayCallbackMessage.
inline constexpr std::int32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::int32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::int32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::int32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr std::int32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::int32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::int32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr std::int32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr std::int32_t WM_MBUTTONUP = 0x0208;
inline constexpr std::int32_t WM_MBUTTONDBLCLK = 0x0209;

// SetIcon's modes, named as the shell names its messages.
enum TrayIconMode : std::uint8_t { NIM_ADD = 0, NIM_MODIFY = 1, NIM_DELETE = 2 };

class TTaskTrayMini;

using TMouseEvent =
    std::function<void(TTaskTrayMini* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

// An icon as the shell knows it: by its handle.
class TIcon {
public:
    virtual ~TIcon() = default;
    virtual std::uint32_t Handle() const = 0;
};

// The notification area: add, change or remove the icon a record describes.
// Afterwards the shell sends uCallbackMessage to hWnd (SendTrayMessage) with
// uID as wParam and the mouse message as lParam. Answers are not looked at.
class TrayShell {
public:
    virtual ~TrayShell() = default;
    virtual void Add(const NotifyIconData& data, const TIcon& icon) = 0;
    virtual void Modify(const NotifyIconData& data, const TIcon& icon) = 0;
    virtual void Delete(const NotifyIconData& data, const TIcon& icon) = 0;
};

// The window that owns a component.
class TrayOwner {
public:
    virtual ~TrayOwner() = default;
    // Brings the owner window to the foreground.
    virtual void SetForegroundWindow() = 0;
};

// The desktop session the notifications arrive in.
class TrayDesktop {
public:
    virtual ~TrayDesktop() = default;
    // The mouse cursor in screen pixels.
    virtual Point GetCursorPos() = 0;
    // Handles every event that is waiting, then returns.
    virtual void ProcessMessages() = 0;
};

// A popup menu as the component uses it. Its destructor tells every
// component that asked with FreeNotification, so none keeps a stale menu.
class TPopupMenu {
public:
    TPopupMenu() = default;
    TPopupMenu(const TPopupMenu&) = delete;
    TPopupMenu& operator=(const TPopupMenu&) = delete;
    virtual ~TPopupMenu();

    // Opens the menu with its top-left corner at the screen point and
    // returns when it has closed.
    virtual void Popup(int X, int Y) = 0;

    void FreeNotification(TTaskTrayMini* component);
    void RemoveFreeNotification(TTaskTrayMini* component);

private:
    std::vector<TTaskTrayMini*> notified_;
};

class TTaskTrayMini {
public:
    TTaskTrayMini(TrayOwner& Owner, TrayDesktop& Desktop, TrayShell& Shell);
    TTaskTrayMini(const TTaskTrayMini&) = delete;
    TTaskTrayMini& operator=(const TTaskTrayMini&) = delete;
    // Releases the record. The icon stays in the notification area unless the
    // owner deleted it first (SetIcon with NIM_DELETE); the ID is never handed out again.
    ~TTaskTrayMini();

    // Fired on a left release, left press, middle release, middle press.
    TMouseEvent OnMouseUp;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMMouseUp;
    TMouseEvent OnMMouseDown;

    // The menu opened on a right-button release; not owned. Cleared when the
    // menu is destroyed.
    TPopupMenu* PopupMenuR() const { return popupMenuR_; }
    void SetPopupMenuR(TPopupMenu* Value);

    bool EnableMouseUp() const { return enableMouseUp_; }
    bool EnableMouseDown() const { return enableMouseDown_; }
    bool EnableMMouseUp() const { return enableMMouseUp_; }
    bool EnableMMouseDown() const { return enableMMouseDown_; }
    void SetEnableMouseUp(bool Value) { enableMouseUp_ = Value; }
    void SetEnableMouseDown(bool Value) { enableMouseDown_ = Value; }
    void SetEnableMMouseUp(bool Value) { enableMMouseUp_ = Value; }
    void SetEnableMMouseDown(bool Value) { enableMMouseDown_ = Value; }

    // Fills the record from the icon and the tip (UTF-8, cut to whole characters
    // within 63 bytes), then NIM_ADD adds the icon, NIM_MODIFY modifies it and
    // NIM_DELETE deletes it; any other Mode sends nothing.
    void SetIcon(std::uint8_t Mode, const TIcon& Icon, std::string_view Tip);

    std::int32_t IconID() const { return iconID_; }
    const NotifyIconData& IconData() const { return iconData_; }
    TrayOwner& Owner() const { return owner_; }
    TrayDesktop& Desktop() const { return desktop_; }

private:
    friend class TPopupMenu;
    void MenuDestroyed(TPopupMenu* menu);

    TrayOwner& owner_;
    TrayDesktop& desktop_;
    TrayShell& shell_;
    std::int32_t iconID_ = 0;
    TPopupMenu* popupMenuR_ = nullptr;
    NotifyIconData iconData_;
    bool enableMouseUp_ = false;
    bool enableMouseDown_ = false;
    bool enableMMouseUp_ = false;
    bool enableMMouseDown_ = false;
};

// The receiver of the shell's notifications, shared by every instance. It has
// no picture; its handle is what the record names as hWnd.
class TMyCallback {
public:
    TMyCallback() = default;
    TMyCallback(const TMyCallback&) = delete;
    TMyCallback& operator=(const TMyCallback&) = delete;

    // The handle, made on first request.
    std::uint32_t Handle();
    bool HandleAllocated() const { return handle_ != 0; }

    // One message to the window. TrayCallbackMessage is handled as the table of
    // mouse messages says; every other message is left alone.
    void WndProc(std::uint32_t Msg, std::uintptr_t wParam, std::intptr_t lParam);

    // The component the notification being handled belongs to. An inner
    // notification (handled from ProcessMessages or an open menu) overwrites it.
    TTaskTrayMini* CurrentTray = nullptr;

private:
    void TrayCallback(std::int32_t id, std::int32_t mouseMessage);

    std::uint32_t handle_ = 0;
};

// Maps icon IDs to instances: the decimal text of the ID and the instance, in
// creation order. Entries stay until the unit shuts down, so an ID is never
// reused; a destroyed instance leaves its entry with no object.
class TTrayRegistry {
public:
    struct Entry {
        std::string Text;
        TTaskTrayMini* Object = nullptr;
    };

    std::size_t Count() const { return entries_.size(); }
    const Entry& operator[](std::size_t i) const { return entries_[i]; }
    // First entry with this text, or -1 (a linear search: the list is not sorted).
    int IndexOf(std::string_view text) const;
    void Add(std::string text, TTaskTrayMini* object);
    void ForgetObject(const TTaskTrayMini* object);

private:
    std::vector<Entry> entries_;
};

// Unit-level objects. TrayRegistry exists from unit start-up to unit shutdown;
// TrayCallbackWindow is made by the first instance (or the first SetIcon) and
// lives until unit shutdown. It refers to no owner, so it never goes stale.
extern TTrayRegistry* TrayRegistry;
extern TMyCallback* TrayCallbackWindow;

// Unit start-up and shutdown. Start-up runs once when the program starts and
// shutdown when it ends; a shutdown followed by a start-up begins afresh
// (IDs from 1 again) and may be done only while no instance is alive.
void TaskTrayMiniStartup();
void TaskTrayMiniShutdown();

// The shell's side of a notification: delivers the message to the callback
// window with that handle. False when no such window exists.
bool SendTrayMessage(std::uint32_t hWnd, std::uint32_t Msg, std::uintptr_t wParam, std::intptr_t lParam);

} // namespace zentik
