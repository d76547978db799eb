// The INI text rules on bytes in memory: finding a stored value and planning the
// single edit a write makes. No file access here.
//
// Lines end at "\n"; a "\r" just before it belongs to the line end. A UTF-8 byte-order
// mark at the very start is not part of the first line. Blanks are space, tab, CR, VT
// and FF. After leading blanks a line is
//   - blank (nothing else on it),
//   - a comment (";" first),
//   - a section header ("[" first and a "]" later on the line; the name is the text
//     between "[" and the first "]", blanks around it dropped, the rest ignored),
//   - junk ("[" without "]", or no "=" at all: kept, never matched),
//   - an entry: the key is the text before the first "=", the value the text after it.
// Names match without regard to ASCII letter case and to blanks around them. Only the
// first section of a name counts, and inside it only the first entry of a key; lines
// before the first header belong to no section.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zentik::ini {

// The longest value a read returns; longer values are cut.
inline constexpr std::size_t kMaxValueLength = 2047;

bool IsBlank(char c);
std::string_view TrimBlanks(std::string_view text);
// ASCII letter case ignored; no trimming.
bool NamesEqual(std::string_view a, std::string_view b);

// The raw text after the "=" of (section, key), up to the line end, or nothing when the
// section or key is missing.
std::optional<std::string_view> FindRawValue(std::string_view text, std::string_view section,
                                             std::string_view key);

// What a read gives for a raw value: the blanks around it dropped, then one pair of
// matching surrounding quotes (' or ") dropped, then cut to kMaxValueLength.
std::string ValueFromRaw(std::string_view raw);

// Whether (section, key, value) can be stored so that it reads back: no line breaks or
// NUL bytes, no "]" in the section, no "=" in the key, and a key that does not begin
// with "[" or ";" (such lines are never entries). Blanks around each are dropped first.
bool CanWrite(std::string_view section, std::string_view key, std::string_view value);

// One edit of the text: `removed` bytes at `offset` give way to `inserted`.
struct Edit {
    std::size_t offset = 0;
    std::size_t removed = 0;
    std::string inserted;

    bool changes(std::string_view text) const;
    std::string appliedTo(std::string_view text) const;
};

// The edit that sets (section, key) to value, or nothing when CanWrite is false.
// - An existing entry keeps everything up to its "=" and the blanks after it, and its
//   line end; the text between them becomes the value.
// - A missing key goes on a new line after the last non-blank line of its section, so
//   blank lines that close a section stay between it and the next header.
// - A missing section is appended at the end of the text with its one entry.
// Names and value are written without the blanks around them. New lines end like the
// text's first line ("\r\n" when that ends in CR LF, else "\n"); a text without a final
// line end gets one before anything is appended after its last line.
std::optional<Edit> PlanWrite(std::string_view text, std::string_view section,
                              std::string_view key, std::string_view value);

} // namespace zentik::ini
