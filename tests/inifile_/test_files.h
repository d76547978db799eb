// Small file helpers for the settings tests: a private folder removed afterwards,
// whole-file reads and writes, and the default file.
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

// What a first save of the default state writes, byte for byte.
inline const std::string kDefaultFile =
    "[baniro]\nred=136\ngreen=204\nblue=255\n"
    "[mojiro]\nred=17\ngreen=153\nblue=17\n"
    "[mainform]\ntop=0\nleft=0\n"
    "[formmein]\nstay=0\nwaid=1\n";

} // namespace zentik::test
