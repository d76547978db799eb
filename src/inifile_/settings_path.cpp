#include "inifile_/settings.h"

namespace zentik {

std::string SettingsPathFor(std::string_view executablePath)
{
    // The extension starts at the last "." after the last folder separator. "/" separates
    // folders here; "\" and ":" still count, as they do in the Windows rule.
    const std::size_t separator = executablePath.find_last_of("/\\:");
    const std::size_t dot = executablePath.rfind('.');
    std::string path(executablePath);
    if (dot != std::string_view::npos && (separator == std::string_view::npos || dot > separator))
        path.resize(dot);
    path.append(".ini");
    return path;
}

} // namespace zentik
