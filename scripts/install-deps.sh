#!/usr/bin/env bash
# Installs the Debian packages zentik needs, on Debian 12 (bookworm) or Debian 13 (trixie).
#
#   bash scripts/install-deps.sh           what building and running need (scripts/run.sh)
#   bash scripts/install-deps.sh --tests   that, and what the tests, benchmarks, fuzzing and
#                                          packaging need as well (scripts/test.sh)
#
# Checked on a minimal Debian 12 and 13 (debootstrap --variant=minbase): a package missing here
# breaks a new user's first build. The release comes from /etc/os-release; names are Debian's
# version-free ones where they exist, and the few that differ between the releases are chosen
# by release below. Another system gets a message and nothing installed. Idempotent: when
# everything is present it only checks and returns. One group per line, so that additions
# merge cleanly.
set -euo pipefail

# shellcheck disable=SC1091
. /etc/os-release 2>/dev/null || true
case "${ID:-}:${VERSION_ID:-}" in
  debian:12) release=12;;
  debian:13) release=13;;
  *)
    echo "install-deps: this script knows Debian 12 (bookworm) and Debian 13 (trixie);" \
      "this system is ${PRETTY_NAME:-unknown (no /etc/os-release)}. Nothing was installed." >&2
    exit 2;;
esac

packages=(
  # build
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  libx11-dev libxext-dev
  libfontconfig-dev
  # build: the live picker on Wayland reads the desktop's screen-cast streams with PipeWire
  libpipewire-0.3-dev
  # build: the English translation (lupdate, lrelease and their CMake functions)
  qt6-l10n-tools qt6-tools-dev
  # run: the fonts the window asks for
  fonts-ipafont-gothic
  # run without a display (scripts/desktop.sh): virtual X server, window manager, tray host
  xvfb xauth openbox trayer xdotool x11-utils imagemagick
  # run without a display: the virtual desktop's own session bus (dbus-daemon, dbus-send)
  dbus-daemon dbus-bin
  # run: the toolkit's own texts (edit menus, message box buttons) in Japanese
  qt6-translations-l10n
)

if [ "${1:-}" = "--tests" ]; then
  packages+=(
    # tests and benchmarks
    libgtest-dev libbenchmark-dev
    # tests: a PipeWire daemon of their own for the screen-cast reader, and its session
    # manager for the real desktops' screen casts
    pipewire wireplumber
    # tests: a second tray host with a taskbar, xclock to measure against
    tint2 x11-apps
    # tests: a desktop scale through Xft.dpi (xrdb), and a clock frozen at one instant
    x11-xserver-utils faketime
    # test: the accessibility bus and a small AT-SPI client of it in Python
    at-spi2-core gir1.2-atspi-2.0 python3-gi
    # test: a native Wayland window of one colour for the live picker (GTK 4 from Python)
    gir1.2-gtk-4.0
    # tests: validators of the desktop entry and the AppStream metainfo
    desktop-file-utils appstream
    # fuzzing and sanitizer runtimes (clang's libFuzzer)
    clang libclang-rt-dev
    # packaging: dpkg-shlibdeps for the .deb's dependencies, debootstrap for its fresh-system check
    dpkg-dev file debootstrap
    # test: the clock geometry cross-built for arm64 and run under qemu-user
    g++-aarch64-linux-gnu qemu-user
    # load rehearsal (scripts/stress-tests.sh)
    stress-ng
    # the real desktops of the desktop suites (scripts/desktop.sh --desktop): Xfce; its
    # window manager also places windows below a top panel for the placement test
    xfwm4 xfce4-panel xfce4-settings xfconf
    # ... KDE Plasma: KWin on Wayland with Xwayland, the Plasma shell and what it needs
    # started, spectacle for screenshots as shown (the release's kded, Qt's Wayland plugin and
    # the QML module Plasma's keyboard-layout applet needs are chosen below)
    kwin-wayland xwayland plasma-workspace plasma-desktop kactivitymanagerd kde-spectacle
    # ... the desktop portal with Plasma's backend (the colour picker on Wayland)
    xdg-desktop-portal-kde
    # ... the tests' input to KWin itself: a small Wayland client of its fake-input protocol
    libwayland-dev plasma-wayland-protocols
    # ... GNOME Shell (headless, on mutter's Xwayland), its AppIndicator extension for a
    # notification area, its portal, gdbus for its Eval and screenshot calls
    gnome-shell gnome-shell-extension-appindicator xdg-desktop-portal-gnome libglib2.0-bin
  )
  case $release in
    # Plasma 5.27 (Qt 5): kded5, the Qt 5 Wayland plugin and QML module
    # (and the PipeWire QML module the portal's screen-share dialog needs, which the portal
    # does not depend on)
    12) packages+=(kded5 qtwayland5 qml-module-qt-labs-platform qml-module-org-kde-pipewire);;
    # Plasma 6.3 (Qt 6): its tray's watcher lives in kded6
    13) packages+=(kded6 qt6-wayland qml6-module-qt-labs-platform qml6-module-org-kde-pipewire);;
  esac
elif [ $# -gt 0 ]; then
  echo "usage: $0 [--tests]" >&2
  exit 2
fi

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
if ! $SUDO apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=300 "${missing[@]}" >"$log" 2>&1; then
  tail -n 40 "$log" >&2; exit 1
fi
rm -f "$log"
