// The extended-precision number the clock geometry computes in: the x87
// 80-bit long double where the processor has it, else the software type with
// the same 64-bit significand and rounding. ZENTIK_SOFT_EXTENDED forces the
// software type, so both can be checked on one machine.
//
// ExtendedMath<Ext> gives each type the few operations beyond + - * / that
// the geometry needs.
#pragma once

#include "clock/soft_extended.h"

#include <cfloat>
#include <cmath>

namespace zentik {

template <class Ext>
struct ExtendedMath;

template <>
struct ExtendedMath<SoftExtended> {
    // The extended value nearest pi (just above it) and the one nearest 1/1000 (just below).
    static SoftExtended pi() { return SoftExtended::fromParts(false, 1, 0xC90FDAA22168C235); }
    static SoftExtended milli() { return SoftExtended::fromParts(false, -10, 0x83126E978D4FDF3B); }
    static SoftExtended cos(const SoftExtended& x) { return zentik::cos(x); }
    static SoftExtended sin(const SoftExtended& x) { return zentik::sin(x); }
    static double toDouble(const SoftExtended& x) { return x.toDouble(); }
    static int trunc(const SoftExtended& x) { return x.truncToInt(); }
};

#if LDBL_MANT_DIG == 64
inline constexpr bool HasX87Extended = true;

template <>
struct ExtendedMath<long double> {
    static long double pi() { return 3.141592653589793238462643383279502884L; }
    static long double milli() { return 0.001L; }
    static long double cos(long double x) { return std::cos(x); }
    static long double sin(long double x) { return std::sin(x); }
    // volatile keeps the compiler from carrying the extended value on past the store.
    static double toDouble(long double x)
    {
        volatile double stored = static_cast<double>(x);
        return stored;
    }
    static int trunc(long double x) { return static_cast<int>(x); }
};
#else
inline constexpr bool HasX87Extended = false;
#endif

#if defined(ZENTIK_SOFT_EXTENDED) || LDBL_MANT_DIG != 64
using Extended = SoftExtended;
#else
using Extended = long double;
#endif

} // namespace zentik
