// The text the About window shows: name and version, a short guide, and the
// change history, one entry per line.
#pragma once

#include <QStringList>

namespace zentik {

// The lines in order, without line breaks. The memo shows each as a line of its own.
QStringList aboutLines();

} // namespace zentik
