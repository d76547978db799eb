// The real program in English on the test desktop with the accessibility bus running:
// what a screen reader finds and hears through AT-SPI.
#include "support/e2e.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace zentik::e2e::accessibility {
namespace {

// at-spi2-core's bus launcher on the desktop's session bus, stopped with all it
// started (the accessibility bus and its registry) when the object goes.
class AccessibilityBus {
public:
    explicit AccessibilityBus(const std::filesystem::path& log)
    {
        // The launcher's settings from memory: no dconf service on the private bus.
        pid_ = spawnProcess({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"},
                            environmentWith({"GSETTINGS_BACKEND=memory"}), log);
    }
    ~AccessibilityBus()
    {
        ::kill(-pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    bool ready()
    {
        return waitUntil([] {
            return runCommand({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                               "org.a11y.Bus.GetAddress"},
                              5s)
                .ok();
        });
    }

private:
    pid_t pid_ = -1;
};

std::vector<std::string> linesAfter(const std::string& out, const std::string& key)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0)
            lines.push_back(line.substr(key.size() + 1));
    return lines;
}

bool has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(AccessibilityE2e, AScreenReaderFindsEveryControlNamedAndHearsTheStatus)
{
    Desktop desktop;
    AccessibilityBus bus(desktop.stateDir() / "at-spi-bus-launcher.log");
    ASSERT_TRUE(bus.ready()) << "the accessibility bus did not come up";
    AppOptions o;
    o.settings = "[mainform]\ntop=40\nleft=60\n";
    o.env = {"LANG=en_US.UTF-8", "LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"};
    App app(desktop, o);
    desktop.input().activate(app.window()); // the keys the client presses go to the program

    // The system's Python, which has the GObject bindings of the Debian packages.
    const CommandResult r = runCommand({"/usr/bin/python3", ZENTIK_ATSPI_CLIENT, std::to_string(app.pid())}, 90s);
    ASSERT_TRUE(r.ok()) << r.out << r.err;
    const std::vector<std::string> controls = linesAfter(r.out, "control");
    SCOPED_TRACE(r.out);

    // Every control a user can reach has a name.
    for (const std::string& c : controls)
        for (const std::string role : {"push button|", "check box|", "slider|", "text|", "radio button|", "status bar|"}) {
            if (c.rfind(role, 0) == 0) {
                EXPECT_NE(c.substr(role.size(), 1), "|") << "nameless: " << c;
            }
        }
    // By what they do, the bars with the colour's components (136, 204, 255), the
    // readouts by their format, the status by the verdict it shows.
    for (const char* line :
         {"push button|Pick a colour|", "push button|About and help|", "push button|Set date and time|",
          "push button|Quit|", "push button|New colour pattern|", "check box|Always on top|", "slider|Red|136",
          "slider|Green|204", "slider|Blue|255", "text|RGB colour (hex)|", "text|RGB colour (decimal)|",
          "text|BGR colour (hex)|", "text|RGB colour (percent)|", "radio button|Dial|", "radio button|Text|",
          "status bar|Contrast 2.17:1 fail|"})
        EXPECT_TRUE(has(controls, line)) << line;
    const std::regex clock("label\\|Clock [0-9]{1,2}:[0-9]{2}\\|");
    EXPECT_TRUE(std::any_of(controls.begin(), controls.end(), [&](const std::string& c) { return std::regex_match(c, clock); }))
        << "no clock telling the time";
    const std::regex pattern("list\\|Colour pattern column 1 row 1 .+ #[0-9A-F]{6}\\|");
    EXPECT_TRUE(std::any_of(controls.begin(), controls.end(), [&](const std::string& c) { return std::regex_match(c, pattern); }))
        << "no colour pattern";

    // The red bar set to 0 through its value: the bar holds it, and the new verdict
    // of 0, 204, 255 against the numerals is told.
    EXPECT_TRUE(has(linesAfter(r.out, "after"), "slider|Red|0"));
    const std::vector<std::string> told = linesAfter(r.out, "told");
    EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](const std::string& t) {
        return t.rfind("status bar|Contrast ", 0) == 0 && t != "status bar|Contrast 2.17:1 fail";
    })) << "no new verdict told";
    // The space key: the picker's message, then the name of the colour under the pointer.
    EXPECT_TRUE(has(told, "status bar|Picking a colour: Space to cancel"));
    const std::regex named("status bar\\|(≈ )?[a-z ]+ — Space to cancel");
    EXPECT_TRUE(std::any_of(told.begin(), told.end(), [&](const std::string& t) { return std::regex_match(t, named); }))
        << "no colour name told while picking";
}

} // namespace
} // namespace zentik::e2e::accessibility
