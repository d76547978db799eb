// The real desktop a run of the desktop suites is about, and one running copy of it
// shared by all its cases: a desktop takes seconds to start, a case a fraction of that.
//
// The desktop is chosen by ZENTIK_E2E_DESKTOP (one row of kDesktops, e.g. "xfce" or
// "xfce-nocompositor"); ctest runs the suites once per row.
#pragma once

#include "support/desktop.h"

#include <optional>
#include <string>

namespace zentik::e2e {

struct DesktopRow {
    const char* name;         // the value of ZENTIK_E2E_DESKTOP
    DesktopOptions options;   // how the row's desktop starts
};

// The row chosen for this run; throws std::runtime_error for an unknown or missing name.
const DesktopRow& desktopUnderTest();

// The row's desktop with these changes (the tray host left out, another scale, ...),
// started once and kept for the next cases that ask for the same. A desktop that did
// not start is not tried again: every case asking for it fails with the first error.
// Throws std::runtime_error with the desktop script's message.
Desktop& sharedDesktop(const DesktopOptions& options);

// The row's own options.
DesktopOptions rowOptions();

// Stops the shared desktop now: for a case that needs a desktop of its own (one it
// ends), so that two never run side by side.
void stopSharedDesktop();

}  // namespace zentik::e2e
