#!/usr/bin/env bash
# Speed and footprint of zentik, side by side with xclock, on a private
# virtual X display.
#
#   bash scripts/measure.sh [SECONDS]
#
# For each program, from its start:
#   first paint - the median over ZENTIK_MEASURE_STARTS starts (default 5,
#                 taking turns with xclock) of the time from spawning the
#                 process until the screen shows its clock: the dial colour #88CCFF and the dark blue of the hour
#                 and minute hands (#112299) inside the clock area. xclock is
#                 given the same colours, so both are judged alike;
#   CPU         - time on a CPU of all the process's threads (from the
#                 scheduler's statistics, to the nanosecond) per second of wall
#                 time, over SECONDS (default 60) of steady state, after a
#                 warm-up of ZENTIK_MEASURE_WARMUP seconds (default 5);
#   memory      - at the end: the highest resident set (VmHWM), the resident
#                 set now (Rss) and its private part (Private_Clean +
#                 Private_Dirty of /proc/PID/smaps_rollup): the pages no other
#                 process shares, which is what the program itself costs; the
#                 rest of the resident set is shared library pages. Library
#                 pages that no other running process maps count as private
#                 too; "written" (Private_Dirty) is the program's own data.
# The load average before and after is printed too: the machine may be shared.
# zentik is built in build/ (as run.sh does) unless ZENTIK_BINARY names one.
# It runs from a copy in a temporary folder, without a settings file, so it
# starts with its defaults.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
seconds=${1:-60}
warmup=${ZENTIK_MEASURE_WARMUP:-5}
starts=${ZENTIK_MEASURE_STARTS:-5}
paint_timeout=60

say() { echo "measure.sh: $*" >&2; }
die() {
  say "$*"
  exit 1
}

[[ $seconds =~ ^[1-9][0-9]*$ ]] || die "usage: measure.sh [SECONDS] (a whole number above 0)"
[[ $starts =~ ^[1-9][0-9]*$ ]] || die "ZENTIK_MEASURE_STARTS must be a whole number above 0"
command -v xclock >/dev/null || die "xclock is missing (x11-apps; bash scripts/install-deps.sh --tests)"

if [[ -n ${ZENTIK_BINARY:-} ]]; then
  binary=$ZENTIK_BINARY
else
  build=$repo/build
  config=()
  [[ -f $build/CMakeCache.txt ]] || config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  cmake -S "$repo" -B "$build" "${config[@]}" >/dev/null || die "configuring the build failed"
  cmake --build "$build" -j"$(nproc)" --target zentik >/dev/null || die "building zentik failed"
  binary=$build/zentik
fi
[[ -x $binary ]] || die "$binary is not an executable"
xtool=$(bash "$here/desktop.sh" xtool) || die "the X helper is not available"

work=$(mktemp -d "${TMPDIR:-/tmp}/zentik-measure.XXXXXX") || die "cannot create a temporary folder"
cp "$binary" "$work/zentik" || die "cannot copy $binary"
# Written back first: pages of a file not yet on disk count as the process's own
# written memory for as long as they stay dirty in the page cache.
sync "$work/zentik"

state=
pids=()
cleanup() {
  trap '' INT TERM HUP
  local p
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do
    for _ in $(seq 30); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$p" 2>/dev/null
  done
  [[ -n $state ]] && bash "$here/desktop.sh" stop "$state"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

assignments=$(bash "$here/desktop.sh" start --watch $$) || die "the virtual display did not start"
eval "$assignments"
state=$ZENTIK_DESKTOP_STATE

# launch NAME WINDOW-NAME AREA-W AREA-H CMD...: starts CMD, waits for its first
# painted clock and records pid and first-paint time (ms) under NAME.
declare -A pid_of paint_ms
launch() {
  local name=$1 window=$2 w=$3 h=$4
  shift 4
  local t0=$EPOCHREALTIME
  "$@" </dev/null >"$work/$name.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  local seen
  seen=$("$xtool" wait-paint "$window" 0 0 "$w" "$h" 88CCFF:3000 112299:20 "$paint_timeout") \
    || die "$name showed no clock within $paint_timeout s (log: $(tail -n 3 "$work/$name.log"))"
  kill -0 "$pid" 2>/dev/null || die "$name ended during the measurement"
  pid_of[$name]=$pid
  paint_ms[$name]=$(awk -v a="$t0" -v b="${seen%% *}" 'BEGIN { printf "%.1f", (b - a) * 1000 }')
  say "$name: first clock on screen after ${paint_ms[$name]} ms"
}

start_zentik() { launch zentik Velmora 102 102 "$work/zentik"; }
start_xclock() {
  launch xclock xclock 164 164 xclock -update 0.1 -geometry 164x164+600+100 -bg '#88ccff' \
    -xrm 'XClock*hourColor: #112299' -xrm 'XClock*minuteColor: #112299' -xrm 'XClock*secondColor: #992211'
}
stop_last() { # NAME: ends the process just measured and forgets it
  local pid=${pid_of[$1]}
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pids=("${pids[@]/$pid/}")
  rm -f "$work/zentik.ini"
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One start at a time, taking turns, so that neither slows the other and a
# passing load spike hits both; the median of the starts is reported. The
# last start of each stays for the steady-state figures.
declare -A paints
for ((i = 1; i <= starts; i++)); do
  for name in zentik xclock; do
    "start_$name"
    paints[$name]+=" ${paint_ms[$name]}"
    ((i < starts)) && stop_last "$name"
  done
done
for name in zentik xclock; do
  # shellcheck disable=SC2086
  paint_ms[$name]=$(median ${paints[$name]})
  say "$name: median first paint ${paint_ms[$name]} ms of$(echo "${paints[$name]}" | sed 's/ / /g')"
done

cpu_ns() { # time on a CPU of all the process's threads, in nanoseconds (scheduler statistics)
  local f ns total=0
  for f in /proc/"$1"/task/*/schedstat; do
    read -r ns _ <"$f" 2>/dev/null && total=$((total + ns))
  done
  [[ -d /proc/$1 ]] && echo "$total"
}
peak_kb() { awk '/^VmHWM:/ { print $2 }' /proc/"$1"/status; }
rss_kb() { awk '/^Rss:/ { print $2 }' /proc/"$1"/smaps_rollup; }
private_kb() { awk '/^Private_(Clean|Dirty):/ { kb += $2 } END { print kb + 0 }' /proc/"$1"/smaps_rollup; }
dirty_kb() { awk '/^Private_Dirty:/ { print $2 }' /proc/"$1"/smaps_rollup; }
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

say "warming up for $warmup s, then measuring for $seconds s"
sleep "$warmup"
declare -A ns0 ns1
for name in zentik xclock; do ns0[$name]=$(cpu_ns "${pid_of[$name]}") || die "$name ended"; done
w0=$EPOCHREALTIME
sleep "$seconds"
for name in zentik xclock; do ns1[$name]=$(cpu_ns "${pid_of[$name]}") || die "$name ended"; done
w1=$EPOCHREALTIME
declare -A peak rss private dirty
for name in zentik xclock; do
  peak[$name]=$(peak_kb "${pid_of[$name]}")
  rss[$name]=$(rss_kb "${pid_of[$name]}")
  private[$name]=$(private_kb "${pid_of[$name]}")
  dirty[$name]=$(dirty_kb "${pid_of[$name]}")
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
awk -v w0="$w0" -v w1="$w1" -v display="$DISPLAY" \
  -v zp="${paint_ms[zentik]}" -v xp="${paint_ms[xclock]}" \
  -v zt=$((ns1[zentik] - ns0[zentik])) -v xt=$((ns1[xclock] - ns0[xclock])) \
  -v zm="${peak[zentik]}" -v xm="${peak[xclock]}" \
  -v zr="${rss[zentik]}" -v xr="${rss[xclock]}" -v zv="${private[zentik]}" -v xv="${private[xclock]}" \
  -v zd="${dirty[zentik]}" -v xd="${dirty[xclock]}" -v lb="$load_before" -v la="$load_after" '
  function ratio(a, b) { return b > 0 ? sprintf("%.2f", a / b) : "-" }
  BEGIN {
    wall = w1 - w0
    zc = zt / 1e6 / wall; xc = xt / 1e6 / wall
    printf "\nzentik and xclock -update 0.1 on %s (Xvfb 1280x1024x24), %.1f s of steady state\n", display, wall
    printf "CPU from the scheduler statistics of every thread; load average %s before, %s after\n\n", lb, la
    printf "%-28s %12s %12s %10s\n", "", "zentik", "xclock", "ratio"
    printf "%-28s %12.1f %12.1f %10s\n", "first painted clock (ms)", zp, xp, ratio(zp, xp)
    printf "%-28s %12.2f %12.2f %10s\n", "CPU time (ms per second)", zc, xc, ratio(zc, xc)
    printf "%-28s %12.3f %12.3f %10s\n", "CPU (% of one core)", zc / 10, xc / 10, ratio(zc, xc)
    printf "%-28s %12.1f %12.1f %10s\n", "peak resident memory (MB)", zm / 1024, xm / 1024, ratio(zm, xm)
    printf "%-28s %12.1f %12.1f %10s\n", "resident memory (MB)", zr / 1024, xr / 1024, ratio(zr, xr)
    printf "%-28s %12.2f %12.2f %10s\n", "private memory (MB)", zv / 1024, xv / 1024, ratio(zv, xv)
    printf "%-28s %12.2f %12.2f %10s\n", "  of it written (MB)", zd / 1024, xd / 1024, ratio(zd, xd)
  }'
