/*
 * Walks a fixed list of settings programs and launches the first that is both found on PATH and
 * starts.
 */
#include "zentik_/datetime_tool.h"

#include <QProcess>
#include <QStandardPaths>

namespace zentik {

const std::vector<DateTimeTool>& dateTimeTools()
{
    // Built once at the first call, so the returned reference stays valid afterwards.
    static const std::vector<DateTimeTool> tools{
        {"gnome-control-center", {"datetime"}},
        {"systemsettings", {"kcm_clock"}},
        {"kcmshell6", {"kcm_clock"}},
        {"kcmshell5", {"clock"}},
        {"cinnamon-settings", {"calendar"}},
        {"mate-time-admin", {}},
        {"lxqt-admin-time", {}},
        {"time-admin", {}},
    };
    return tools;
}

QString startDateTimeTool()
{
    for (const DateTimeTool& tool : dateTimeTools()) {
        const QString path = QStandardPaths::findExecutable(tool.program);
        if (path.isEmpty())
            continue;
        // A program that is found but fails to start gives way to the next.
        if (QProcess::startDetached(path, tool.arguments))
            return path;
    }
    return {};
}

} // namespace zentik
