// The contrast verdict in the user's language: "コントラスト比 4.52:1 AA" in Japanese,
// "Contrast 4.52:1 AA" in English. The figure and the level are the same in every language.
#pragma once

#include "raster/tcolor.h"

#include <QString>

#include <string>

namespace zentik {

QString contrastVerdictText(TColor mojiro, TColor baniro);

// The same as UTF-8, in the form the status bar's verdict keeper takes.
std::string contrastVerdictUtf8(TColor mojiro, TColor baniro);

} // namespace zentik
