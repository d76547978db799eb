#include "compositor_input.h"

#include "process.h"
#include "xconnection.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

namespace zentik::e2e {

void CompositorInput::doubleClick(int button)
{
    for (int i = 0; i < 2; ++i) {
        if (i > 0) std::this_thread::sleep_for(60ms);  // as xdotool's --delay: well inside a double-click's time
        this->button(button, true);
        this->button(button, false);
    }
}

namespace {

// The compositor's virtual pointer and keyboard, made once and kept in the shell.
constexpr const char* kDevices =
    "const C = imports.gi.Clutter, now = imports.gi.GLib.get_monotonic_time();"
    "const seat = C.get_default_backend().get_default_seat();"
    "if (!global.zentikPointer) global.zentikPointer = seat.create_virtual_device(C.InputDeviceType.POINTER_DEVICE);"
    "if (!global.zentikKeyboard)"
    "    global.zentikKeyboard = seat.create_virtual_device(C.InputDeviceType.KEYBOARD_DEVICE);";

class MutterInput final : public CompositorInput {
public:
    explicit MutterInput(ShellEval eval) : eval_(std::move(eval)) {}

    void moveTo(int x, int y) override
    {
        run("global.zentikPointer.notify_absolute_motion(now, " + std::to_string(x) + ", " + std::to_string(y) + ")");
        const std::string there = "[" + std::to_string(x) + "," + std::to_string(y) + ",";
        if (!waitUntil([&] { return eval_("global.get_pointer()").value_or("").starts_with(there); }, 10s))
            throw std::runtime_error("the pointer did not arrive at " + std::to_string(x) + "," + std::to_string(y));
    }

    void button(int button, bool press) override
    {
        run("global.zentikPointer.notify_button(now, " + std::to_string(button) + ", C.ButtonState."
            + (press ? "PRESSED" : "RELEASED") + ")");
    }

    // All four in one go, stamped as a hand clicks: each Eval waits its turn in the
    // shell, which may be busy for half a second after the first press.
    void doubleClick(int button) override
    {
        const std::string b = std::to_string(button);
        std::string script;
        for (const auto& [offsetMs, state] : {std::pair{0, "PRESSED"}, {40, "RELEASED"}, {100, "PRESSED"}, {140, "RELEASED"}})
            script += "global.zentikPointer.notify_button(now + " + std::to_string(offsetMs * 1000) + ", " + b
                      + ", C.ButtonState." + state + ");";
        run(script);
    }

    void key(unsigned long keysym, bool press) override
    {
        run("global.zentikKeyboard.notify_keyval(now, " + std::to_string(keysym) + ", C.KeyState."
            + (press ? "PRESSED" : "RELEASED") + ")");
    }

private:
    void run(const std::string& script)
    {
        if (!eval_(kDevices + script + "; true"))
            throw std::runtime_error("the compositor did not take the input: " + script);
    }

    ShellEval eval_;
};

// The helper speaks a line protocol on its standard input and output (see kwin_input.cpp).
class KwinInput final : public CompositorInput {
public:
    KwinInput(const XConnection& x, std::filesystem::path helper) : x_(x), helper_(std::move(helper)) {}

    ~KwinInput() override
    {
        if (pid_ <= 0) return;
        ::close(socket_);  // end of input: the helper leaves
        if (!waitUntil([&] { return ::waitpid(pid_, nullptr, WNOHANG) == pid_; }, 2s, 10ms)) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    void moveTo(int x, int y) override
    {
        // In steps of a few pixels, as a mouse moves: Qt's menus on Wayland take a pointer
        // that came in with fewer than seven motions for the one that opened them, and
        // ignore its clicks.
        if (at_) {
            const int steps = std::max(8, (std::abs(x - at_->first) + std::abs(y - at_->second)) / 6);
            for (int i = 1; i < steps; ++i)
                send("move " + std::to_string(at_->first + (x - at_->first) * i / steps) + " "
                     + std::to_string(at_->second + (y - at_->second) * i / steps));
        }
        send("move " + std::to_string(x) + " " + std::to_string(y));
        at_ = {x, y};
    }
    void button(int button, bool press) override
    {
        send("button " + std::to_string(button) + (press ? " 1" : " 0"));
    }
    void key(unsigned long keysym, bool press) override
    {
        const unsigned code = x_.keycode(keysym);
        // Xwayland's keymap is KWin's: X key codes are evdev codes plus 8.
        if (code < 8) throw std::runtime_error("no key gives key symbol " + std::to_string(keysym));
        send("key " + std::to_string(code - 8) + (press ? " 1" : " 0"));
    }

private:
    void start()
    {
        // A socket rather than pipes: a write to a helper that has gone fails instead of
        // raising SIGPIPE in the test.
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            throw std::runtime_error("no socket for the KWin input helper");
        const std::string path = helper_.string();
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("cannot start " + path);
        if (pid_ == 0) {
            ::dup2(ends[1], 0);
            ::dup2(ends[1], 1);
            ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ends[1]);
        socket_ = ends[0];
    }

    void send(const std::string& command)
    {
        if (pid_ <= 0) start();
        const std::string line = command + "\n";
        if (::send(socket_, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
            throw std::runtime_error("the KWin input helper has gone (" + command + ")");
        std::string answer;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!answer.ends_with('\n')) {
            const auto left = std::chrono::duration_cast<Millis>(deadline - std::chrono::steady_clock::now());
            pollfd p{socket_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0)
                throw std::runtime_error("KWin did not take " + command);
            char c;
            const ssize_t n = ::read(socket_, &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw std::runtime_error("the KWin input helper ended at " + command + ": " + answer);
            answer += c;
        }
        if (answer != "ok\n") throw std::runtime_error("KWin input, " + command + ": " + answer);
    }

    const XConnection& x_;
    std::filesystem::path helper_;
    std::optional<std::pair<int, int>> at_;  // where the last move put the pointer
    pid_t pid_ = 0;
    int socket_ = -1;
};

}  // namespace

std::unique_ptr<CompositorInput> mutterInput(ShellEval eval)
{
    return std::make_unique<MutterInput>(std::move(eval));
}

std::unique_ptr<CompositorInput> kwinInput(const XConnection& x, std::filesystem::path helper)
{
    return std::make_unique<KwinInput>(x, std::move(helper));
}

}  // namespace zentik::e2e
