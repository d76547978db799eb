#!/usr/bin/env bash
# Builds zentik and runs every test (logic, widget and end-to-end) with ctest.
#   bash scripts/test.sh              the normal build in build/
#   bash scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/,
#                                     logic and widget tests
#   bash scripts/test.sh --desktops   the same cases on the real desktops (Xfce, KDE Plasma, GNOME), one
#                                     desktop at a time; not in the default run yet: some of their
#                                     cases still fail now and then on these desktops
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests

build=build
config=(-DZENTIK_WERROR=ON -DZENTIK_TESTS=ON -DZENTIK_BENCHMARKS=ON)
select=(-LE desktops)
jobs=$(nproc)
if [ "${1:-}" = "--desktops" ]; then
  select=(-L desktops)
  jobs=1
elif [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  config+=(-DZENTIK_SANITIZE=ON -DZENTIK_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug)
  # The number-path comparison walks millions of instants: minutes of work under the
  # sanitizers for code the plain build already checks exactly.
  select=(-L 'logic|widget' -E '^NumberPaths[.]')
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi

cmake -S . -B "$build" "${config[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$jobs" --timeout 300 "${select[@]}"
