// The named colours of CSS (Color Module 4) and the one a colour is nearest to, so a
// colour can be told in words to someone who cannot see or tell it.
#pragma once

#include <cstdint>
#include <span>

namespace zentik {

struct NamedColour {
    const char* name; // the CSS keyword, "lightskyblue"
    std::uint8_t red, green, blue;
};

// All 148 keywords in their alphabetical order, the grey/gray spellings and the
// aqua/cyan and fuchsia/magenta pairs each with their own entry.
std::span<const NamedColour> namedColours();

struct ColourName {
    const NamedColour* colour = nullptr;
    bool exact = false; // the colour is the named colour itself
};

// The named colour nearest by CIEDE2000. Of names at the same distance (the keywords
// that share one colour) the first in the list wins: "aqua" before "cyan", "fuchsia"
// before "magenta", "gray" before "grey".
ColourName nearestColourName(int red, int green, int blue);

} // namespace zentik
