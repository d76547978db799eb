#!/usr/bin/env bash
# The crash test at length: each of its two cases (rewriting a settings file that exists,
# and creating it) kills N writers with SIGKILL at random moments and checks after every
# kill that the file reads as the old or the new state of each entry, never a mix.
#   bash scripts/kill-soak.sh [N] [SEED]    N default 1000, SEED default random
# Builds the test in build/ when needed; prints the writers killed and the time taken.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-1000}
seed=${2:-$(( (RANDOM << 15) | RANDOM ))}
if ! [[ "$rounds" =~ ^[0-9]+$ && "$seed" =~ ^[0-9]+$ ]] || (( rounds < 1 )); then
  echo "usage: $0 [N] [SEED]" >&2
  exit 2
fi

bash scripts/install-deps.sh
cmake -S . -B build -DZENTIK_WERROR=ON >/dev/null
cmake --build build -j2 --target inifile_crash_test >/dev/null

start=$(date +%s.%N)
status=0
ZENTIK_KILL_ROUNDS=$rounds ZENTIK_KILL_SEED=$seed \
  build/tests/inifile_/inifile_crash_test --gtest_filter='IniCrashSafety.*' || status=$?
end=$(date +%s.%N)
awk -v n="$rounds" -v a="$start" -v b="$end" -v s="$seed" -v st="$status" 'BEGIN {
  printf "kill-soak: %d writers killed (%d per case, seed %s) in %.1f s: %s\n",
         2 * n, n, s, b - a, st == 0 ? "every file read as old or new state" : "FAILED" }'
exit "$status"
