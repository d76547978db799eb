// Pointer and keys given to a Wayland compositor itself, as from a person's mouse and
// keyboard: the compositor and every client see them, where xdotool's events (XTEST)
// reach only the X clients of Xwayland.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zentik::e2e {

class XConnection;

class CompositorInput {
public:
    virtual ~CompositorInput() = default;
    // Each returns once the compositor has taken the input; throws std::runtime_error
    // when it did not.
    virtual void moveTo(int x, int y) = 0;
    virtual void button(int button, bool press) = 0;  // X button numbers: 1 left, 2 middle, 3 right
    virtual void key(unsigned long keysym, bool press) = 0;
    // Two clicks in a double-click's time as the device stamps them: a compositor busy
    // after the first press (a panel opening a menu) takes the second late, yet as
    // quick. This one sends them 60 ms apart by the clock.
    virtual void doubleClick(int button);
};

// Runs a script in GNOME Shell and gives its value as JSON, std::nullopt on failure.
using ShellEval = std::function<std::optional<std::string>(const std::string&)>;

// GNOME Shell: virtual devices of mutter (Clutter), made through the shell's Eval.
std::unique_ptr<CompositorInput> mutterInput(ShellEval eval);

// KWin: its fake-input protocol, through the zentik-kwin-input helper (started on first
// use on the WAYLAND_DISPLAY of this process). Key symbols become key codes through the
// keymap of the X server `x` (Xwayland's is KWin's).
std::unique_ptr<CompositorInput> kwinInput(const XConnection& x, std::filesystem::path helper);

}  // namespace zentik::e2e
