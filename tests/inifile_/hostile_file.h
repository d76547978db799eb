// A settings file that nobody would write by hand: binary noise, NUL runs, lines of
// megabytes, thousands of decoy sections, CR LF and bare LF mixed, and no final line
// end, with the real sections at the very end so every read has to pass all of it.
#pragma once

#include <cstddef>
#include <string>

namespace zentik::test {

struct HostileFile {
    std::string bytes;
    std::size_t tailOffset; // where the real sections begin
};

// `size` bytes of noise followed by the real sections.
HostileFile MakeHostileFile(std::size_t size);

// What LoadSettings reads from the tail of every hostile file.
struct HostileValues {
    static constexpr int baniroRed = 7;      // " 7 " with blanks
    static constexpr int baniroGreen = 204;  // "12abc": default
    static constexpr int baniroBlue = 16;    // "$10"
    static constexpr int mojiroRed = 17;     // section missing: defaults
    static constexpr int mojiroGreen = 153;
    static constexpr int mojiroBlue = 17;
    static constexpr int top = 100;
    static constexpr int left = 200;
    static constexpr bool stay = false;      // "yes": default
    static constexpr bool waid = true;       // missing: default
};

} // namespace zentik::test
