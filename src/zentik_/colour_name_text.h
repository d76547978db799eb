// A colour's name in the user's language: the nearest CSS named colour in words
// ("light sky blue", "ライトスカイブルー"), after "≈ " when the colour is only near it.
#pragma once

#include <QString>

namespace zentik {

struct NamedColour;

// The named colour's words, or its keyword should it have none.
QString colourNameText(const NamedColour& colour);

// "≈ light sky blue" for 136, 204, 255; "light sky blue" for 135, 206, 250.
QString colourNameText(int red, int green, int blue);

} // namespace zentik
