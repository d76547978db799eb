#include "inifile_/profile_text.h"

#include <algorithm>
#include <cstring>

namespace zentik::ini {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t npos = std::string_view::npos;

std::size_t FirstLineStart(std::string_view text)
{
    return text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// memchr after a short look of its own: settings lines are short, and a library call
// for every few bytes would cost more than the bytes do.
std::size_t Find(std::string_view text, char c, std::size_t from, std::size_t to)
{
    for (const std::size_t lookEnd = std::min(to, from + 16); from < lookEnd; ++from) {
        if (text[from] == c)
            return from;
    }
    if (from >= to)
        return npos;
    const void* hit = std::memchr(text.data() + from, c, to - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : npos;
}

struct Line {
    std::size_t begin;      // first byte of the line
    std::size_t contentEnd; // before "\r\n" or "\n" (or the end of the text)
    std::size_t next;       // first byte of the following line, or text.size()
};

Line LineFrom(std::string_view text, std::size_t begin)
{
    const std::size_t newline = Find(text, '\n', begin, text.size());
    const std::size_t end = newline == npos ? text.size() : newline;
    std::size_t contentEnd = end;
    if (contentEnd > begin && text[contentEnd - 1] == '\r')
        --contentEnd;
    return {begin, contentEnd, newline == npos ? end : end + 1};
}

std::size_t SkipBlanks(std::string_view text, std::size_t from, std::size_t to)
{
    while (from < to && IsBlank(text[from]))
        ++from;
    return from;
}

// The name of the header whose "[" stands at `open`, or nothing when the line is no header.
std::optional<std::string_view> HeaderName(std::string_view text, std::size_t open, std::size_t contentEnd)
{
    if (open >= contentEnd || text[open] != '[')
        return std::nullopt;
    const std::size_t close = Find(text, ']', open + 1, contentEnd);
    if (close == npos)
        return std::nullopt;
    return TrimBlanks(text.substr(open + 1, close - open - 1));
}

// Whether the "[" at `open` begins its line, blanks before it allowed.
bool AtLineStart(std::string_view text, std::size_t open, std::size_t start)
{
    std::size_t at = open;
    while (at > start && IsBlank(text[at - 1]))
        --at;
    return at == start || text[at - 1] == '\n';
}

// The "[" that begin lines, in order. Only these can open a section header; in a hostile
// file there may be millions of other "[", so each one found off a line start skips the
// rest of its line.
class LineStartBrackets {
public:
    LineStartBrackets(std::string_view text, std::size_t start)
        : text_(text)
        , start_(start)
        , next_(start)
    {
    }

    std::size_t next()
    {
        if (next_ == start_) {
            ++next_;
            if (start_ < text_.size() && text_[start_] == '[')
                return start_;
        }
        // A "[" that does not begin its line rules out the rest of that line.
        while (next_ < text_.size()) {
            const std::size_t open = Find(text_, '[', next_, text_.size());
            if (open == npos)
                break;
            if (AtLineStart(text_, open, start_)) {
                next_ = open + 1;
                return open;
            }
            const std::size_t newline = Find(text_, '\n', open, text_.size());
            next_ = newline == npos ? text_.size() : newline + 1;
        }
        next_ = text_.size();
        return npos;
    }

private:
    std::string_view text_;
    std::size_t start_;
    std::size_t next_;
};

// The first byte after the header line of the first section named `section`, or npos.
// Long stretches without a "[" at a line start (binary data, long lines, entries) pass
// at memchr speed, and a header is matched in place, without measuring its line first.
std::size_t FindSectionBody(std::string_view text, std::string_view section)
{
    if (section.find_first_of("]\n") != npos)
        return npos; // no header can carry such a name
    const std::size_t size = text.size();
    LineStartBrackets brackets(text, FirstLineStart(text));
    for (std::size_t open = brackets.next(); open != npos; open = brackets.next()) {
        // "[", blanks, the name, blanks, "]": the name holds no "]", so this "]" is the first.
        std::size_t at = open + 1;
        if (at < size && IsBlank(text[at]))
            at = SkipBlanks(text, at, size);
        const bool firstFits = section.empty() || (at < size && LowerAscii(text[at]) == LowerAscii(section[0]));
        if (firstFits && size - at >= section.size() && NamesEqual(text.substr(at, section.size()), section)) {
            at = SkipBlanks(text, at + section.size(), size);
            if (at < size && text[at] == ']')
                return LineFrom(text, at).next;
        }
    }
    return npos;
}

// Where the value of an entry line for `key` begins (just after its "="), or npos.
// `key` is trimmed and holds no "=", so the "=" found is the line's first.
std::size_t MatchKey(std::string_view text, std::size_t first, std::size_t contentEnd, std::string_view key)
{
    if (contentEnd - first < key.size() || !NamesEqual(text.substr(first, key.size()), key))
        return npos;
    const std::size_t equals = SkipBlanks(text, first + key.size(), contentEnd);
    return (equals < contentEnd && text[equals] == '=') ? equals + 1 : npos;
}

struct Location {
    bool sectionFound = false;
    bool keyFound = false;
    std::size_t valueBegin = 0; // raw value, when keyFound
    std::size_t valueEnd = 0;
    std::size_t insertAt = 0;   // after the section's last non-blank line, when only the section was found
};

// `section` and `key` are trimmed; `key` holds no "=".
Location Locate(std::string_view text, std::string_view section, std::string_view key)
{
    Location where;
    const std::size_t body = FindSectionBody(text, section);
    if (body == npos)
        return where;
    where.sectionFound = true;
    where.insertAt = body;
    for (std::size_t pos = body; pos < text.size();) {
        const Line line = LineFrom(text, pos);
        const std::size_t first = SkipBlanks(text, line.begin, line.contentEnd);
        if (first < line.contentEnd) {
            if (HeaderName(text, first, line.contentEnd))
                break;
            where.insertAt = line.next;
            if (text[first] != '[' && text[first] != ';') {
                const std::size_t value = MatchKey(text, first, line.contentEnd, key);
                if (value != npos) {
                    where.keyFound = true;
                    where.valueBegin = value;
                    where.valueEnd = line.contentEnd;
                    return where;
                }
            }
        }
        pos = line.next;
    }
    return where;
}

bool Readable(std::string_view key)
{
    // Such keys can never be the key of an entry line.
    return key.find('=') == npos && !key.starts_with('[') && !key.starts_with(';');
}

bool HoldsLineBreakOrNul(std::string_view text)
{
    return text.find_first_of(std::string_view("\r\n\0", 3)) != npos;
}

std::string_view LineEndOf(std::string_view text)
{
    const std::size_t newline = text.find('\n');
    if (newline != npos && newline > 0 && text[newline - 1] == '\r')
        return "\r\n";
    return "\n";
}

bool EndsOpen(std::string_view text)
{
    // A lone byte-order mark counts as an empty text.
    return text.size() > FirstLineStart(text) && text.back() != '\n';
}

} // namespace

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view TrimBlanks(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool NamesEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

std::optional<std::string_view> FindRawValue(std::string_view text, std::string_view section,
                                             std::string_view key)
{
    const std::string_view wantedKey = TrimBlanks(key);
    if (!Readable(wantedKey))
        return std::nullopt;
    const Location where = Locate(text, TrimBlanks(section), wantedKey);
    if (!where.keyFound)
        return std::nullopt;
    return text.substr(where.valueBegin, where.valueEnd - where.valueBegin);
}

std::string ValueFromRaw(std::string_view raw)
{
    std::string_view value = TrimBlanks(raw);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value.substr(0, kMaxValueLength));
}

bool CanWrite(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string_view s = TrimBlanks(section);
    const std::string_view k = TrimBlanks(key);
    return !HoldsLineBreakOrNul(s) && !HoldsLineBreakOrNul(k) && !HoldsLineBreakOrNul(value)
        && s.find(']') == npos && Readable(k);
}

bool Edit::changes(std::string_view text) const
{
    return text.substr(offset, removed) != inserted;
}

std::string Edit::appliedTo(std::string_view text) const
{
    std::string result;
    result.reserve(text.size() - removed + inserted.size());
    result.append(text.substr(0, offset));
    result.append(inserted);
    result.append(text.substr(offset + removed));
    return result;
}

std::optional<Edit> PlanWrite(std::string_view text, std::string_view section, std::string_view key,
                              std::string_view value)
{
    if (!CanWrite(section, key, value))
        return std::nullopt;
    const std::string_view s = TrimBlanks(section);
    const std::string_view k = TrimBlanks(key);
    const std::string_view v = TrimBlanks(value);
    const Location where = Locate(text, s, k);
    if (where.keyFound) {
        // The blanks after "=" stay, so "key = value" keeps its look.
        const std::size_t begin = SkipBlanks(text, where.valueBegin, where.valueEnd);
        return Edit{begin, where.valueEnd - begin, std::string(v)};
    }

    const std::string_view eol = LineEndOf(text);
    std::string entry;
    entry.append(k).append("=").append(v).append(eol);
    Edit edit;
    if (where.sectionFound) {
        edit.offset = where.insertAt;
        // Only the section's last line at the very end of the text can lack its line end.
        if (where.insertAt == text.size() && EndsOpen(text))
            edit.inserted.append(eol);
        edit.inserted.append(entry);
        return edit;
    }
    edit.offset = text.size();
    if (EndsOpen(text))
        edit.inserted.append(eol);
    edit.inserted.append("[").append(s).append("]").append(eol).append(entry);
    return edit;
}

} // namespace zentik::ini
