// Fuzzes the profile engine on real files. The input is
//   <file bytes> \x01 <section> \x01 <key> \x01 <value>
// split at the last three \x01 bytes. Checks, against a plain line-by-line reading of
// the same rules: what a read finds; that a write is refused exactly when the entry
// cannot be stored and then changes nothing; that an accepted write reads back, leaves
// every other entry as it was, changes bytes within one line at most, and that writing
// it again changes nothing.
#include "inifile_/profile.h"
#include "inifile_/settings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include <unistd.h>

namespace {

constexpr std::size_t kMaxValue = 2047;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void Check(bool condition, const char* what)
{
    if (!condition)
        Fail(what);
}

bool Blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && Blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && Blank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string Expected(std::string_view raw)
{
    std::string_view v = Trim(raw);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v.substr(0, kMaxValue));
}

using Entries = std::map<std::pair<std::string, std::string>, std::string>; // read values

// The rules, one line at a time and nothing clever.
Entries ReadAll(std::string_view text)
{
    Entries entries;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::set<std::string> seen;
    bool inSection = false;
    bool firstOfName = false;
    std::string section;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        while (!line.empty() && Blank(line.front()))
            line.remove_prefix(1);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            if (close != std::string_view::npos) {
                section = Lower(Trim(line.substr(1, close - 1)));
                inSection = true;
                firstOfName = seen.insert(section).second;
            }
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || !inSection || !firstOfName)
            continue;
        entries.emplace(std::make_pair(section, Lower(Trim(line.substr(0, equals)))), Expected(line.substr(equals + 1)));
    }
    return entries;
}

bool Storable(std::string_view section, std::string_view key, std::string_view value)
{
    const auto clean = [](std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos; };
    const std::string_view s = Trim(section);
    const std::string_view k = Trim(key);
    return clean(s) && clean(k) && clean(value) && s.find(']') == std::string_view::npos
        && k.find('=') == std::string_view::npos && !k.starts_with('[') && !k.starts_with(';');
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Check(static_cast<bool>(out), "could not prepare the file");
}

const std::string& Folder()
{
    static const std::string folder = [] {
        const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/zentik-fuzz-XXXXXX";
        Check(::mkdtemp(pattern.data()) != nullptr, "no scratch folder");
        static std::string removeAtExit;
        removeAtExit = pattern;
        std::atexit([] {
            ::unlink((removeAtExit + "/fuzz.ini").c_str());
            ::rmdir(removeAtExit.c_str());
        });
        return pattern;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view parts[3];
    for (int i = 2; i >= 0; --i) {
        const std::size_t cut = input.rfind('\x01');
        if (cut == std::string_view::npos) {
            parts[i] = input;
            input = {};
            continue;
        }
        parts[i] = input.substr(cut + 1);
        input = input.substr(0, cut);
    }
    const std::string fileBytes(input);
    const std::string section(parts[0]);
    const std::string key(parts[1]);
    const std::string value(parts[2]);
    const std::string path = Folder() + "/fuzz.ini";
    Put(path, fileBytes);

    // Reads agree with the plain reading and change nothing.
    const Entries before = ReadAll(fileBytes);
    const std::string found = zentik::ReadProfileString(path, section, key);
    Check(found.size() <= kMaxValue, "read longer than 2047");
    const auto wanted = before.find({Lower(Trim(section)), Lower(Trim(key))});
    Check(found == (wanted != before.end() ? wanted->second : std::string()), "read differs from the rules");
    for (const auto& [name, stored] : before) {
        if (zentik::ReadProfileString(path, name.first, name.second) != stored)
            Fail("an entry reads differently from the rules");
    }
    if (const auto number = zentik::ParseProfileInteger(found))
        Check(zentik::ParseProfileInteger(std::to_string(*number)) == number, "integer does not read back");

    const bool written = zentik::WriteProfileString(path, section, key, value);
    const std::string after = Slurp(path);
    Check(written == Storable(section, key, value), "refusal does not match what can be stored");
    if (!written) {
        Check(after == fileBytes, "a refused write changed the file");
        return 0;
    }

    Check(zentik::ReadProfileString(path, section, key) == Expected(value), "the value does not read back");
    Entries expectedAfter = before;
    expectedAfter[{Lower(Trim(section)), Lower(Trim(key))}] = Expected(value);
    Check(ReadAll(after) == expectedAfter, "other entries changed");

    // Outside one line, old bytes stay: what differs of the old file holds no line end.
    std::size_t head = 0;
    while (head < fileBytes.size() && head < after.size() && fileBytes[head] == after[head])
        ++head;
    std::size_t tail = 0;
    while (tail < fileBytes.size() - head && tail < after.size() - head
           && fileBytes[fileBytes.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    Check(fileBytes.substr(head, fileBytes.size() - head - tail).find('\n') == std::string::npos,
          "bytes beyond the edited line changed");

    Check(zentik::WriteProfileString(path, section, key, value), "writing the same entry again failed");
    Check(Slurp(path) == after, "writing the same entry again changed the file");
    return 0;
}
