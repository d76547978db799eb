#!/usr/bin/env bash
# A load rehearsal: the whole suite (logic, widget, end-to-end) N times while stress-ng
# keeps every core busy, as on a crowded CI machine. A test that only passes on an idle
# machine shows here. Reports each failure with its run and test name.
#   bash scripts/stress-tests.sh [N]    N default 3
# Exits non-zero when any run had a failure. Logs are in build/stress/.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-3}
if ! [[ "$runs" =~ ^[0-9]+$ ]] || (( runs < 1 )); then
  echo "usage: $0 [N]" >&2
  exit 2
fi

bash scripts/install-deps.sh
cmake -S . -B build -DZENTIK_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)"

logs=build/stress
rm -rf "$logs"
mkdir -p "$logs"

stress-ng --cpu "$(nproc)" --quiet >"$logs/stress-ng.log" 2>&1 &
hog=$!
trap 'kill "$hog" 2>/dev/null; wait "$hog" 2>/dev/null || true' EXIT
echo "stress-tests: $(nproc) CPU hogs beside $runs run(s) of the suite"

failures=()
for (( run = 1; run <= runs; run++ )); do
  log="$logs/run-$run.log"
  start=$SECONDS
  # ctest names each failing test on a line of its closing summary.
  if (cd build && ctest --output-on-failure -j"$(nproc)" --timeout 300) >"$log" 2>&1; then
    echo "run $run: all passed ($(( SECONDS - start )) s)"
  else
    mapfile -t failed < <(sed -n '/The following tests FAILED:/,$p' "$log" \
      | sed -n 's/^[[:space:]]*[0-9]\+ - \(.*\)$/\1/p')
    [ ${#failed[@]} -eq 0 ] && failed=("(ctest failed without naming a test; see $log)")
    echo "run $run: ${#failed[@]} failed ($(( SECONDS - start )) s), log $log"
    for name in "${failed[@]}"; do
      echo "  FAILED $name"
      failures+=("run $run: $name")
    done
  fi
done

if [ ${#failures[@]} -eq 0 ]; then
  echo "stress-tests: $runs of $runs runs passed under load"
  exit 0
fi
echo "stress-tests: ${#failures[@]} failure(s) under load:"
printf '  %s\n' "${failures[@]}"
exit 1
