// Starts the desktop's own date-and-time settings tool.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace zentik {

struct DateTimeTool {
    QString program;
    QStringList arguments;
};

// The tools of the common desktops, tried in this order.
const std::vector<DateTimeTool>& dateTimeTools();

// Starts the first tool found on PATH, detached, without a shell and without waiting.
// Returns the program started, or an empty string when no tool exists.
QString startDateTimeTool();

} // namespace zentik
