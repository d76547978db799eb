// 64 x 64 -> 128-bit unsigned products, in plain C++ where the compiler has no
// 128-bit integer (32-bit processors), for the software extended arithmetic.
#pragma once

#include <cstdint>

namespace zentik::wide {

// Returns the low 64 bits of a * b and stores the high 64 bits in hi.
inline std::uint64_t mul(std::uint64_t a, std::uint64_t b, std::uint64_t& hi)
{
#if defined(__SIZEOF_INT128__)
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    hi = static_cast<std::uint64_t>(p >> 64);
    return static_cast<std::uint64_t>(p);
#else
    const std::uint64_t aLo = a & 0xFFFFFFFFu, aHi = a >> 32;
    const std::uint64_t bLo = b & 0xFFFFFFFFu, bHi = b >> 32;
    const std::uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
    const std::uint64_t mid = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
    hi = hh + (lh >> 32) + (hl >> 32) + (mid >> 32);
    return (mid << 32) | (ll & 0xFFFFFFFFu);
#endif
}

} // namespace zentik::wide
