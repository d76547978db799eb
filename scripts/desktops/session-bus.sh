# A private D-Bus session bus for a desktop started by desktop.sh (sourced by it).
#
# The bus activates nothing: every service the desktop needs is started by
# desktop.sh itself, so that it knows, and stops, every process it started.

# bus_has_name NAME: whether someone owns NAME on the private bus.
bus_has_name() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

start_session_bus() {
  local conf=$state/session-bus.conf pid
  cat >"$conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$state/runtime/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  : >"$state/bus-address"
  setsid dbus-daemon --nofork --config-file="$conf" --print-address=3 3>"$state/bus-address" \
    </dev/null >"$state/dbus-daemon.log" 2>&1 &
  pid=$!
  remember dbus-daemon "$pid"
  wait_ready dbus-daemon "$pid" test -s "$state/bus-address" || return 1
  # The socket alone: the address as printed carries a ",guid=..." that callers
  # would have to quote.
  DBUS_SESSION_BUS_ADDRESS=unix:path=$state/runtime/bus
  export DBUS_SESSION_BUS_ADDRESS
  wait_ready dbus-daemon "$pid" bus_has_name org.freedesktop.DBus
}
