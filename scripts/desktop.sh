#!/usr/bin/env bash
# A private headless desktop: Xvfb, openbox and a system-tray host, each
# started only after the one before it answers, and stopped again by the exact
# process ids this script started.
#
#   desktop.sh start [--desktop openbox|xfce|kde|gnome] [--compositor on|off] [--no-wm] [--no-tray]
#                    [--taskbar] [--screen WxH] [--dpi N] [--watch PID]
#       Starts the desktop and prints shell assignments for eval:
#       DISPLAY, XDG_RUNTIME_DIR and ZENTIK_DESKTOP_STATE (the state folder,
#       which holds the process ids, the logs and the runtime folder), and
#       DBUS_SESSION_BUS_ADDRESS: every desktop has a private session bus (a
#       program without one would have libdbus start a bus that outlives it).
#       --desktop openbox (the default) is the small test desktop below;
#       --desktop xfce is Xfce 4.18 on a private session bus: xfconfd,
#       xfsettingsd, xfwm4 (--compositor on, the default, or off) and
#       xfce4-panel along the top with window buttons, pager, notification
#       area (left out with --no-tray) and clock; its scale (--dpi) goes
#       through xfsettingsd. --desktop kde is KWin (kwin_wayland on a virtual
#       screen, --dpi as its whole-number scale, which X clients apply
#       themselves) with a rootless Xwayland as DISPLAY and plasmashell (left
#       out with --no-tray), on a private session bus; it prints
#       WAYLAND_DISPLAY too. --desktop gnome is GNOME Shell 43
#       (gnome-shell --headless on a virtual monitor, --dpi 192 as its scale
#       2) with mutter's Xwayland as DISPLAY, on private session and system
#       buses; GNOME has no notification area, and without --no-tray the
#       AppIndicator extension adds one. It prints WAYLAND_DISPLAY too.
#       With --watch, the desktop stops by itself once PID has ended, so a
#       caller that is killed outright leaves nothing running. With --taskbar,
#       a tint2 taskbar runs along the bottom left: every window it lists gets a
#       button filled with magenta (#FF00FF), so a screenshot shows what it lists.
#       --screen sets the screen size (default 1280x1024); --dpi N merges
#       "Xft.dpi: N" into the X resources, as a desktop set to N/96 scale does
#       (192 is 200 %). --no-wm leaves out the window manager, for tests
#       that paint the root window or place windows themselves (the taskbar
#       needs one; the tray host does not).
#   desktop.sh stop STATE
#       Stops what "start" started (TERM, then KILL after a short wait) and
#       removes the state folder.
#   desktop.sh run [START OPTIONS, but --watch] -- CMD [ARGS...]
#       Runs CMD on a fresh desktop, stops the desktop on every way out and
#       returns CMD's exit code.
#   desktop.sh xtool
#       Prints the path of the small X helper (zentik-xtool), building it
#       first when needed.
#
# Environment: ZENTIK_DESKTOP_TIMEOUT (seconds each part may take to become
# ready, default 10), ZENTIK_XTOOL (a built zentik-xtool; otherwise one is
# compiled once into ZENTIK_XTOOL_CACHE, default ${TMPDIR:-/tmp}/zentik-xtool-UID),
# ZENTIK_KWIN_INPUT (KDE: a program KWin grants its fake-input protocol, for input KWin
# itself sees; the tests' zentik-kwin-input).
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
ready_timeout=${ZENTIK_DESKTOP_TIMEOUT:-10}
marker=zentik-desktop-state
source "$here/desktops/session-bus.sh"
source "$here/desktops/xfce.sh"
source "$here/desktops/kde.sh"
source "$here/desktops/gnome.sh"

die() {
  echo "desktop.sh: $*" >&2
  exit 1
}

usage() {
  sed -n '6,47s/^# \{0,1\}//p' "${BASH_SOURCE[0]}" >&2
  exit 2
}

now_ms() { local t=${EPOCHREALTIME/./}; echo $((10#$t / 1000)); }

# A process counts as running while it exists and is not a zombie: a child
# that died before this script reaped it must not look alive.
alive() {
  local line
  read -r line 2>/dev/null </proc/"$1"/stat || return 1
  line=${line##*) }
  [[ ${line%% *} != Z ]]
}

# Every process below PID (children, theirs, ...), e.g. the Xwayland a compositor started.
descendants() {
  local child
  for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
    echo "$child"
    descendants "$child"
  done
}

# Start time of a process in clock ticks since boot (field 22 of stat); with
# the pid it names one process for good, even after the pid is reused.
start_ticks() {
  local line fields
  read -r line 2>/dev/null </proc/"$1"/stat || return 1
  line=${line##*) }
  read -r -a fields <<<"$line"
  echo "${fields[19]}"
}

# Finds or builds the small Xlib helper that answers the tray and window-manager questions.
ensure_xtool() {
  if [[ -n ${ZENTIK_XTOOL:-} ]]; then
    [[ -x $ZENTIK_XTOOL ]] || die "ZENTIK_XTOOL=$ZENTIK_XTOOL is not an executable"
    XTOOL=$ZENTIK_XTOOL
    return
  fi
  local src=$repo/tests/e2e/xtool/xtool.cpp sum dir
  sum=$(sha256sum "$src" | cut -c1-16) || die "cannot read $src"
  dir=${ZENTIK_XTOOL_CACHE:-${TMPDIR:-/tmp}/zentik-xtool-$(id -u)}
  mkdir -m 0700 "$dir" 2>/dev/null || [[ -d $dir ]] || die "cannot create $dir"
  [[ -O $dir && ! -L $dir ]] || die "$dir belongs to someone else"
  XTOOL=$dir/zentik-xtool-$sum
  if [[ ! -x $XTOOL ]]; then
    "${CXX:-c++}" -std=c++20 -O1 -o "$XTOOL.$$" "$src" -lX11 \
      || die "cannot build the X helper (needs g++ and libx11-dev: bash scripts/install-deps.sh)"
    mv -f "$XTOOL.$$" "$XTOOL"
  fi
}

# The folder of X's sockets. Xvfb makes it when missing; the Xwayland that KWin starts
# refuses to (on a fresh system nothing has made it yet).
x11_socket_folder() {
  [[ -d /tmp/.X11-unix ]] && return 0
  mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix && return 0
  echo "desktop.sh: cannot make /tmp/.X11-unix" >&2
  return 1
}

# The desktop portal with a desktop's own backend (xdg-desktop-portal-kde or -gnome), each
# started by RUN (kde_run, gnome_run): the private bus starts nothing on demand.
# Before it, what a screen cast needs on the desktop's runtime folder and bus: PipeWire,
# WirePlumber (its rules let a portal's client see the stream) and the portal's
# permission store (without it a restore token comes back but never works).
start_portal() { # RUN BACKEND BACKEND_BIN
  local run=$1 backend=$2 bin=$3
  "$run" pipewire pipewire
  wait_ready pipewire "$last_pid" test -S "$XDG_RUNTIME_DIR/pipewire-0" || return 1
  "$run" wireplumber wireplumber
  "$run" xdg-permission-store /usr/libexec/xdg-permission-store
  wait_ready xdg-permission-store "$last_pid" bus_has_name org.freedesktop.impl.portal.PermissionStore || return 1
  "$run" "$backend" "$bin"
  wait_ready "$backend" "$last_pid" bus_has_name "org.freedesktop.impl.portal.desktop.${backend##*-}" || return 1
  "$run" xdg-desktop-portal /usr/libexec/xdg-desktop-portal
  wait_ready xdg-desktop-portal "$last_pid" bus_has_name org.freedesktop.portal.Desktop
}

# wait_ready WHAT PID CMD...: polls CMD every 0.1 s until it succeeds. Fails
# when PID ends first or the time is up.
wait_ready() {
  local what=$1 pid=$2
  shift 2
  local deadline=$(($(now_ms) + ready_timeout * 1000))
  while :; do
    "$@" >/dev/null 2>&1 && return 0
    if ! alive "$pid"; then
      echo "desktop.sh: $what ended before it was ready (log: $state/$what.log)" >&2
      tail -n 5 "$state/$what.log" >&2 2>/dev/null
      return 1
    fi
    if (($(now_ms) > deadline)); then
      echo "desktop.sh: $what was not ready after ${ready_timeout} s (log: $state/$what.log)" >&2
      return 1
    fi
    sleep 0.1
  done
}

remember() { # NAME PID
  local ticks
  ticks=$(start_ticks "$2") || ticks=0
  echo "$1 $2 $ticks" >>"$state/pids"
}

# Ready once it takes in a window mapped now: openbox announces itself
# (_NET_SUPPORTING_WM_CHECK) before it has finished starting, and a map request
# sent in that moment can be lost, leaving the window unmapped for good.
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id #' && "$XTOOL" wm-manages; }

start_xvfb() {
  local base=${ZENTIK_DISPLAY_BASE:-20} n pid failures=0
  local deadline=$(($(now_ms) + ready_timeout * 1000))
  for ((n = base; n < base + 500; n++)); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    : >"$state/displayfd"
    # -displayfd: Xvfb writes the number once it accepts connections.
    # -noreset: otherwise the server resets when its last client leaves,
    # and whoever connects during that moment is refused.
    setsid Xvfb ":$n" -screen 0 "${screen_size}x24" -nolisten tcp -noreset -displayfd 3 \
      3>"$state/displayfd" </dev/null >"$state/Xvfb.log" 2>&1 &
    pid=$!
    while alive "$pid" && [[ ! -s $state/displayfd ]] && (($(now_ms) <= deadline)); do
      sleep 0.05
    done
    if [[ -s $state/displayfd ]] && alive "$pid"; then
      remember Xvfb "$pid"
      DISPLAY=:$n
      export DISPLAY
      echo "$DISPLAY" >"$state/display"
      wait_ready Xvfb "$pid" xdpyinfo
      return
    fi
    if alive "$pid"; then
      remember Xvfb "$pid"
      echo "desktop.sh: Xvfb did not start within ${ready_timeout} s (log: $state/Xvfb.log)" >&2
      return 1
    fi
    # Most likely another server took :$n between our look and its start:
    # try the next number, but not for ever.
    wait "$pid" 2>/dev/null
    if ((++failures >= 20)); then
      echo "desktop.sh: Xvfb does not start (log: $state/Xvfb.log):" >&2
      tail -n 5 "$state/Xvfb.log" >&2
      return 1
    fi
  done
  echo "desktop.sh: no free display number from :$base on" >&2
  return 1
}

start_openbox() {
  local rc=$state/rc.xml pid
  # The stock configuration, minus the Alt+Space binding that would swallow
  # that key before any application sees it.
  sed '/<keybind key="A-space">/,/<\/keybind>/d' /etc/xdg/openbox/rc.xml >"$rc" \
    || { echo "desktop.sh: cannot read /etc/xdg/openbox/rc.xml" >&2; return 1; }
  if grep -q 'A-space' "$rc"; then
    echo "desktop.sh: could not remove the A-space binding from the openbox configuration" >&2
    return 1
  fi
  XDG_CONFIG_HOME=$state/config XDG_CACHE_HOME=$state/cache \
    setsid openbox --sm-disable --config-file "$rc" </dev/null >"$state/openbox.log" 2>&1 &
  pid=$!
  remember openbox "$pid"
  wait_ready openbox "$pid" wm_ready
}

start_trayer() {
  local pid
  XDG_CONFIG_HOME=$state/config XDG_CACHE_HOME=$state/cache \
    setsid trayer --edge bottom --align right --widthtype request --height 32 --SetDockType true \
    --SetPartialStrut true --transparent false --tint 0x808080 </dev/null >"$state/trayer.log" 2>&1 &
  pid=$!
  remember trayer "$pid"
  wait_ready trayer "$pid" "$XTOOL" tray-owner
}

# The watcher is this script again, in a session of its own, so that stopping
# its process group ends its sleep too.
# tint2 with a taskbar alone (no tray of its own, which is trayer's), no strut, and
# plain magenta task buttons; its window is named "tint2".
start_taskbar() {
  local rc=$state/tint2rc pid
  cat >"$rc" <<'RC'
# Background 1: the task buttons
rounded = 0
border_width = 0
background_color = #FF00FF 100
border_color = #000000 0
panel_items = T
panel_size = 50% 30
panel_margin = 0 0
panel_padding = 2 2 2
panel_position = bottom left horizontal
panel_background_id = 0
strut_policy = none
panel_dock = 0
wm_menu = 0
taskbar_mode = single_desktop
taskbar_hide_inactive_tasks = 0
taskbar_background_id = 0
task_text = 1
task_icon = 0
task_centered = 1
task_maximum_size = 120 26
task_padding = 2 2
task_background_id = 1
task_active_background_id = 1
task_urgent_background_id = 1
task_iconified_background_id = 1
task_font_color = #000000 100
RC
  XDG_CONFIG_HOME=$state/config XDG_CACHE_HOME=$state/cache \
    setsid tint2 -c "$rc" </dev/null >"$state/tint2.log" 2>&1 &
  pid=$!
  remember tint2 "$pid"
  wait_ready tint2 "$pid" taskbar_ready
}

taskbar_ready() { xdotool search --name '^tint2$' >/dev/null; }

start_watcher() { # PID
  setsid bash "${BASH_SOURCE[0]}" _watch "$1" "$state" </dev/null >/dev/null 2>&1 &
  remember watcher $!
}

cmd_watch() { # PID STATE
  trap '' INT HUP
  while alive "$1"; do sleep 1; done
  [[ -d $2 ]] && cmd_stop "$2"
}

# The desktop's scale, as desktops announce it to X clients: Xft.dpi.
set_dpi() {
  command -v xrdb >/dev/null || { echo "desktop.sh: xrdb is missing (bash scripts/install-deps.sh)" >&2; return 1; }
  printf 'Xft.dpi:\t%s\n' "$dpi" | xrdb -nocpp -merge \
    || { echo "desktop.sh: xrdb could not set Xft.dpi" >&2; return 1; }
}

cmd_start() {
  local wm=1 tray=1 taskbar=0 watch= desktop=openbox compositor=on xfce_tray=0 kde_plasma=0 gnome_tray=0
  screen_size=1280x1024 dpi=
  while (($#)); do
    case $1 in
      --desktop) [[ $# -ge 2 && $2 =~ ^(openbox|xfce|kde|gnome)$ ]] || usage; desktop=$2; shift ;;
      --compositor) [[ $# -ge 2 && $2 =~ ^(on|off)$ ]] || usage; compositor=$2; shift ;;
      --no-wm) wm=0 ;;
      --no-tray) tray=0 ;;
      --taskbar) taskbar=1 ;;
      --screen) [[ $# -ge 2 && $2 =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] || usage; screen_size=$2; shift ;;
      --dpi) [[ $# -ge 2 && $2 =~ ^[1-9][0-9]*$ ]] || usage; dpi=$2; shift ;;
      --watch) [[ $# -ge 2 ]] || usage; watch=$2; shift ;;
      *) usage ;;
    esac
    shift
  done
  [[ -z $watch ]] || kill -0 "$watch" 2>/dev/null || die "--watch $watch: no such process"
  ((wm)) || ((!taskbar)) || die "--taskbar needs the window manager (leave out --no-wm)"
  if [[ $desktop != openbox ]]; then
    ((wm)) || die "--no-wm: $desktop has its own window manager"
    ((!taskbar)) || die "--taskbar: $desktop has a taskbar of its own"
  fi
  local tool
  for tool in Xvfb xdpyinfo xprop setsid dbus-daemon dbus-send; do
    command -v "$tool" >/dev/null || die "$tool is missing (bash scripts/install-deps.sh)"
  done
  if [[ $desktop == xfce ]]; then
    for tool in "${xfce_tools[@]}" xrdb xdotool; do
      command -v "$tool" >/dev/null || die "$tool is missing (bash scripts/install-deps.sh --tests)"
    done
    xfce_tray=$tray
    wm=0 tray=0 # Xfce brings its own
  fi
  if [[ $desktop == kde ]]; then
    for tool in "${kde_tools[@]}" xdpyinfo; do
      command -v "$tool" >/dev/null || die "$tool is missing (bash scripts/install-deps.sh --tests)"
    done
    if ((tray)); then
      for tool in "${plasma_tools[@]}"; do
        command -v "$tool" >/dev/null || die "$tool is missing (bash scripts/install-deps.sh --tests)"
      done
    fi
    [[ -z $dpi || $((dpi % 96)) -eq 0 ]] || die "--dpi $dpi: KWin scales by whole numbers (96, 192, ...)"
    kde_plasma=$tray
    wm=0 tray=0 # KWin and plasmashell bring their own
  fi
  if [[ $desktop == gnome ]]; then
    for tool in "${gnome_tools[@]}" xdpyinfo xrdb; do
      command -v "$tool" >/dev/null || die "$tool is missing (bash scripts/install-deps.sh --tests)"
    done
    if ((tray)) && [[ ! -d /usr/share/gnome-shell/extensions/$gnome_tray_extension ]]; then
      die "GNOME's notification area needs the AppIndicator extension (bash scripts/install-deps.sh --tests); or --no-tray"
    fi
    [[ -z $dpi || $dpi -eq 96 || $dpi -eq 192 ]] || die "--dpi $dpi: the GNOME desktop here scales by 1 or 2 (96 or 192)"
    gnome_tray=$tray
    wm=0 tray=0 # mutter brings its own window manager
  fi
  ((wm)) && { command -v openbox >/dev/null || die "openbox is missing (bash scripts/install-deps.sh)"; }
  ((tray)) && { command -v trayer >/dev/null || die "trayer is missing (bash scripts/install-deps.sh)"; }
  ensure_xtool
  if ((taskbar)); then
    command -v tint2 >/dev/null || die "tint2 is missing (bash scripts/install-deps.sh)"
  fi

  state=$(mktemp -d "${TMPDIR:-/tmp}/zentik-desktop.XXXXXX") || die "cannot create a state folder"
  echo "desktop.sh" >"$state/$marker"
  : >"$state/pids"
  mkdir -m 0700 "$state/runtime" "$state/config" "$state/cache"
  export XDG_RUNTIME_DIR=$state/runtime
  # Anything that goes wrong from here on takes down what already runs.
  if [[ $desktop == kde ]]; then
    start_kde "$kde_plasma" || { cmd_stop "$state"; exit 1; }
  elif [[ $desktop == gnome ]]; then
    start_gnome "$gnome_tray" || { cmd_stop "$state"; exit 1; }
  elif ! start_xvfb || { [[ $desktop == openbox ]] && ! start_session_bus; } \
    || { [[ $desktop == openbox && -n $dpi ]] && ! set_dpi; } \
    || { [[ $desktop == xfce ]] && ! start_xfce "$compositor" "$xfce_tray"; } \
    || { ((wm)) && ! start_openbox; } || { ((tray)) && ! start_trayer; } || { ((taskbar)) && ! start_taskbar; }; then
    cmd_stop "$state"
    exit 1
  fi
  [[ -z $watch ]] || start_watcher "$watch"
  printf 'DISPLAY=%q\nXDG_RUNTIME_DIR=%q\nZENTIK_DESKTOP_STATE=%q\n' "$DISPLAY" "$XDG_RUNTIME_DIR" "$state"
  if [[ -n ${WAYLAND_DISPLAY:-} && $desktop =~ ^(kde|gnome)$ ]]; then
    printf 'WAYLAND_DISPLAY=%q\n' "$WAYLAND_DISPLAY"
    echo "export WAYLAND_DISPLAY"
  fi
  if [[ -n ${DBUS_SESSION_BUS_ADDRESS:-} && -s $state/bus-address ]]; then
    printf 'DBUS_SESSION_BUS_ADDRESS=%q\n' "$DBUS_SESSION_BUS_ADDRESS"
    echo "export DBUS_SESSION_BUS_ADDRESS"
  fi
  echo "export DISPLAY XDG_RUNTIME_DIR ZENTIK_DESKTOP_STATE"
}

cmd_stop() { # STATE
  local dir=${1:-}
  [[ -n $dir ]] || usage
  [[ -d $dir && -f $dir/$marker ]] || die "$dir is not a desktop state folder"
  local -a names=() pids=() ticks=()
  local name pid t i
  while read -r name pid t; do
    names+=("$name") pids+=("$pid") ticks+=("$t")
  done <"$dir/pids"
  # Only our own processes: same pid and same start time as recorded.
  local -a ours=()
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    [[ ${names[i]} == watcher && $pid == "$$" ]] && continue
    if ! alive "$pid" || [[ $(start_ticks "$pid") != "${ticks[i]}" ]]; then
      continue
    fi
    if [[ ${names[i]} == watcher ]]; then
      kill -TERM -- "-$pid" 2>/dev/null # the watcher and its sleep
    else
      ours+=("$pid")
    fi
  done
  if ((${#ours[@]})); then
    # What they started goes with them: a compositor killed after its grace leaves its
    # Xwayland to notice the lost connection in its own time.
    local -a below=()
    for pid in "${ours[@]}"; do below+=($(descendants "$pid")); done
    kill -TERM "${ours[@]}" 2>/dev/null
    local deadline=$(($(now_ms) + 3000)) killed=0 left
    while :; do
      left=()
      for pid in "${ours[@]}" "${below[@]}"; do alive "$pid" && left+=("$pid"); done
      ((${#left[@]})) || break
      if (($(now_ms) > deadline)); then
        ((killed)) && break
        # And a moment for the kernel to take them away: a caller looks right after.
        kill -KILL "${left[@]}" 2>/dev/null
        killed=1 deadline=$(($(now_ms) + 1000))
      fi
      sleep 0.05
    done
  fi
  # The X displays a compositor took (KWin's made by zentik-xtool with-x-display, mutter's
  # own): their lock files and sockets, which an ended compositor leaves behind, once no
  # living process holds them.
  local n holder
  for n in $(cat "$dir/x-displays" 2>/dev/null); do
    [[ $n =~ ^[0-9]+$ && -f /tmp/.X$n-lock ]] || continue
    read -r holder 2>/dev/null </tmp/.X"$n"-lock
    [[ $holder =~ ^[0-9]+$ ]] && alive "$holder" && continue
    rm -f "/tmp/.X$n-lock" "/tmp/.X11-unix/X$n"
  done
  rm -rf -- "$dir"
}

cmd_run() {
  local -a opts=()
  while (($#)) && [[ $1 != -- ]]; do
    case $1 in
      --no-wm | --no-tray | --taskbar) opts+=("$1") ;;
      --screen | --dpi | --desktop | --compositor) [[ $# -ge 2 ]] || usage; opts+=("$1" "$2"); shift ;;
      *) usage ;;
    esac
    shift
  done
  [[ ${1:-} == -- ]] || usage
  shift
  (($#)) || usage
  local assignments
  assignments=$(cmd_start "${opts[@]}" --watch $$) || exit 1
  eval "$assignments"
  run_child=
  trap 'cmd_stop "$ZENTIK_DESKTOP_STATE"' EXIT
  trap 'end_run 130' INT
  trap 'end_run 143' TERM
  trap 'end_run 129' HUP
  # In the background so that a signal reaches this script at once; stdin
  # stays the caller's.
  "$@" 0<&0 &
  run_child=$!
  wait "$run_child"
  exit $?
}

# On a signal: end the command (TERM, then KILL), then leave; the EXIT trap
# stops the desktop.
end_run() {
  trap '' INT TERM HUP
  if [[ -n ${run_child:-} ]] && alive "$run_child"; then
    kill -TERM "$run_child" 2>/dev/null
    local deadline=$(($(now_ms) + 5000))
    while alive "$run_child" && (($(now_ms) <= deadline)); do sleep 0.05; done
    alive "$run_child" && kill -KILL "$run_child" 2>/dev/null
  fi
  exit "$1"
}

case ${1:-} in
  start) shift; cmd_start "$@" ;;
  _watch) shift; cmd_watch "$@" ;;
  stop) shift; [[ $# -eq 1 ]] || usage; cmd_stop "$1" ;;
  run) shift; cmd_run "$@" ;;
  xtool) ensure_xtool; echo "$XTOOL" ;;
  *) usage ;;
esac
