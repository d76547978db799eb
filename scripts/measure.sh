#!/usr/bin/env bash
# Speed and footprint of zentik, side by side with xclock and with the least a
# Qt Widgets clock costs (bench/qt_floor), on a private virtual X display.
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
# Then what picking costs zentik, on X11 and on Wayland:
#   picking CPU - the same CPU time per second of wall time, over SECONDS after
#                 the same warm-up, while the live picker runs (started with the
#                 pen button) and the pointer goes round the left edge of another
#                 window, half over it and half over the background, one move
#                 every 100 ms on one path: on a private openbox desktop (the
#                 picker reads the X server) and on headless GNOME Shell on
#                 Wayland (it reads the desktop's screen cast, once GNOME's share
#                 dialog is accepted), one after the other, by
#                 bench/picking (zentik-picking-cost). The ratio Wayland / X11 is
#                 printed against the goal of at most 1.5; a desktop that cannot
#                 be started (gnome-shell missing) gives a line saying why.
# The load average before and after is printed too: the machine may be shared.
# zentik is built in build/ (as run.sh does) unless ZENTIK_BINARY names one; the
# picking program is built there in any case, with the tests on, whose
# end-to-end support it runs on.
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

build=$repo/build
config=(-DZENTIK_TESTS=ON)
[[ -f $build/CMakeCache.txt ]] || config+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
cmake -S "$repo" -B "$build" "${config[@]}" >/dev/null || die "configuring the build failed"
if [[ -n ${ZENTIK_BINARY:-} ]]; then
  binary=$ZENTIK_BINARY
else
  cmake --build "$build" -j"$(nproc)" --target zentik >/dev/null || die "building zentik failed"
  binary=$build/zentik
fi
picking=$build/bench/picking/zentik-picking-cost
cmake --build "$build" -j"$(nproc)" --target zentik_picking_cost >/dev/null || picking=
[[ -x $binary ]] || die "$binary is not an executable"
xtool=$(bash "$here/desktop.sh" xtool) || die "the X helper is not available"

work=$(mktemp -d "${TMPDIR:-/tmp}/zentik-measure.XXXXXX") || die "cannot create a temporary folder"
cp "$binary" "$work/zentik" || die "cannot copy $binary"
# Written back first: pages of a file not yet on disk count as the process's own
# written memory for as long as they stay dirty in the page cache.
sync "$work/zentik"
# The toolkit's floor: the least a Qt Widgets clock costs (bench/qt_floor), built here
# with one compiler call, so the table shows which part of zentik's cost is Qt's own.
# shellcheck disable=SC2046
"${CXX:-c++}" -std=c++20 -O2 -fPIC -o "$work/qt-floor" "$repo/bench/qt_floor/qt_floor.cpp" \
  $(pkg-config --cflags --libs Qt6Widgets) || die "cannot build bench/qt_floor (needs qt6-base-dev and pkg-config)"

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
start_floor() { launch floor Velmora-floor 102 102 "$work/qt-floor"; }
stop_last() { # NAME: ends the process just measured and forgets it
  local pid=${pid_of[$1]}
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  local kept=() p
  for p in "${pids[@]}"; do [[ $p == "$pid" ]] || kept+=("$p"); done
  pids=("${kept[@]}")
  rm -f "$work/zentik.ini"
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One start at a time, taking turns, so that neither slows the other and a
# passing load spike hits both; the median of the starts is reported. The
# last start of each stays for the steady-state figures.
declare -A paints
for ((i = 1; i <= starts; i++)); do
  for name in zentik xclock floor; do
    "start_$name"
    paints[$name]+=" ${paint_ms[$name]}"
    ((i < starts)) && stop_last "$name"
  done
done
for name in zentik xclock floor; do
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
for name in zentik xclock floor; do ns0[$name]=$(cpu_ns "${pid_of[$name]}") || die "$name ended"; done
w0=$EPOCHREALTIME
sleep "$seconds"
for name in zentik xclock floor; do ns1[$name]=$(cpu_ns "${pid_of[$name]}") || die "$name ended"; done
w1=$EPOCHREALTIME
declare -A peak rss private dirty
for name in zentik xclock floor; do
  peak[$name]=$(peak_kb "${pid_of[$name]}")
  rss[$name]=$(rss_kb "${pid_of[$name]}")
  private[$name]=$(private_kb "${pid_of[$name]}")
  dirty[$name]=$(dirty_kb "${pid_of[$name]}")
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
for name in zentik xclock floor; do stop_last "$name"; done

# picking_cost DESKTOP: "MS-PER-SECOND MOVES-PER-SECOND" of zentik picking there, or
# why not (failing). Its desktop sets WAYLAND_DISPLAY where it has one; one inherited
# from the session measure.sh runs in would send zentik on openbox to the portal.
picking_cost() {
  [[ -n $picking ]] || { echo "bench/picking did not build"; return 1; }
  if [[ $1 == gnome ]] && ! command -v gnome-shell >/dev/null; then
    echo "gnome-shell is missing"
    return 1
  fi
  say "picking on $1: $((warmup + seconds)) s and the desktop's start"
  local out
  out=$(env -u WAYLAND_DISPLAY ZENTIK_BINARY="$binary" "$picking" --desktop "$1" --seconds "$seconds" \
    --warmup "$warmup" 2>"$work/picking-$1.log") || {
    sed -n 's/^picking-cost: //p' "$work/picking-$1.log" | tail -n 1
    return 1
  }
  echo "$out"
}
declare -A picked picked_ok
for desktop in openbox gnome; do
  picked[$desktop]=$(picking_cost "$desktop") && picked_ok[$desktop]=1
done
load_picking=$(cut -d' ' -f1-3 /proc/loadavg)
cpu_per_s() { awk -v ns="$1" -v a="$w0" -v b="$w1" 'BEGIN { printf "%.3f", ns / 1e6 / (b - a) }'; }
row() { # LABEL FORMAT ZENTIK XCLOCK FLOOR
  awk -v l="$1" -v f="$2" -v z="$3" -v x="$4" -v q="$5" 'function ratio(a, b) { return b > 0 ? sprintf("%.2f", a / b) : "-" }
    BEGIN { printf "%-28s " f " " f " %10s " f " %10s\n", l, z, x, ratio(z, x), q, ratio(q, x) }'
}
mb() { awk -v k="$1" 'BEGIN { printf "%.3f", k / 1024 }'; }
echo
printf 'zentik, xclock -update 0.1 and the Qt floor on %s (Xvfb 1280x1024x24), %.1f s of steady state\n' \
  "$DISPLAY" "$(awk -v a="$w0" -v b="$w1" 'BEGIN { print b - a }')"
echo "CPU from the scheduler statistics of every thread; load average $load_before before, $load_after after"
echo "The Qt floor (bench/qt_floor) is the least a Qt Widgets clock costs: one picture, one timer, no fonts."
echo
printf '%-28s %12s %12s %10s %12s %10s\n' "" zentik xclock ratio "Qt floor" ratio
row "first painted clock (ms)" "%12.1f" "${paint_ms[zentik]}" "${paint_ms[xclock]}" "${paint_ms[floor]}"
declare -A cpu
for name in zentik xclock floor; do cpu[$name]=$(cpu_per_s $((ns1[$name] - ns0[$name]))); done
row "CPU time (ms per second)" "%12.2f" "${cpu[zentik]}" "${cpu[xclock]}" "${cpu[floor]}"
row "peak resident memory (MB)" "%12.1f" "$(mb "${peak[zentik]}")" "$(mb "${peak[xclock]}")" "$(mb "${peak[floor]}")"
row "resident memory (MB)" "%12.1f" "$(mb "${rss[zentik]}")" "$(mb "${rss[xclock]}")" "$(mb "${rss[floor]}")"
row "private memory (MB)" "%12.2f" "$(mb "${private[zentik]}")" "$(mb "${private[xclock]}")" "$(mb "${private[floor]}")"
row "  of it written (MB)" "%12.2f" "$(mb "${dirty[zentik]}")" "$(mb "${dirty[xclock]}")" "$(mb "${dirty[floor]}")"

echo
echo "Picking: the live picker on, the pointer going round another window's edge, ${seconds} s after ${warmup} s of warm-up;"
echo "zentik alone on a private openbox desktop (X11), then on headless GNOME Shell (Wayland); load average $load_picking after"
printf '%-28s %12s %12s %10s\n' "" X11 Wayland ratio
x11=(- -) wayland=(- -)
[[ -n ${picked_ok[openbox]:-} ]] && read -r -a x11 <<<"${picked[openbox]}"
[[ -n ${picked_ok[gnome]:-} ]] && read -r -a wayland <<<"${picked[gnome]}"
awk -v x="${x11[0]}" -v w="${wayland[0]}" -v xm="${x11[1]}" -v wm="${wayland[1]}" '
  function shown(v, f) { return v == "-" ? v : sprintf(f, v) }
  BEGIN {
    known = x != "-" && w != "-" && x > 0
    printf "%-28s %12s %12s %10s\n", "picking CPU (ms per second)", shown(x, "%.2f"), shown(w, "%.2f"), known ? sprintf("%.2f", w / x) : "-"
    printf "%-28s %12s %12s\n", "  pointer moves per second", shown(xm, "%.1f"), shown(wm, "%.1f")
    printf "goal: picking on Wayland costs at most 1.5 x its X11 picking: %s\n", !known ? "not known" : w / x <= 1.5 ? "met" : "not met"
  }'
for desktop in openbox gnome; do
  [[ -n ${picked_ok[$desktop]:-} ]] || echo "picking on $desktop not measured: ${picked[$desktop]:-no answer}"
done
