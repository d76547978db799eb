// The two arguments zentik answers without a display: --help and --version.
#pragma once

#include <optional>
#include <string>

namespace zentik {

// The text to print and exit with 0 for, when the arguments ask for help or the
// version (the first such argument wins); nothing otherwise, and then the program
// starts as usual and every argument is ignored.
std::optional<std::string> commandLineReply(int argc, const char* const* argv);

} // namespace zentik
