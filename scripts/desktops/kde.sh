# KDE Plasma's compositor (sourced by desktop.sh): kwin_wayland on a virtual screen with a
# rootless Xwayland for X clients, on a private session bus, and unless left out the
# Plasma shell: the activity manager and kded it needs (the bus activates nothing, so
# they are started here), kded's StatusNotifierWatcher, the desktop portal with Plasma's
# backend, and plasmashell with its taskbar and notification area. Plasma 5.27 (Debian 12)
# and 6.3 (Debian 13) start the same way; 6's daemon is kded6.
#
# The packaged kwin_wayland carries a file capability (CAP_SYS_NICE) that containers
# like ours refuse to execute; a plain copy of the binary in the state folder runs.
# KWin 6 starts Xwayland only when the first X client connects: the X display is made
# beforehand (zentik-xtool with-x-display) and handed to KWin, for both versions.

kde_tools=(dbus-daemon dbus-send kwin_wayland Xwayland xrdb)
# Plasma 6's tray watcher lives in kded6; kded5 may still be installed beside it.
kded=kded5
command -v kded6 >/dev/null 2>&1 && kded=kded6
plasma_tools=(plasmashell "$kded")
kactivitymanagerd_bin=$(compgen -G '/usr/lib/*/libexec/kactivitymanagerd' | head -n 1)
portal_kde_bin=$(compgen -G '/usr/lib/*/libexec/xdg-desktop-portal-kde' | head -n 1)

kde_run() { # NAME CMD...
  local name=$1
  shift
  XDG_CONFIG_HOME=$state/config XDG_CACHE_HOME=$state/cache XDG_DATA_HOME=$state/data \
    KDE_FULL_SESSION=true XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland \
    setsid "$@" </dev/null >"$state/$name.log" 2>&1 &
  remember "$name" $!
  last_pid=$!
}

tray_host_registered() {
  dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
    string:IsStatusNotifierHostRegistered 2>/dev/null | grep -q 'boolean true'
}

# The first client to connect is what makes KWin 6 start its Xwayland.
xwayland_ready() { # DISPLAY
  DISPLAY=$1 xdpyinfo >/dev/null 2>&1 && DISPLAY=$1 "$XTOOL" wm-manages
}

# KWin offers its fake-input protocol (input KWin itself sees, where xdotool's reaches X
# clients only) to the programs whose desktop entry asks for it. The tests name their
# input helper in ZENTIK_KWIN_INPUT.
grant_fake_input() {
  [[ -n ${ZENTIK_KWIN_INPUT:-} ]] || return 0
  mkdir -p "$state/data/applications"
  cat >"$state/data/applications/zentik-kwin-input.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=zentik test input
Exec=$(realpath "$ZENTIK_KWIN_INPUT")
NoDisplay=true
X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input
EOF
}

start_kde() {
  local plasma=$1 width=${screen_size%x*} height=${screen_size#*x} scale=1 kwin=$state/kwin_wayland
  # A compositor with GL in software takes longer to start than an X server.
  local ready_timeout=$((ready_timeout * 3))
  [[ -n $dpi ]] && scale=$((dpi / 96))
  mkdir -p "$state/data" "$state/config"
  # Scaled, X clients draw at the scale themselves (Plasma's "Apply scaling themselves" for
  # legacy applications) instead of KWin enlarging their 1x pictures smoothly.
  ((scale > 1)) && printf '[Xwayland]\nScale=%s\n' "$scale" >"$state/config/kwinrc"
  x11_socket_folder || return 1
  grant_fake_input
  start_session_bus || return 1
  cp "$(command -v kwin_wayland)" "$kwin" || { echo "desktop.sh: cannot copy kwin_wayland" >&2; return 1; }
  WAYLAND_DISPLAY=wayland-zentik
  export WAYLAND_DISPLAY
  : >"$state/display"
  # KWin 6 no longer finds the entry grant_fake_input writes (its lookup goes through KDE's
  # service cache and found it neither with one built for the state folder): there, a
  # desktop that the tests give input to lets every client have the restricted interfaces.
  # Asked of the copy: the packaged binary may not run here at all. The tests read it too.
  local checks=() kwin_major
  kwin_major=$("$kwin" --version 2>/dev/null | sed -n 's/^kwin \([0-9]*\).*/\1/p')
  echo "${kwin_major:-0}" >"$state/kwin-major"
  [[ -n ${ZENTIK_KWIN_INPUT:-} ]] && ((${kwin_major:-0} >= 6)) && checks=(env KWIN_WAYLAND_NO_PERMISSION_CHECKS=1)
  kde_run kwin_wayland "${checks[@]}" "$XTOOL" with-x-display "${ZENTIK_DISPLAY_BASE:-20}" "$state/display" \
    "$kwin" --virtual --width "$width" --height "$height" --scale "$scale" \
    --xwayland --socket "$WAYLAND_DISPLAY" --no-lockscreen
  local kwin_pid=$last_pid
  wait_ready kwin_wayland "$kwin_pid" test -s "$state/display" || return 1
  DISPLAY=$(<"$state/display")
  export DISPLAY
  echo "${DISPLAY#:}" >"$state/x-displays"
  wait_ready kwin_wayland "$kwin_pid" bus_has_name org.kde.KWin || return 1
  wait_ready kwin_wayland "$kwin_pid" xwayland_ready "$DISPLAY" || return 1
  # What Plasma's start announces to X clients with that setting.
  if ((scale > 1)); then set_dpi || return 1; fi
  ((plasma)) || return 0
  [[ -n $kactivitymanagerd_bin ]] || { echo "desktop.sh: kactivitymanagerd is missing (bash scripts/install-deps.sh --tests)" >&2; return 1; }
  [[ -n $portal_kde_bin ]] || { echo "desktop.sh: xdg-desktop-portal-kde is missing (bash scripts/install-deps.sh --tests)" >&2; return 1; }
  QT_QPA_PLATFORM=wayland kde_run kactivitymanagerd "$kactivitymanagerd_bin"
  wait_ready kactivitymanagerd "$last_pid" bus_has_name org.kde.ActivityManager || return 1
  QT_QPA_PLATFORM=wayland kde_run "$kded" "$kded"
  wait_ready "$kded" "$last_pid" bus_has_name "org.kde.$kded" || return 1
  # Loaded on demand in a full session; here nothing would ask for it.
  dbus-send --session --print-reply --dest="org.kde.$kded" /kded "org.kde.$kded.loadModule" \
    string:statusnotifierwatcher >/dev/null 2>&1
  wait_ready "$kded" "$last_pid" bus_has_name org.kde.StatusNotifierWatcher || return 1
  # Plasma's portal backend: its colour picker is KWin's.
  QT_QPA_PLATFORM=wayland start_portal kde_run xdg-desktop-portal-kde "$portal_kde_bin" || return 1
  QT_QPA_PLATFORM=wayland kde_run plasmashell plasmashell --no-respawn
  wait_ready plasmashell "$last_pid" bus_has_name org.kde.plasmashell || return 1
  wait_ready plasmashell "$last_pid" tray_host_registered
}
