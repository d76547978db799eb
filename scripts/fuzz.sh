#!/usr/bin/env bash
# Builds the profile-file fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into build-fuzz and runs it for SECONDS.
#   scripts/fuzz.sh [SECONDS]     default 30, at most 60
# Exits non-zero when the target crashes or breaks an invariant; the input that did it
# is kept in build-fuzz/artifacts/.
set -euo pipefail

seconds=${1:-30}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || (( seconds < 1 )); then
  echo "usage: $0 [SECONDS]  (1 to 60, default 30)" >&2
  exit 2
fi
(( seconds > 60 )) && seconds=60

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"

mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DZENTIK_FUZZ=ON \
  -DZENTIK_TESTS=OFF -DZENTIK_BENCHMARKS=OFF -DZENTIK_WERROR=ON >"$build/configure.log" 2>&1 \
  || { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j2 --target inifile_fuzz

# New inputs go to a scratch corpus; the seeds in the tree are only read.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$build/artifacts"
"$build/fuzz/inifile_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/artifacts/" -print_final_stats=1 \
  "$scratch" "$root/fuzz/corpus"
