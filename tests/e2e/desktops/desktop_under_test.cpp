/*
 * Finds the row of kDesktops that the environment names and keeps one started desktop for the
 * cases to share. The state lives in a function-local static that sharedDesktop() fills and
 * stopSharedDesktop() empties. A request with the stored options gets the running desktop, or the
 * stored error again; a request with other options stops the old desktop before the new one
 * starts.
 */
#include "desktops/desktop_under_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace zentik::e2e {
namespace {

const DesktopRow kDesktops[] = {
    {"xfce", {.kind = DesktopKind::Xfce, .compositor = true}},
    {"xfce-nocompositor", {.kind = DesktopKind::Xfce, .compositor = false}},
    {"kde", {.kind = DesktopKind::Kde}},
    // GNOME as shipped: no notification area.
    {"gnome", {.kind = DesktopKind::Gnome, .tray = false}},
    // GNOME with the AppIndicator extension, which many users add for a notification area.
    {"gnome-appindicator", {.kind = DesktopKind::Gnome, .tray = true}},
};

// No options: nothing tried yet. Options and a desktop: it runs. Options without a desktop: the
// start failed, and error says why.
struct Shared {
    std::optional<DesktopOptions> options;
    std::unique_ptr<Desktop> desktop;
    std::string error;
};

Shared& shared()
{
    static Shared s;
    return s;
}

// The shared desktop stops when the cases are over, while the test framework still runs.
class StopSharedDesktop : public ::testing::Environment {
public:
    void TearDown() override { stopSharedDesktop(); }
};
// The test framework owns the environment and deletes it.
[[maybe_unused]] const auto* const kStopAtTheEnd = ::testing::AddGlobalTestEnvironment(new StopSharedDesktop);

// An option not compared here would let a case get a running desktop started with another value of
// it.
bool sameDesktop(const DesktopOptions& a, const DesktopOptions& b)
{
    return a.kind == b.kind && a.compositor == b.compositor && a.windowManager == b.windowManager
           && a.tray == b.tray && a.taskbar == b.taskbar && a.screen == b.screen && a.dpi == b.dpi;
}

}  // namespace

const DesktopRow& desktopUnderTest()
{
    const char* name = std::getenv("ZENTIK_E2E_DESKTOP");
    if (!name || !*name) throw std::runtime_error("ZENTIK_E2E_DESKTOP names no desktop");
    for (const DesktopRow& row : kDesktops)
        if (std::string(row.name) == name) return row;
    throw std::runtime_error(std::string("ZENTIK_E2E_DESKTOP=") + name + ": no such desktop");
}

DesktopOptions rowOptions() { return desktopUnderTest().options; }

Desktop& sharedDesktop(const DesktopOptions& options)
{
    Shared& s = shared();
    if (s.options && sameDesktop(*s.options, options)) {
        if (s.desktop) return *s.desktop;
        throw std::runtime_error("the desktop (" + describe(options) + ") did not start:\n" + s.error);
    }
    stopSharedDesktop();
    // Stored before the start, so that a constructor that throws leaves options without a desktop,
    // which the check above takes for a failed start.
    s.options = options;
    try {
        s.desktop = std::make_unique<Desktop>(options);
    } catch (const std::exception& e) {
        s.error = e.what();
        throw std::runtime_error("the desktop (" + describe(options) + ") did not start:\n" + s.error);
    }
    return *s.desktop;
}

void stopSharedDesktop()
{
    Shared& s = shared();
    s.desktop.reset();
    s.options.reset();
    s.error.clear();
}

}  // namespace zentik::e2e
