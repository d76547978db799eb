#!/usr/bin/env bash
# The arm64 build of zentik-hands (software extended type) run under qemu-user
# must print exactly what the native build prints: the minute marks and the
# hand ends of the worked examples, the instants around every hour and a fixed
# pseudo-random set.
#   hands_arm64_test.sh NATIVE_TOOL ARM64_TOOL QEMU
set -euo pipefail
native=$1 arm64=$2 qemu=$3
sysroot=/usr/aarch64-linux-gnu

fail() { echo "hands_arm64_test: $*" >&2; exit 1; }
[ -x "$arm64" ] || fail "no arm64 build at $arm64: install g++-aarch64-linux-gnu (scripts/install-deps.sh) and configure again"
[ -n "$qemu" ] && [ -x "$qemu" ] || fail "qemu-aarch64 not found: install qemu-user (scripts/install-deps.sh) and configure again"
[ -d "$sysroot" ] || fail "no arm64 C++ runtime in $sysroot: install g++-aarch64-linux-gnu"

instants=(00:00:00.000 03:00:00.000 10:08:30.000 12:00:00.500 06:45:15.250 07:20:45.100 01:00:00.000
          16:00:05.000 20:40:40.000 23:59:59.999 09:00:00.000)
for ((h = 0; h < 24; ++h)); do
  printf -v hh '%02d' "$h"
  printf -v prev '%02d' $(( (h + 23) % 24 ))
  instants+=("$prev:59:59.999" "$hh:00:00.000" "$hh:00:00.001" "$hh:00:00.500" "$hh:30:00.000")
done
RANDOM=2026 # a fixed sequence
for ((i = 0; i < 2000; ++i)); do
  printf -v t '%02d:%02d:%02d.%03d' $((RANDOM % 24)) $((RANDOM % 60)) $((RANDOM % 60)) $((RANDOM % 1000))
  instants+=("$t")
done

want=$("$native" --marks "${instants[@]}")
got=$("$qemu" -L "$sysroot" "$arm64" --marks "${instants[@]}")
[ "$("$qemu" -L "$sysroot" "$arm64" --number-format)" = "software extended" ] \
  || fail "the arm64 build does not compute in the software extended type"
[ "$(printf '%s\n' "$want" | wc -l)" -eq $((60 + ${#instants[@]})) ] || fail "the native tool printed the wrong number of lines"
if [ "$want" != "$got" ]; then
  diff <(printf '%s\n' "$want") <(printf '%s\n' "$got") | head -20 >&2
  fail "arm64 and native results differ"
fi
echo "hands_arm64_test: ${#instants[@]} instants and 60 marks agree ($("$native" --number-format) native, software extended on arm64)"
