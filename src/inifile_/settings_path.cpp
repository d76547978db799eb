/*
 * Works out the settings path and makes the folders above it. SettingsPathNow gathers the facts
 * from the file system and the environment, and ChooseSettingsPath decides from those facts alone.
 * Choosing a path creates nothing, so CreateSettingsFolder has to run before a first write into a
 * missing folder.
 */
#include "inifile_/settings_path.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zentik {

std::string SettingsPathFor(std::string_view executablePath)
{
    // The extension starts at the last "." after the last folder separator. "/" separates
    // folders here; "\" and ":" still count, as they do in the Windows rule.
    const std::size_t separator = executablePath.find_last_of("/\\:");
    // A dot inside a folder name must not count: in "/opt/app.d/zentik" the dot is at 8 and the
    // last separator at 10, so ".ini" is appended to the whole path.
    const std::size_t dot = executablePath.rfind('.');
    std::string path(executablePath);
    if (dot != std::string_view::npos && (separator == std::string_view::npos || dot > separator))
        path.resize(dot);
    path.append(".ini");
    return path;
}

std::string ChooseSettingsPath(const std::string& besidePath, const SettingsPlace& place)
{
    if (place.besideExists || place.besideFolderWritable)
        return besidePath;
    // A relative or empty XDG_CONFIG_HOME is invalid and is ignored, as the XDG rules say.
    std::string base = place.xdgConfigHome && !place.xdgConfigHome->empty() && place.xdgConfigHome->front() == '/'
                           ? *place.xdgConfigHome
                           : place.home + "/.config";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/zentik/zentik.ini";
}

namespace {

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string homeFolder()
{
    // A HOME that is set but empty counts as unset and falls through to the password database.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

} // namespace

std::string ExecutablePathNow(std::string_view knownPath)
{
    std::error_code error;
    const std::filesystem::path now = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || now.empty())
        return std::string(knownPath);
    return now.string();
}

std::string SettingsPathNow(std::string_view executablePath)
{
    const std::string beside = SettingsPathFor(executablePath);
    SettingsPlace place;
    struct stat info {};
    // lstat does not follow links, so even a symbolic link with a missing target counts as an
    // existing file.
    place.besideExists = lstat(beside.c_str(), &info) == 0;
    // Making a file in a folder takes both write and search permission.
    place.besideFolderWritable = access(folderOf(beside).c_str(), W_OK | X_OK) == 0;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"))
        place.xdgConfigHome = xdg;
    place.home = homeFolder();
    return ChooseSettingsPath(beside, place);
}

bool CreateSettingsFolder(const std::string& settingsPath)
{
    const std::string folder = folderOf(settingsPath);
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    // Parents come first: the folder is passed on as if it were the file, so each call climbs one
    // level until a stat succeeds.
    if (folder != "/" && folder != "." && !CreateSettingsFolder(folder))
        return false;
    // EEXIST is success because another process may have made the folder since the stat.
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

} // namespace zentik
