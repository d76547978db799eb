# GNOME Shell 43 or 48 (sourced by desktop.sh): gnome-shell as a headless Wayland compositor on a
# virtual monitor, with the Xwayland mutter starts for X clients as DISPLAY, on a private
# session bus, and the desktop portal with GNOME's backend. GNOME has no notification area
# of its own; unless left out (--no-tray) the AppIndicator extension adds one to the top
# bar, with its StatusNotifierWatcher.
#
# What a bare gnome-shell needs here:
# - a system bus: its login-manager code aborts without one. A private bus daemon of
#   our own stands in for it; nobody on it answers, which the shell takes in its stride.
# - org.gnome.Shell.Eval and the screenshot calls from any client: both want the
#   compositor's unsafe mode, which has no public command-line flag. A small extension in
#   the state folder turns it on, and keeps the overview from opening at start (it would
#   cover every window). Settings come from a key file, so no dconf service is needed.
# - an X client allowed on mutter's Xwayland, which wants the cookie of a file in the
#   runtime folder: the local user is let in by name (xhost), as for any other desktop.

gnome_tools=(dbus-daemon dbus-send gdbus gnome-shell Xwayland xhost)
gnome_extension=unsafe-mode@zentik.invalid
gnome_tray_extension=ubuntu-appindicators@ubuntu.com

gnome_run() { # NAME CMD...
  local name=$1
  shift
  XDG_CONFIG_HOME=$state/config XDG_CACHE_HOME=$state/cache XDG_DATA_HOME=$state/data \
    XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland GSETTINGS_BACKEND=keyfile \
    DBUS_SYSTEM_BUS_ADDRESS=unix:path=$state/system-bus \
    setsid "$@" </dev/null >"$state/$name.log" 2>&1 &
  remember "$name" $!
  last_pid=$!
}

start_system_bus() {
  local conf=$state/system-bus.conf pid
  sed -e 's|<type>session</type>|<type>system</type>|' \
    -e "s|unix:path=$state/runtime/bus|unix:path=$state/system-bus|" "$state/session-bus.conf" >"$conf"
  setsid dbus-daemon --nofork --config-file="$conf" </dev/null >"$state/system-bus.log" 2>&1 &
  pid=$!
  remember system-bus "$pid"
  wait_ready system-bus "$pid" dbus-send --bus="unix:path=$state/system-bus" --print-reply \
    --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.GetId
}

# shell_eval JS: runs JS in the shell; prints its result (a JSON text) and succeeds when it
# ran without an error.
shell_eval() {
  local out script=${1//\\/\\\\}
  # Quoted as GVariant text: gdbus would read an argument that parses as one as such.
  script=${script//\'/\\\'}
  out=$(gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.gnome.Shell.Eval "'$script'" 2>/dev/null) || return 1
  [[ $out == "(true, "* ]] || return 1
  out=${out#"(true, '"}
  echo "${out%"')"}"
}

shell_started() { [[ $(shell_eval 'global.context.unsafe_mode && !Main.layoutManager._startingUp') == true ]]; }

# The shell's major version (43 on Debian 12, 48 on Debian 13): extensions must name it, and
# from 45 on they are ES modules.
gnome_shell_version() {
  local v
  v=$(gnome-shell --version 2>/dev/null) || return 1
  v=${v##* }
  echo "${v%%.*}"
}

# What the test desktop's extension does when enabled, in either form.
gnome_extension_enable='
    global.context.unsafe_mode = true;
    if (!Main.layoutManager._startingUp)
        return;
    const hasOverview = Main.sessionMode.hasOverview;
    Main.sessionMode.hasOverview = false;
    const id = Main.layoutManager.connect("startup-complete", () => {
        Main.layoutManager.disconnect(id);
        Main.sessionMode.hasOverview = hasOverview;
    });'

write_gnome_settings() { # TRAY
  local dir=$state/data/gnome-shell/extensions/$gnome_extension extensions="'$gnome_extension'" version
  version=$(gnome_shell_version) || { echo "desktop.sh: gnome-shell --version answered nothing" >&2; return 1; }
  mkdir -p "$dir" "$state/config/glib-2.0/settings" || return 1
  cat >"$dir/metadata.json" <<JSON
{"uuid": "$gnome_extension", "name": "Test desktop", "description": "Unsafe mode, no overview at start", "shell-version": ["$version"]}
JSON
  if ((version >= 45)); then
    cat >"$dir/extension.js" <<JS
import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

export default class TestDesktop extends Extension {
    enable() {$gnome_extension_enable
    }

    disable() {}
}
JS
  else
    cat >"$dir/extension.js" <<JS
const Main = imports.ui.main;

function init() {}

function enable() {$gnome_extension_enable
}

function disable() {}
JS
  fi
  (($1)) && extensions+=", '$gnome_tray_extension'"
  # No banners: the one announcing unsafe mode would lie over the top of the screen.
  cat >"$state/config/glib-2.0/settings/keyfile" <<KEYS
[org/gnome/shell]
enabled-extensions=[$extensions]
disable-user-extensions=false
welcome-dialog-last-shown-version='999'

[org/gnome/desktop/notifications]
show-banners=false

[org/gnome/desktop/interface]
enable-animations=false
KEYS
}

# The display of the Xwayland that mutter started: its command line names it.
xwayland_display() { # SHELL_PID
  local child arg
  for child in $(pgrep -P "$1" -x Xwayland); do
    while IFS= read -r -d '' arg; do
      [[ $arg =~ ^:[0-9]+$ ]] && { echo "$arg"; return 0; }
    done <"/proc/$child/cmdline"
  done
  return 1
}

# The cookie file mutter gave its Xwayland (-auth FILE on its command line).
xwayland_auth() { # XWAYLAND_PID
  local arg next=0
  while IFS= read -r -d '' arg; do
    ((next)) && { echo "$arg"; return 0; }
    [[ $arg == -auth ]] && next=1
  done <"/proc/$1/cmdline"
  return 1
}

gnome_xwayland_ready() { # SHELL_PID
  local d xw auth
  d=$(xwayland_display "$1") || return 1
  xw=$(pgrep -P "$1" -x Xwayland | head -n 1) || return 1
  auth=$(xwayland_auth "$xw") || return 1
  DISPLAY=$d XAUTHORITY=$auth xhost "+si:localuser:$(id -un)" >/dev/null 2>&1 || return 1
  DISPLAY=$d xdpyinfo >/dev/null 2>&1 && DISPLAY=$d "$XTOOL" wm-manages
}

# Scale 2 for --dpi 192: the virtual monitor's logical monitor at scale 2, as the display
# settings would set it, and Xft.dpi for X clients, as gsd-xsettings would announce it.
gnome_scale() { # SCALE
  local state_reply serial connector mode
  state_reply=$(gdbus call --session --dest org.gnome.Mutter.DisplayConfig --object-path /org/gnome/Mutter/DisplayConfig \
    --method org.gnome.Mutter.DisplayConfig.GetCurrentState) || return 1
  serial=$(sed -n 's/^(uint32 \([0-9]*\),.*/\1/p' <<<"$state_reply")
  connector=$(grep -o "(('[^']*', '[^']*', '[^']*', '[^']*')" <<<"$state_reply" | head -n 1 | cut -d"'" -f2)
  mode=$(grep -o "\[('[^']*', [0-9]*, [0-9]*" <<<"$state_reply" | head -n 1 | cut -d"'" -f2)
  [[ -n $serial && -n $connector && -n $mode ]] || return 1
  gdbus call --session --dest org.gnome.Mutter.DisplayConfig --object-path /org/gnome/Mutter/DisplayConfig \
    --method org.gnome.Mutter.DisplayConfig.ApplyMonitorsConfig "$serial" 1 \
    "[(0, 0, $1.0, 0, true, [('$connector', '$mode', @a{sv} {})])]" '@a{sv} {}' >/dev/null || return 1
  printf 'Xft.dpi:\t%s\n' "$dpi" | xrdb -nocpp -merge
}

start_gnome() { # TRAY
  local tray=$1 pid
  # A compositor with GL in software takes longer to start than an X server.
  local ready_timeout=$((ready_timeout * 3))
  mkdir -p "$state/data"
  x11_socket_folder || return 1
  write_gnome_settings "$tray" || { echo "desktop.sh: cannot write the GNOME settings" >&2; return 1; }
  start_session_bus || return 1
  start_system_bus || return 1
  WAYLAND_DISPLAY=wayland-zentik
  export WAYLAND_DISPLAY
  # Without the caller's DISPLAY: mutter would take it for a host X server to run in.
  gnome_run gnome-shell env -u DISPLAY gnome-shell --headless --wayland --wayland-display "$WAYLAND_DISPLAY" \
    --virtual-monitor "$screen_size" --sm-disable
  pid=$last_pid
  wait_ready gnome-shell "$pid" shell_started || return 1
  wait_ready gnome-shell "$pid" gnome_xwayland_ready "$pid" || return 1
  DISPLAY=$(xwayland_display "$pid")
  export DISPLAY
  echo "$DISPLAY" >"$state/display"
  # Mutter 48 takes the next display number too.
  echo "${DISPLAY#:} $((${DISPLAY#:} + 1))" >"$state/x-displays"
  # GNOME's portal backend: its colour picker is the shell's.
  start_portal gnome_run xdg-desktop-portal-gnome /usr/libexec/xdg-desktop-portal-gnome || return 1
  if [[ -n $dpi ]] && ((dpi != 96)); then
    gnome_scale $((dpi / 96)) || { echo "desktop.sh: mutter did not take scale $((dpi / 96))" >&2; return 1; }
  fi
  ((tray)) || return 0
  wait_ready gnome-shell "$pid" bus_has_name org.kde.StatusNotifierWatcher || return 1
  wait_ready gnome-shell "$pid" tray_host_registered
}
