// The 88-byte icon record handed to the notification area, kept as the
// little-endian bytes the shell reads, with typed access to each field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zentik {

// The message the shell sends to the callback window for every mouse action.
inline constexpr std::uint32_t TrayCallbackMessage = 0x0465;

// uFlags bits.
inline constexpr std::uint32_t NIF_MESSAGE = 0x1;
inline constexpr std::uint32_t NIF_ICON = 0x2;
inline constexpr std::uint32_t NIF_TIP = 0x4;

class NotifyIconData {
public:
    static constexpr std::size_t Size = 88;
    static constexpr std::size_t TipSize = 64; // szTip, NUL included

    // Field offsets.
    static constexpr std::size_t cbSizeOffset = 0;
    static constexpr std::size_t hWndOffset = 4;
    static constexpr std::size_t uIDOffset = 8;
    static constexpr std::size_t uFlagsOffset = 12;
    static constexpr std::size_t uCallbackMessageOffset = 16;
    static constexpr std::size_t hIconOffset = 20;
    static constexpr std::size_t szTipOffset = 24;

    using Bytes = std::array<std::uint8_t, Size>;

    const Bytes& bytes() const { return bytes_; }

    std::uint32_t cbSize() const { return read(cbSizeOffset); }
    std::uint32_t hWnd() const { return read(hWndOffset); }
    std::uint32_t uID() const { return read(uIDOffset); }
    std::uint32_t uFlags() const { return read(uFlagsOffset); }
    std::uint32_t uCallbackMessage() const { return read(uCallbackMessageOffset); }
    std::uint32_t hIcon() const { return read(hIconOffset); }
    // szTip up to its first NUL byte.
    std::string szTip() const;

    void setCbSize(std::uint32_t v) { write(cbSizeOffset, v); }
    void setHWnd(std::uint32_t v) { write(hWndOffset, v); }
    void setUID(std::uint32_t v) { write(uIDOffset, v); }
    void setUFlags(std::uint32_t v) { write(uFlagsOffset, v); }
    void setUCallbackMessage(std::uint32_t v) { write(uCallbackMessageOffset, v); }
    void setHIcon(std::uint32_t v) { write(hIconOffset, v); }
    // Stores TrayTipPrefix(tip) and fills the rest of szTip with NUL bytes.
    void setSzTip(std::string_view tip);

private:
    std::uint32_t read(std::size_t offset) const;
    void write(std::size_t offset, std::uint32_t v);

    Bytes bytes_{};
};

// The longest prefix of tip, up to its first NUL, that fits szTip with its NUL
// (63 bytes) and ends on a whole UTF-8 character. Bytes that do not form a valid
// sequence count as characters of one byte, so a broken tip is still cut.
std::string_view TrayTipPrefix(std::string_view tip);

} // namespace zentik
