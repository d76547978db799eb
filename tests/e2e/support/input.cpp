#include "input.h"

#include "process.h"
#include "xconnection.h"

#include <stdexcept>

namespace zentik::e2e {
namespace {

std::string id(WindowId w) { return std::to_string(w); }

}  // namespace

std::string Input::xdotool(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    const CommandResult r = runCommand(argv, 30s);
    if (!r.ok()) {
        std::string command;
        for (const std::string& a : argv) command += (command.empty() ? "" : " ") + a;
        throw std::runtime_error(command + (r.timedOut ? " timed out" : " failed: " + r.err));
    }
    return r.out;
}

void Input::moveMouse(int x, int y)
{
    // Not "mousemove --sync": it never returns when the pointer is already there.
    xdotool({"mousemove", std::to_string(x), std::to_string(y)});
    if (!waitUntil([&] { return x_.pointer() == std::pair{x, y}; }, 10s))
        throw std::runtime_error("the pointer did not arrive at " + std::to_string(x) + "," + std::to_string(y));
}

void Input::click(int button) { xdotool({"click", std::to_string(button)}); }

void Input::doubleClick(int button)
{
    xdotool({"click", "--repeat", "2", "--delay", "60", std::to_string(button)});
}

void Input::clickAt(int x, int y, int button)
{
    moveMouse(x, y);
    click(button);
}

void Input::mouseDown(int button) { xdotool({"mousedown", std::to_string(button)}); }
void Input::mouseUp(int button) { xdotool({"mouseup", std::to_string(button)}); }

void Input::drag(int fromX, int fromY, int toX, int toY, int button, int steps)
{
    moveMouse(fromX, fromY);
    mouseDown(button);
    for (int i = 1; i <= steps; ++i)
        moveMouse(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
    mouseUp(button);
}

void Input::key(const std::string& keys) { xdotool({"key", keys}); }
void Input::keyDown(const std::string& keys) { xdotool({"keydown", keys}); }
void Input::keyUp(const std::string& keys) { xdotool({"keyup", keys}); }
void Input::type(const std::string& text) { xdotool({"type", "--", text}); }

void Input::activate(WindowId w) { xdotool({"windowactivate", "--sync", id(w)}); }
void Input::focus(WindowId w) { xdotool({"windowfocus", "--sync", id(w)}); }

}  // namespace zentik::e2e
