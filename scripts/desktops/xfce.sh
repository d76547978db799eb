# Xfce 4.18 on the X server (sourced by desktop.sh): the settings store (xfconfd), the
# settings daemon, xfwm4 with its compositor on or off, and xfce4-panel along the top
# with window buttons, a pager, the notification area and a clock.
#
# Everything reads its configuration from the state folder ($XDG_CONFIG_HOME there), so
# the user's own Xfce settings never leak in and nothing is written outside it.

xfce_tools=(dbus-daemon dbus-send xfwm4 xfce4-panel xfsettingsd)
xfconfd_bin=$(compgen -G '/usr/lib/*/xfce4/xfconf/xfconfd' | head -n 1)

xfce_channel() { echo "$state/config/xfce4/xfconf/xfce-perchannel-xml/$1.xml"; }

# The panel: 30 px along the top edge (a panel at the top is what moves a first start
# at 0,0 away from where the program asked): the clock at the left end (tests compare
# pictures of the rest of the panel, so the part that changes by itself stays apart),
# window buttons, a stretching gap, the notification area (unless left out) and the pager.
# An icon added to the notification area takes its room from the gap, so nothing else
# moves and the icon is all that changes in a picture of the panel.
write_panel_config() {
  local systray=$1 ids='' plugins='' n=0 name
  local -a order=(clock tasklist separator)
  ((systray)) && order+=(systray)
  order+=(pager)
  for name in "${order[@]}"; do
    ((++n))
    ids+="        <value type=\"int\" value=\"$n\"/>"$'\n'
    case $name in
      tasklist) plugins+="    <property name=\"plugin-$n\" type=\"string\" value=\"tasklist\">
      <property name=\"grouping\" type=\"uint\" value=\"0\"/>
      <property name=\"show-labels\" type=\"bool\" value=\"true\"/>
    </property>"$'\n' ;;
      separator) plugins+="    <property name=\"plugin-$n\" type=\"string\" value=\"separator\">
      <property name=\"expand\" type=\"bool\" value=\"true\"/>
      <property name=\"style\" type=\"uint\" value=\"0\"/>
    </property>"$'\n' ;;
      *) plugins+="    <property name=\"plugin-$n\" type=\"string\" value=\"$name\"/>"$'\n' ;;
    esac
  done
  cat >"$(xfce_channel xfce4-panel)" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="30"/>
      <property name="icon-size" type="uint" value="22"/>
      <property name="plugin-ids" type="array">
$ids      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
$plugins  </property>
</channel>
XML
}

# The scale as Xfce sets it: xfsettingsd announces Xft/DPI to the programs, both as an
# XSETTING and as the Xft.dpi X resource.
write_xsettings_config() {
  cat >"$(xfce_channel xsettings)" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xsettings" version="1.0">
  <property name="Xft" type="empty">
    <property name="DPI" type="int" value="${dpi:-96}"/>
  </property>
</channel>
XML
}

# Runs an Xfce part with the private configuration and no accessibility bus (which
# would be one more service to start).
xfce_run() { # NAME CMD...
  local name=$1
  shift
  XDG_CONFIG_HOME=$state/config XDG_CACHE_HOME=$state/cache NO_AT_BRIDGE=1 \
    setsid "$@" </dev/null >"$state/$name.log" 2>&1 &
  remember "$name" $!
  last_pid=$!
}

xft_dpi_is() { xrdb -query | grep -qx "Xft.dpi:[[:space:]]*$1"; }

panel_ready() {
  bus_has_name org.xfce.Panel && xdotool search --onlyvisible --name '^xfce4-panel$' >/dev/null || return 1
  ((!xfce_systray)) || { "$XTOOL" tray-owner && bus_has_name org.kde.StatusNotifierWatcher; }
}

start_xfce() {
  local compositing=$1
  xfce_systray=$2
  [[ -n $xfconfd_bin ]] || { echo "desktop.sh: xfconfd is missing (bash scripts/install-deps.sh --tests)" >&2; return 1; }
  mkdir -p "$(dirname "$(xfce_channel x)")"
  write_panel_config "$xfce_systray"
  write_xsettings_config
  start_session_bus || return 1
  xfce_run xfconfd "$xfconfd_bin"
  wait_ready xfconfd "$last_pid" bus_has_name org.xfce.Xfconf || return 1
  xfce_run xfsettingsd xfsettingsd --no-daemon --disable-wm-check --sm-client-disable
  wait_ready xfsettingsd "$last_pid" "$XTOOL" selection-owner _XSETTINGS_S0 || return 1
  wait_ready xfsettingsd "$last_pid" xft_dpi_is "${dpi:-96}" || return 1
  # --replace: xfwm4 takes the compositor selection even when it believes that another
  # compositor holds it, which it sometimes does at a start right after the server's.
  xfce_run xfwm4 xfwm4 --replace --compositor="$compositing" --sm-client-disable
  wait_ready xfwm4 "$last_pid" wm_ready || return 1
  if [[ $compositing == on ]]; then
    wait_ready xfwm4 "$last_pid" "$XTOOL" selection-owner _NET_WM_CM_S0 || return 1
  fi
  xfce_run xfce4-panel xfce4-panel --disable-wm-check --sm-client-disable
  wait_ready xfce4-panel "$last_pid" panel_ready
}
