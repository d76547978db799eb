// The desktop portal's screen-share dialog, found through the compositor and answered
// through its own pointer as a user would:
// - GNOME: xdg-desktop-portal-gnome's "Screen Share" (GNOME 43) or "Share Screen" (48), with
//   Cancel at the left of its header, Share at its right, and the monitors below;
// - KDE: xdg-desktop-portal-kde's "Screen Sharing — Portal", with the screens as cards (a
//   "New Virtual Output" first, then the real one) and Share and Cancel at its bottom right.
#pragma once

#include "desktop.h"
#include "types.h"

#include <functional>
#include <optional>
#include <utility>

namespace zentik::e2e {

struct ShareDialog {
    DesktopKind kind;
    int x, y, width, height;  // its frame
    bool monitorChosen;       // GNOME 48's dialog comes with the first monitor chosen; 43's and KDE's with none

    std::pair<int, int> cancel() const;
    std::pair<int, int> share() const;
    // The (first real) monitor: a row on GNOME 43 (a second click on 48's card would
    // unchoose it), the second card on KDE.
    std::pair<int, int> monitor() const;
};

// The dialog, once it stands at its place; std::nullopt while there is none (or on a
// desktop other than GNOME and KDE).
std::optional<ShareDialog> shareDialog(Desktop& desktop);
bool shareDialogShows(Desktop& desktop, Millis within = kWaitTimeout);

// Clicks the point `where` picks of the dialog until it goes (a dialog fading in takes no
// click); false when it stays.
bool answerShareDialog(Desktop& desktop, const std::function<std::pair<int, int>(const ShareDialog&)>& where);

// Shares the screen: the monitor where none is chosen yet, then Share. False when no
// dialog shows or it stays.
bool acceptShareDialog(Desktop& desktop);

}  // namespace zentik::e2e
