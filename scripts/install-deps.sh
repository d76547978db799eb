#!/usr/bin/env bash
# Installs every Debian package that building, running and testing zentik needs.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libx11-dev
  libxkbcommon-dev libgtest-dev libbenchmark-dev
  # fuzzing and sanitizer runtimes (clang's libFuzzer)
  clang libclang-rt-14-dev
  # run
  fonts-ipafont-gothic
  # run: the toolkit's own texts (edit menus, message box buttons) in Japanese
  qt6-translations-l10n
  # headless desktop for the end-to-end tests and for running without a display
  xvfb xauth openbox trayer xdotool x11-utils x11-apps imagemagick tint2
  # test: the clock geometry cross-built for arm64 and run under qemu-user
  g++-aarch64-linux-gnu qemu-user
  # tests: a private D-Bus for the StatusNotifierItem host tests (dbus-daemon, dbus-send)
  dbus-daemon dbus-bin
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO=sudo; else
    echo "install-deps: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
else
  SUDO=
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
log=$(mktemp)
if ! $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >"$log" 2>&1; then
  tail -n 40 "$log" >&2; exit 1
fi
rm -f "$log"
