#!/usr/bin/env bash
# Builds the profile-file fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into build-fuzz and runs them for SECONDS in all:
# inifile_fuzz (the engine against the plain reading of its rules) for half of it and
# inifile_write_fuzz (writes through a real folder with failures injected) for the rest.
#   scripts/fuzz.sh [SECONDS]     default 30, at most 60
# Exits non-zero when a target crashes or breaks an invariant; the input that did it
# is kept in build-fuzz/artifacts/. For a long run with coverage see scripts/fuzz-coverage.sh.
set -euo pipefail

seconds=${1:-30}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || (( seconds < 2 )); then
  echo "usage: $0 [SECONDS]  (2 to 60, default 30)" >&2
  exit 2
fi
(( seconds > 60 )) && seconds=60

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
source "$root/scripts/fuzz-common.sh"

fuzz_build "$build"
first=$(( (seconds + 1) / 2 ))
fuzz_run "$build" inifile_fuzz "$first"
fuzz_run "$build" inifile_write_fuzz "$(( seconds - first ))"
