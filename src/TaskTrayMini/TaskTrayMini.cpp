/*
 * Gives each tray icon component a numeric ID and routes the shell's mouse notifications back to
 * the component with that ID. SetIcon hands the shell a record naming the shared callback window
 * and the ID; a notification then comes in through SendTrayMessage, goes to WndProc and
 * TrayCallback, is looked up in the registry, and ends in an event handler or the popup menu. The
 * registry and the callback window are shared by all components, and start-up must have run before
 * the first component is constructed. Handlers may destroy the component they are called for, so
 * the dispatch code avoids touching it afterwards.
 */
#include "TaskTrayMini/TaskTrayMini.h"

#include <algorithm>
#include <charconv>

namespace zentik {

TTrayRegistry* TrayRegistry = nullptr;
TMyCallback* TrayCallbackWindow = nullptr;

namespace {

// Runs the unit's start-up before main and its shutdown after it.
struct UnitLifetime {
    UnitLifetime() { TaskTrayMiniStartup(); }
    ~UnitLifetime() { TaskTrayMiniShutdown(); }
} unitLifetime;

// Start-up does not reset this, so a window made after a shutdown and restart gets a new handle.
// It starts above 0 because 0 means no handle yet.
std::uint32_t nextWindowHandle = 0x00010000;

std::int32_t parseID(const std::string& text)
{
    // Stays 0 when the text is not a number or does not fit, since from_chars then leaves it
    // unwritten.
    std::int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

TMyCallback& callbackWindow()
{
    if (!TrayCallbackWindow)
        TrayCallbackWindow = new TMyCallback;
    return *TrayCallbackWindow;
}

} // namespace

void TaskTrayMiniStartup()
{
    // Neither pointer is deleted here, so a repeated start-up needs a shutdown before it.
    TrayCallbackWindow = nullptr;
    TrayRegistry = new TTrayRegistry;
}

void TaskTrayMiniShutdown()
{
    delete TrayRegistry;
    TrayRegistry = nullptr;
    delete TrayCallbackWindow;
    TrayCallbackWindow = nullptr;
}

// --- TPopupMenu ---

TPopupMenu::~TPopupMenu()
{
    // Each notice may change the list (the component removes itself), so work on a copy.
    const std::vector<TTaskTrayMini*> notified = notified_;
    for (TTaskTrayMini* component : notified)
        component->MenuDestroyed(this);
}

void TPopupMenu::FreeNotification(TTaskTrayMini* component)
{
    // A component is listed once however often it asks, so one removal is enough.
    if (std::find(notified_.begin(), notified_.end(), component) == notified_.end())
        notified_.push_back(component);
}

void TPopupMenu::RemoveFreeNotification(TTaskTrayMini* component)
{
    std::erase(notified_, component);
}

// --- TTaskTrayMini ---

TTaskTrayMini::TTaskTrayMini(TrayOwner& Owner, TrayDesktop& Desktop, TrayShell& Shell)
    : owner_(Owner), desktop_(Desktop), shell_(Shell)
{
    SetEnableMouseUp(true);
    SetEnableMouseDown(true);
    SetEnableMMouseUp(true);
    SetEnableMMouseDown(true);
    callbackWindow();

    if (TrayRegistry->Count() == 0) {
        iconID_ = 1;
    } else {
        // Entries are never removed, so the last one holds the newest ID even if its component is
        // gone: after "3" comes 4. The addition is unsigned because 2147483647 + 1 would overflow
        // a signed integer; it wraps to -2147483648 instead.
        const std::string& last = (*TrayRegistry)[TrayRegistry->Count() - 1].Text;
        iconID_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(parseID(last)) + 1u);
    }
    TrayRegistry->Add(std::to_string(iconID_), this);

    iconData_.setCbSize(NotifyIconData::Size);
    iconData_.setUCallbackMessage(TrayCallbackMessage);
    iconData_.setUID(static_cast<std::uint32_t>(iconID_));
}

TTaskTrayMini::~TTaskTrayMini()
{
    if (popupMenuR_)
        popupMenuR_->RemoveFreeNotification(this);
    // Null once the unit has shut down.
    if (TrayRegistry)
        TrayRegistry->ForgetObject(this);
    if (TrayCallbackWindow && TrayCallbackWindow->CurrentTray == this)
        TrayCallbackWindow->CurrentTray = nullptr;
}

void TTaskTrayMini::SetPopupMenuR(TPopupMenu* Value)
{
    if (Value != popupMenuR_) {
        if (popupMenuR_)
            popupMenuR_->RemoveFreeNotification(this);
        popupMenuR_ = Value;
    }
    // Also runs when the same menu is set again, which adds no second entry.
    if (popupMenuR_)
        popupMenuR_->FreeNotification(this);
}

void TTaskTrayMini::MenuDestroyed(TPopupMenu* menu)
{
    if (popupMenuR_ == menu)
        popupMenuR_ = nullptr;
}

void TTaskTrayMini::SetIcon(std::uint8_t Mode, const TIcon& Icon, std::string_view Tip)
{
    iconData_.setCbSize(NotifyIconData::Size);
    // The first call creates the handle; until then SendTrayMessage finds no window.
    iconData_.setHWnd(callbackWindow().Handle());
    iconData_.setUID(static_cast<std::uint32_t>(iconID_));
    iconData_.setUFlags(NIF_MESSAGE | NIF_ICON | NIF_TIP);
    iconData_.setHIcon(Icon.Handle());
    iconData_.setUCallbackMessage(TrayCallbackMessage);
    iconData_.setSzTip(Tip);

    switch (Mode) {
    case NIM_ADD:
        shell_.Add(iconData_, Icon);
        break;
    case NIM_MODIFY:
        shell_.Modify(iconData_, Icon);
        break;
    case NIM_DELETE:
        shell_.Delete(iconData_, Icon);
        break;
    default:
        break;
    }
}

// --- TMyCallback ---

std::uint32_t TMyCallback::Handle()
{
    if (handle_ == 0)
        handle_ = nextWindowHandle++;
    return handle_;
}

void TMyCallback::WndProc(std::uint32_t Msg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Narrowing wParam to a signed 32-bit value undoes the unsigned cast made for uID, so a
    // negative ID is found too.
    if (Msg == TrayCallbackMessage)
        TrayCallback(static_cast<std::int32_t>(wParam), static_cast<std::int32_t>(lParam));
}

void TMyCallback::TrayCallback(std::int32_t id, std::int32_t mouseMessage)
{
    if (!TrayRegistry)
        return;
    const int index = TrayRegistry->IndexOf(std::to_string(id));
    if (index < 0)
        return;
    TTaskTrayMini* tray = (*TrayRegistry)[static_cast<std::size_t>(index)].Object;
    if (!tray)
        return; // the instance is gone; its ID stays taken
    CurrentTray = tray;

    // Held here: the handler may destroy the component.
    TrayOwner& owner = tray->Owner();
    TrayDesktop& desktop = tray->Desktop();
    const Point cursor = desktop.GetCursorPos();

    // Stays null when the handler is unset or disabled, and then the owner is not brought forward
    // either.
    TMouseEvent* event = nullptr;
    TMouseButton button = TMouseButton::mbLeft;
    TShiftState shift = 0;
    switch (mouseMessage) {
    case WM_LBUTTONDOWN:
        if (tray->OnMouseDown && tray->EnableMouseDown())
            event = &tray->OnMouseDown;
        shift = ssLeft;
        break;
    case WM_LBUTTONUP:
        if (tray->OnMouseUp && tray->EnableMouseUp())
            event = &tray->OnMouseUp;
        shift = ssLeft;
        break;
    case WM_MBUTTONDOWN:
        if (tray->OnMMouseDown && tray->EnableMMouseDown())
            event = &tray->OnMMouseDown;
        button = TMouseButton::mbMiddle;
        shift = ssMiddle;
        break;
    case WM_MBUTTONUP:
        if (tray->OnMMouseUp && tray->EnableMMouseUp())
            event = &tray->OnMMouseUp;
        button = TMouseButton::mbMiddle;
        shift = ssMiddle;
        break;
    case WM_RBUTTONUP:
        // No enable flag governs the menu. After Popup only the references taken above are used,
        // because the component may be gone by then.
        if (TPopupMenu* menu = tray->PopupMenuR()) {
            owner.SetForegroundWindow();
            menu->Popup(cursor.x, cursor.y);
            desktop.ProcessMessages();
        }
        return;
    default:
        return;
    }
    if (!event)
        return;
    owner.SetForegroundWindow();
    // A copy: the handler may reassign the event it runs in, or destroy the component.
    const TMouseEvent handler = *event;
    handler(tray, button, shift, cursor.x, cursor.y);
    desktop.ProcessMessages();
}

// --- TTrayRegistry ---

int TTrayRegistry::IndexOf(std::string_view text) const
{
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].Text == text)
            return static_cast<int>(i);
    return -1;
}

void TTrayRegistry::Add(std::string text, TTaskTrayMini* object)
{
    entries_.push_back(Entry{std::move(text), object});
}

void TTrayRegistry::ForgetObject(const TTaskTrayMini* object)
{
    // The text stays, as the next ID is counted from the last entry.
    for (Entry& entry : entries_)
        if (entry.Object == object)
            entry.Object = nullptr;
}

bool SendTrayMessage(std::uint32_t hWnd, std::uint32_t Msg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // HandleAllocated comes before Handle, which would otherwise create a handle just by being
    // asked.
    if (hWnd == 0 || !TrayCallbackWindow || !TrayCallbackWindow->HandleAllocated()
        || TrayCallbackWindow->Handle() != hWnd)
        return false;
    TrayCallbackWindow->WndProc(Msg, wParam, lParam);
    // Means the window received the message, even if it ignored it or the ID was unknown.
    return true;
}

} // namespace zentik
