/*
 * Reads INI text by a short, direct statement of the rules, and gives fuzz cases the helpers to
 * compare results against it. ReadAll cuts the text into lines and builds its entries with Trim,
 * Lower and Expected; NameOf puts a section and key into the same form, so that they can be looked
 * up there. Storable and PlainInteger state which names and values can be written and which texts
 * are numbers. Slurp and Put move whole files, and a failed Check goes through Fail, which aborts
 * the process.
 */
#include "plain_rules.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

#include <unistd.h>

namespace zentik::fuzz {

namespace {

// A newline is not blank here, so Trim leaves it in place and Storable can still find it at the
// end of a name.
bool Blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

void Fail(const char* what)
{
    // A case that ran as another user hands back root first, so the failing input can
    // still be kept where root put the artifacts.
    if (::getuid() == 0 && ::geteuid() != 0) {
        // The user goes first, because changing the effective group to 0 needs root's rights back.
        // The results are ignored since the abort follows either way.
        [[maybe_unused]] const int user = ::seteuid(0);
        [[maybe_unused]] const int group = ::setegid(0);
    }
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void Check(bool condition, const char* what)
{
    if (!condition)
        Fail(what);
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
        // ASCII letters only, whatever the locale; bytes of UTF-8 sequences pass unchanged.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string Expected(std::string_view raw)
{
    std::string_view v = Trim(raw);
    // The size test keeps a lone quote from counting as its own partner. One pair is removed and
    // the inside is not trimmed again, so blanks within quotes survive. The cut to kMaxValue comes
    // last, so the quotes do not use up any of it.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v.substr(0, kMaxValue));
}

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
            // A line that opens with [ but has no ] is skipped and leaves the current section in
            // force.
            if (close != std::string_view::npos) {
                section = Lower(Trim(line.substr(1, close - 1)));
                inSection = true;
                // A repeated section name, compared without case, turns entries off until the next
                // new name: [A] x=1 [a] y=2, on four lines, yields x alone.
                firstOfName = seen.insert(section).second;
            }
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || !inSection || !firstOfName)
            continue;
        // The first equals sign splits the line, so k=a=b has the value a=b.
        entries.emplace(std::make_pair(section, Lower(Trim(line.substr(0, equals)))), Expected(line.substr(equals + 1)));
    }
    return entries;
}

std::vector<Entries::const_iterator> Spread(const Entries& entries, std::size_t most)
{
    std::vector<Entries::const_iterator> picked;
    // Rounds the step up: 10 entries with most 4 give step 3 and indexes 0, 3, 6, 9. The last
    // entry is always taken, so 12 entries give 0, 3, 6, 9 and 11, one more than most. A most of
    // zero would divide by zero unless entries is empty.
    const std::size_t step = entries.size() <= most ? 1 : (entries.size() + most - 1) / most;
    std::size_t index = 0;
    for (auto it = entries.begin(); it != entries.end(); ++it, ++index) {
        if (index % step == 0 || std::next(it) == entries.end())
            picked.push_back(it);
    }
    return picked;
}

Name NameOf(std::string_view section, std::string_view key)
{
    return {Lower(Trim(section)), Lower(Trim(key))};
}

bool Storable(std::string_view section, std::string_view key, std::string_view value)
{
    // The explicit length 3 keeps the NUL in the set; a plain literal would end before it.
    const auto clean = [](std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos; };
    const std::string_view s = Trim(section);
    const std::string_view k = Trim(key);
    // These characters would change how ReadAll sees the line: ] ends a header early, = splits a
    // key too soon, and a leading [ or ; makes the entry a header or a comment.
    return clean(s) && clean(k) && clean(value) && s.find(']') == std::string_view::npos
        && k.find('=') == std::string_view::npos && !k.starts_with('[') && !k.starts_with(';');
}

std::optional<std::int32_t> PlainInteger(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
        base = 16;
        text.remove_prefix(1);
    }
    bool negative = false;
    // A sign is taken in decimal only, so $-1 fails at the minus, and -0x10 fails at the x because
    // the prefix test came first.
    if (base == 10 && !text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // Leading zeros never overflow; past them, more than 12 digits always does.
    unsigned __int128 value = 0;
    int significant = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        if (value != 0 || digit != 0)
            ++significant;
        // Twelve hex digits stay below 2 to the 48th, so the sum cannot overflow however long the
        // text is.
        if (significant <= 12)
            value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    }
    if (significant > 12)
        return std::nullopt;
    if (base == 16) {
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
        // Hex is read as a 32-bit pattern: $FFFFFFFF gives -1, while $100000000 was refused above.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
    // Negated in 128 bits, so -2147483648 is accepted although 2147483648 is not.
    const __int128 signedValue = negative ? -static_cast<__int128>(value) : static_cast<__int128>(value);
    if (signedValue < INT32_MIN || signedValue > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(signedValue);
}

WriteCase SplitInput(std::string_view input)
{
    std::string_view parts[3];
    // Cuts from the right, so extra \x01 bytes stay in the first field. With one separator, as in
    // b\x01c, the last two fields are b and c and the first two are empty.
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
    return {std::string(input), std::string(parts[0]), std::string(parts[1]), std::string(parts[2])};
}

std::string Slurp(const std::string& path)
{
    // A file that cannot be opened reads as empty, the same as a file with no bytes.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the check, so that an error in flushing the last bytes is seen too.
    out.close();
    Check(static_cast<bool>(out), "could not prepare the file");
}

bool ChangesOneLineAtMost(std::string_view before, std::string_view after)
{
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    std::size_t tail = 0;
    // Subtracting head keeps the common end from overlapping the common start when the texts
    // repeat themselves.
    while (tail < before.size() - head && tail < after.size() - head
           && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    // What is left of before is the part that was replaced: b for a, b, c turned into a, X, c on
    // three lines. A newline in it means the change reached past one line; text that is only added
    // leaves it empty.
    return before.substr(head, before.size() - head - tail).find('\n') == std::string_view::npos;
}

} // namespace zentik::fuzz
