// What a program has put on the clipboard, read as any other program on the
// desktop reads it: a conversion request to the selection's owner.
#pragma once

#include "support/types.h"

#include <optional>
#include <string>

namespace zentik::e2e::about {

// The text of the selection ("CLIPBOARD", "PRIMARY") as UTF-8; std::nullopt
// when it has no owner, the owner refuses, or it does not answer in time.
std::optional<std::string> selectionText(const std::string& display, const std::string& selection,
                                         Millis timeout = 5s);

}  // namespace zentik::e2e::about
