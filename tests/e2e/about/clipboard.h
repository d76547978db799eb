// What a program has put on the clipboard, read as any other program on the
// desktop reads it: a conversion request to the selection's owner.
#pragma once

#include "support/desktop.h"
#include "support/types.h"

#include <initializer_list>

#include <optional>
#include <string>

namespace zentik::e2e::about {

// The text of the selection ("CLIPBOARD", "PRIMARY") as UTF-8; std::nullopt
// when it has no owner, the owner refuses, or it does not answer in time.
std::optional<std::string> selectionText(const std::string& display, const std::string& selection,
                                         Millis timeout = 5s);

// Presses the keys, then Ctrl+C, in the window `w` once it is active, and returns what
// that put on the CLIPBOARD; std::nullopt when the window never became active or
// nothing was put there.
std::optional<std::string> copiedAfterKeys(Desktop& desktop, WindowId w, std::initializer_list<const char*> keys);

}  // namespace zentik::e2e::about
