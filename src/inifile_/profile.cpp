/*
 * Joins the profile text functions to the file layer: a read copies the file and looks the key up
 * in it, while a write checks its arguments and hands EditFile a planner to run on the current
 * text.
 */
#include "inifile_/profile.h"

#include "inifile_/edit_file.h"
#include "inifile_/file_view.h"
#include "inifile_/profile_text.h"

namespace zentik {

std::string ReadProfileString(const std::string& path, const std::string& section, const std::string& key)
{
    // Each read maps the file afresh: nothing of it is kept between calls.
    const auto file = ini::FileView::open(path);
    if (!file)
        return {};
    const auto raw = ini::FindRawValue(file->text(), section, key);
    return raw ? ini::ValueFromRaw(*raw) : std::string();
}

bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value)
{
    if (!ini::CanWrite(section, key, value))
        return false;
    // Capturing by reference is enough because EditFile runs the planner before it returns.
    return ini::EditFile(path, [&](std::string_view current) { return ini::PlanWrite(current, section, key, value); });
}

} // namespace zentik
