// The program state the settings fill, with its own storage.
#pragma once

#include "inifile_/settings.h"

#include <cstdint>

namespace zentik::test {

struct StateHolder {
    ColorSlot baniro;
    ColorSlot mojiro;
    std::int32_t SavedTop = -1;
    std::int32_t SavedLeft = -1;
    bool stay = false;
    bool waid = false;
    ProgramSettings state {baniro, mojiro, SavedTop, SavedLeft, stay, waid};
};

} // namespace zentik::test
