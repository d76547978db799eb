/*
 * Turns pointer and key requests into calls on the compositor's input device when one has been
 * set, and into xdotool runs otherwise. Key names take an extra step on the compositor path, where
 * they are first resolved to X key symbols. Typing text, activating and focusing go through
 * xdotool in both cases. Pointer moves also read the position back from X, so a click or drag
 * built on them starts after that wait.
 */
#include "input.h"

#include "process.h"
#include "xconnection.h"

#include <X11/Xlib.h>

#include <sstream>
#include <stdexcept>

namespace zentik::e2e {
namespace {

std::string id(WindowId w) { return std::to_string(w); }

// "alt+F4" as key symbols, the xdotool way: a few short modifier names, the rest X's.
std::vector<unsigned long> keySymbols(const std::string& keys)
{
    std::vector<unsigned long> out;
    std::istringstream parts(keys);
    // The split leaves no way to write the plus key as a character: it has to be spelled "plus",
    // as X names it.
    for (std::string name; std::getline(parts, name, '+');) {
        if (name == "alt") name = "Alt_L";
        else if (name == "ctrl") name = "Control_L";
        else if (name == "shift") name = "Shift_L";
        else if (name == "super") name = "Super_L";
        const KeySym sym = XStringToKeysym(name.c_str());
        if (sym == NoSymbol) throw std::runtime_error("no key named \"" + name + "\" in \"" + keys + "\"");
        out.push_back(sym);
    }
    return out;
}

}  // namespace

void Input::throughCompositor(std::unique_ptr<CompositorInput> input) { compositor_ = std::move(input); }

// Dereferences compositor_ unchecked, so callers test it first.
void Input::keys(const std::string& names, bool press, bool release)
{
    // Every name is resolved before the first press, so an unknown one throws without leaving a
    // modifier held down.
    const auto syms = keySymbols(names);
    if (press)
        for (const unsigned long sym : syms) compositor_->key(sym, true);
    // Releases in reverse, as fingers leave a chord: "ctrl+q" presses Control_L, q, then lets go
    // of q, Control_L.
    if (release)
        for (auto it = syms.rbegin(); it != syms.rend(); ++it) compositor_->key(*it, false);
}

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
    if (compositor_) {
        compositor_->moveTo(x, y);
        // X clients learn of it from the compositor in their own time; where no X window
        // lies, X keeps the last place it saw, so this only paces.
        waitUntil([&] { return x_.pointer() == std::pair{x, y}; }, 1s);
        return;
    }
    // Not "mousemove --sync": it never returns when the pointer is already there.
    xdotool({"mousemove", std::to_string(x), std::to_string(y)});
    // Unlike the compositor path, a pointer that has not arrived in time is an error here.
    if (!waitUntil([&] { return x_.pointer() == std::pair{x, y}; }, 10s))
        throw std::runtime_error("the pointer did not arrive at " + std::to_string(x) + "," + std::to_string(y));
}

void Input::click(int button)
{
    if (!compositor_) return void(xdotool({"click", std::to_string(button)}));
    compositor_->button(button, true);
    compositor_->button(button, false);
}

void Input::doubleClick(int button)
{
    if (!compositor_) return void(xdotool({"click", "--repeat", "2", "--delay", "60", std::to_string(button)}));
    compositor_->doubleClick(button);
}

void Input::clickAt(int x, int y, int button)
{
    moveMouse(x, y);
    click(button);
}

void Input::mouseDown(int button)
{
    if (compositor_) return compositor_->button(button, true);
    xdotool({"mousedown", std::to_string(button)});
}

void Input::mouseUp(int button)
{
    if (compositor_) return compositor_->button(button, false);
    xdotool({"mouseup", std::to_string(button)});
}

void Input::drag(int fromX, int fromY, int toX, int toY, int button, int steps)
{
    moveMouse(fromX, fromY);
    mouseDown(button);
    // Multiplying before dividing makes the last step land exactly on the target: from 10 to 30 in
    // 8 steps gives 12, 15, 17 and so on to 30. With steps at 0 the button goes down and up
    // without motion.
    for (int i = 1; i <= steps; ++i)
        moveMouse(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
    mouseUp(button);
}

void Input::key(const std::string& names)
{
    if (compositor_) return keys(names, true, true);
    xdotool({"key", names});
}

void Input::keyDown(const std::string& names)
{
    // The keys stay held until keyUp is called with the same names.
    if (compositor_) return keys(names, true, false);
    xdotool({"keydown", names});
}

void Input::keyUp(const std::string& names)
{
    if (compositor_) return keys(names, false, true);
    xdotool({"keyup", names});
}
// The "--" keeps text that starts with a dash from being read as an option.
void Input::type(const std::string& text) { xdotool({"type", "--", text}); }

void Input::activate(WindowId w) { xdotool({"windowactivate", "--sync", id(w)}); }
void Input::focus(WindowId w) { xdotool({"windowfocus", "--sync", id(w)}); }

}  // namespace zentik::e2e
