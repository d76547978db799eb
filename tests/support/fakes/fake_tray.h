// Stand-ins for the tray's icon, shell, owner window with its desktop, and
// menu. Owner and menu write every call into one shared log, so a test can
// check what happened and in which order.
#pragma once

#include "TaskTrayMini/TaskTrayMini.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zentik::test {

using Log = std::vector<std::string>;

class FakeIcon : public TIcon {
public:
    explicit FakeIcon(std::uint32_t handle) : handle_(handle) {}
    std::uint32_t Handle() const override { return handle_; }

private:
    std::uint32_t handle_;
};

struct ShellCall {
    std::string what; // "add", "modify", "delete"
    NotifyIconData data;
    std::uint32_t iconHandle;
};

class FakeShell : public TrayShell {
public:
    void Add(const NotifyIconData& data, const TIcon& icon) override { record("add", data, icon); }
    void Modify(const NotifyIconData& data, const TIcon& icon) override { record("modify", data, icon); }
    void Delete(const NotifyIconData& data, const TIcon& icon) override { record("delete", data, icon); }

    std::vector<ShellCall> calls;

private:
    void record(const char* what, const NotifyIconData& data, const TIcon& icon)
    {
        calls.push_back({what, data, icon.Handle()});
    }
};

// One window and its desktop. The name tells two owners apart in the log.
class FakeOwner : public TrayOwner, public TrayDesktop {
public:
    FakeOwner(std::string name, Log& log, Point cursor = {640, 1000})
        : name_(std::move(name)), log_(log), cursor(cursor)
    {
    }

    void SetForegroundWindow() override { log_.push_back("front " + name_); }
    Point GetCursorPos() override
    {
        log_.push_back("cursor");
        return cursor;
    }
    void ProcessMessages() override
    {
        log_.push_back("process");
        if (onProcess) {
            auto once = std::move(onProcess);
            onProcess = nullptr;
            once();
        }
    }

private:
    std::string name_;
    Log& log_;

public:
    Point cursor;
    std::function<void()> onProcess; // runs once, inside the next ProcessMessages
};

class FakeMenu : public TPopupMenu {
public:
    FakeMenu(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    void Popup(int X, int Y) override
    {
        log_.push_back("popup " + name_ + " " + std::to_string(X) + "," + std::to_string(Y));
    }

private:
    std::string name_;
    Log& log_;
};

} // namespace zentik::test
