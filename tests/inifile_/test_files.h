// Small file helpers for the settings tests: a private folder removed afterwards, and
// whole-file reads and writes.
#pragma once

#include <string>
#include <vector>

namespace zentik::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Names in the folder, sorted, without "." and "..".
    std::vector<std::string> entries() const;

private:
    std::string path_;
};

bool Exists(const std::string& path);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
unsigned ModeOf(const std::string& path); // permission bits

} // namespace zentik::test
