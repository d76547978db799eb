// A copy of everything SaveSettings writes, taken while the program runs, so the
// settings can still be saved when the window system is already gone.
#pragma once

#include "colour/colour.h"

#include <cstdint>
#include <string>

namespace zentik {

struct SettingsSnapshot {
    ColorSlot baniro;
    ColorSlot mojiro;
    std::int32_t top = 0;  // where the window stood
    std::int32_t left = 0;
    bool stay = false;
    bool waid = true;
};

// SaveSettings of the snapshot: the same entries in the same order, the position as
// it was taken. Throws SettingsWriteError at the first refused write.
void SaveSnapshot(const std::string& path, const SettingsSnapshot& snapshot);

} // namespace zentik
