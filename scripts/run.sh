#!/usr/bin/env bash
# Builds zentik and runs it.
#
#   bash scripts/run.sh
#
# With a working X display (DISPLAY set and answering) zentik simply starts
# there. Without one it starts on a private virtual X display and writes a
# screenshot of that display to out/zentik-screen.png every 5 seconds, until
# Ctrl+C. The settings file is build/zentik.ini either way.
#
# ZENTIK_BUILD_DIR and ZENTIK_SCREENSHOT choose another build folder and
# screenshot file.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
build=${ZENTIK_BUILD_DIR:-$repo/build}
bin=$build/zentik
shot=${ZENTIK_SCREENSHOT:-$repo/out/zentik-screen.png}
interval=5

say() { echo "run.sh: $*" >&2; }
die() {
  say "$*"
  exit 1
}

bash "$here/install-deps.sh" || die "installing the dependencies failed"

# Keep an existing build's type; a new build tree is optimised.
config=()
[[ -f $build/CMakeCache.txt ]] || config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
cmake -S "$repo" -B "$build" "${config[@]}" >/dev/null || die "configuring the build failed"
cmake --build "$build" -j"$(nproc)" --target zentik || die "building zentik failed"

if [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1; then
  exec "$bin"
fi

if [[ -n ${WAYLAND_DISPLAY:-} && -z ${DISPLAY:-} ]]; then
  say "this is a Wayland session without XWayland (DISPLAY is not set)."
  say "zentik needs an X display (XWayland) to pick screen colours and to place its window;"
  say "enable XWayland in your session to use it on your own screen."
elif [[ -n ${DISPLAY:-} ]]; then
  say "the X display \"$DISPLAY\" does not answer."
else
  say "no display found."
fi
say "starting zentik on a virtual X display;"
say "a screenshot is written to ${shot#"$PWD"/} every $interval seconds. Ctrl+C stops."

app=
pause=
state=
# shellcheck disable=SC2317  # reached through the EXIT trap
cleanup() {
  trap '' INT TERM HUP
  [[ -n $pause ]] && kill "$pause" 2>/dev/null
  if [[ -n $app ]] && kill -0 "$app" 2>/dev/null; then
    kill -TERM "$app" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$app" 2>/dev/null
  fi
  [[ -n $state ]] && bash "$here/desktop.sh" stop "$state"
  rm -f "$shot.tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

assignments=$(bash "$here/desktop.sh" start --watch $$) || die "the virtual display did not start"
eval "$assignments"
state=$ZENTIK_DESKTOP_STATE

mkdir -p "$(dirname "$shot")"
screenshot() {
  # Into a temporary file first, so that a viewer never sees half a picture.
  /usr/bin/import -display "$DISPLAY" -window root "png:$shot.tmp" 2>/dev/null && mv -f "$shot.tmp" "$shot"
}

"$bin" </dev/null &
app=$!
say "zentik runs on $DISPLAY (pid $app)."
for _ in $(seq 100); do # the first picture once the window is there (up to 10 s)
  xdotool search --onlyvisible --name '^Velmora$' >/dev/null 2>&1 && break
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
while kill -0 "$app" 2>/dev/null; do
  screenshot
  # Sleep in the background so that Ctrl+C is handled at once.
  sleep "$interval" &
  pause=$!
  wait "$pause"
  pause=
done
wait "$app"
rc=$?
app=
say "zentik ended with exit code $rc."
exit "$rc"
