/*
 * Gives the settings tests a private folder and plain file access. TempDir makes the folder when
 * built and removes it with its contents when destroyed. The read, write and mode helpers throw on
 * failure, so a broken setup ends the test instead of passing for a result.
 */
#include "test_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <sys/stat.h>

namespace zentik::test {

namespace fs = std::filesystem;

TempDir::TempDir()
{
    // mkdtemp writes the final name over the X characters, so it needs this writable string.
    std::string pattern = (fs::temp_directory_path() / "zentik-ini-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // Tests make files and folders read-only; open everything up again before removing.
    std::error_code error;
    // Each entry is opened up before increment steps into it; a locked folder could not be listed
    // otherwise.
    for (auto it = fs::recursive_directory_iterator(path_, error); !error && it != fs::end(it); it.increment(error)) {
        // Changing permissions follows links and could alter a target outside the folder.
        if (!it->is_symlink())
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(path_, error);
}

std::vector<std::string> TempDir::entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool Exists(const std::string& path)
{
    // lstat does not follow links, so a dangling link counts as existing.
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

unsigned ModeOf(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        throw std::runtime_error("cannot stat " + path);
    // Drops the file type bits.
    return status.st_mode & 07777;
}

} // namespace zentik::test
