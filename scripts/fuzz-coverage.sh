#!/usr/bin/env bash
# A long fuzz run with clang's source-based coverage: both profile-file targets, built
# into build-fuzz-cov, for SECONDS in all (default 900, half each), then a coverage
# report per file of src/inifile_ (llvm-profdata and llvm-cov from clang 14).
#   scripts/fuzz-coverage.sh [SECONDS]
# The report is also written to build-fuzz-cov/coverage.txt.
set -euo pipefail

seconds=${1:-900}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || (( seconds < 2 )); then
  echo "usage: $0 [SECONDS]" >&2
  exit 2
fi

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz-cov"
source "$root/scripts/fuzz-common.sh"

fuzz_build "$build" -DZENTIK_FUZZ_COVERAGE=ON
rm -f "$build"/*.profraw
first=$(( (seconds + 1) / 2 ))
status=0
LLVM_PROFILE_FILE="$build/inifile_fuzz-%p.profraw" fuzz_run "$build" inifile_fuzz "$first" || status=$?
LLVM_PROFILE_FILE="$build/inifile_write_fuzz-%p.profraw" \
  fuzz_run "$build" inifile_write_fuzz "$(( seconds - first ))" || status=$?

# One report over both targets: the engine's sources are the same in each.
llvm-profdata-14 merge -sparse "$build"/*.profraw -o "$build/fuzz.profdata"
llvm-cov-14 report "$build/fuzz/inifile_fuzz" -object "$build/fuzz/inifile_write_fuzz" \
  -instr-profile="$build/fuzz.profdata" "$root/src/inifile_" | tee "$build/coverage.txt"
exit "$status"
