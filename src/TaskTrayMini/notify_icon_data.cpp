/*
 * Packs integers and the tooltip into the record's fixed bytes and reads them back. Integers are
 * assembled byte by byte, so the layout doesn't depend on the host's byte order. Tooltip text is
 * first cut on a character boundary, then copied over a zeroed field.
 */
#include "TaskTrayMini/notify_icon_data.h"

#include <algorithm>

namespace zentik {

namespace {

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Length of the UTF-8 sequence starting at tip[i], or 1 when it is not a valid one.
std::size_t sequenceLength(std::string_view tip, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(tip[i]);
    std::size_t length = 1;
    // 0xC0 and 0xC1 could only begin overlong forms, so they count as single bytes.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (i + length > tip.size())
        return 1;
    for (std::size_t k = 1; k < length; ++k)
        if (!isContinuation(static_cast<unsigned char>(tip[i + k])))
            return 1;
    return length;
}

} // namespace

std::string_view TrayTipPrefix(std::string_view tip)
{
    // Without a NUL, find gives npos and min keeps the full size.
    tip = tip.substr(0, std::min(tip.size(), tip.find('\0')));
    constexpr std::size_t limit = NotifyIconData::TipSize - 1;
    std::size_t end = 0;
    while (end < tip.size()) {
        const std::size_t next = end + sequenceLength(tip, end);
        // After 62 ASCII bytes, a two-byte character would reach 64, over the limit of 63, so the
        // cut stays at 62.
        if (next > limit)
            break;
        end = next;
    }
    return tip.substr(0, end);
}

std::uint32_t NotifyIconData::read(std::size_t offset) const
{
    return static_cast<std::uint32_t>(bytes_[offset]) | static_cast<std::uint32_t>(bytes_[offset + 1]) << 8
           | static_cast<std::uint32_t>(bytes_[offset + 2]) << 16
           | static_cast<std::uint32_t>(bytes_[offset + 3]) << 24;
}

void NotifyIconData::write(std::size_t offset, std::uint32_t v)
{
    for (std::size_t k = 0; k < 4; ++k)
        bytes_[offset + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

std::string NotifyIconData::szTip() const
{
    const auto* first = bytes_.data() + szTipOffset;
    const auto* last = first + TipSize;
    return std::string(first, std::find(first, last, std::uint8_t{0}));
}

void NotifyIconData::setSzTip(std::string_view tip)
{
    const std::string_view cut = TrayTipPrefix(tip);
    auto* field = bytes_.data() + szTipOffset;
    // Clears leftovers of a longer earlier tip and guarantees the terminator.
    std::fill(field, field + TipSize, std::uint8_t{0});
    std::copy(cut.begin(), cut.end(), field);
}

} // namespace zentik
