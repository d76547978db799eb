#!/usr/bin/env bash
# Builds the Debian package and installs it the way a user would, on a fresh minimal Debian of
# the release it runs on (12 or 13) that has never seen the project:
# `apt-get install ./zentik_*.deb` must bring every library and font it needs. Then checks
# that the installed program answers --version and --help, that the desktop entry, the icons,
# the metainfo and the man page are in place, and that it starts on a virtual X display as an
# ordinary user.
#
#   bash scripts/check-deb.sh          needs root (chroot)
#
# The package is built in build-deb/ (ZENTIK_DEB_BUILD_DIR: another build folder, e.g. the
# tests' own, is reconfigured without the tests and its program reused). The fresh system is
# a copy of /tmp/fresh-base (Debian 12) or /tmp/fresh-base-13, a `debootstrap
# --variant=minbase` of the release made once with this machine's package mirror (built here
# when it is missing), and is removed afterwards.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
build=${ZENTIK_DEB_BUILD_DIR:-$repo/build-deb}

say() { echo "check-deb: $*" >&2; }
die() {
  say "$*"
  exit 1
}
[ "$(id -u)" -eq 0 ] || die "needs root (it installs the package in a chroot)"

bash "$here/install-deps.sh" --tests || die "installing the dependencies failed"
# shellcheck disable=SC1091
. /etc/os-release
case "$VERSION_ID" in
  12) release=12 suite=bookworm base=/tmp/fresh-base ;;
  13) release=13 suite=trixie base=/tmp/fresh-base-13 ;;
esac

# A plain build, as a package is made: no tests, no benchmarks. A folder built before keeps
# its build type, so that its program is reused rather than built again.
type=(-DCMAKE_BUILD_TYPE=Release)
[ -f "$build/CMakeCache.txt" ] && type=()
cmake -S "$repo" -B "$build" "${type[@]}" -DZENTIK_TESTS=OFF -DZENTIK_BENCHMARKS=OFF \
  >"$build.configure.log" 2>&1 || { cat "$build.configure.log" >&2; die "configuring failed"; }
rm -f "$build.configure.log"
cmake --build "$build" -j2 >/dev/null || die "building failed"
rm -f "$build"/zentik_*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log" >&2; die "cpack failed"; }
debs=("$build"/zentik_*.deb)
[ -f "${debs[0]}" ] || die "cpack made no zentik_*.deb"
deb=${debs[0]}
say "built $(basename "$deb")"
dpkg-deb --field "$deb" Package Version Architecture Section Maintainer Depends | sed 's/^/  /' >&2

if [ ! -x $base/bin/bash ]; then
  mirror=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  [ -n "$mirror" ] || mirror=$(awk '/^deb /{print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
  say "building the base system once (debootstrap, a few minutes)..."
  debootstrap --variant=minbase $suite $base.tmp "$mirror" >/tmp/fresh-debootstrap.log 2>&1 \
    || die "debootstrap failed, see /tmp/fresh-debootstrap.log"
  mv $base.tmp $base
fi

root=$(mktemp -d /tmp/zentik-deb-XXXXXX)
mounts=(proc sys dev dev/pts)
mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "$root/${mounted[$i]}" 2>/dev/null || true; done
  rm -rf "$root"
}
trap cleanup EXIT
cp -a $base/. "$root/"
cp /etc/resolv.conf "$root/etc/" 2>/dev/null || true
cp "$deb" "$root/root/"
for m in "${mounts[@]}"; do mount --bind "/$m" "$root/$m" && mounted+=("$m"); done

version=$(dpkg-deb --field "$deb" Version)
log=$build/check-deb.log
say "installing it on a fresh Debian $release (log: $log)"
start=$(date +%s)
set +e
chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  ZENTIK_VERSION="$version" /bin/bash -s >"$log" 2>&1 <<'CHECK'
set -u
export DEBIAN_FRONTEND=noninteractive
fail=0
check() { # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}
png_size() { # the width x height of a PNG from its header
  local w h
  w=$(od -An -tu1 -j16 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  h=$(od -An -tu1 -j20 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  echo "${w}x$h"
}

apt-get update -qq || exit 1
cd /root
apt-get install -y --no-install-recommends ./zentik_*.deb || { echo "FAILED: apt-get install ./zentik_*.deb"; exit 1; }
echo "ok: apt-get install ./zentik_*.deb"

check "zentik is on PATH at /usr/bin/zentik" test "$(command -v zentik)" = /usr/bin/zentik
out=$(env -u DISPLAY zentik --version)
check "zentik --version prints '$out'" test $? -eq 0 -a "$out" = "zentik (Velmora) $ZENTIK_VERSION"
help=$(env -u DISPLAY zentik --help)
check "zentik --help" test $? -eq 0 -a -n "$help"
check "desktop entry" grep -qx 'Exec=zentik' /usr/share/applications/zentik.desktop
for n in 16 32 48 64 128 256; do
  icon=/usr/share/icons/hicolor/${n}x$n/apps/zentik.png
  check "icon $icon is ${n}x$n" test -f "$icon" -a "$(png_size "$icon" 2>/dev/null)" = "${n}x$n"
done
check "metainfo" test -s /usr/share/metainfo/org.zentik.zentik.metainfo.xml
check "man page" test -s /usr/share/man/man1/zentik.1

# It runs: a virtual X display (not something the package needs), an ordinary user, the window.
apt-get install -y -qq --no-install-recommends xvfb x11-utils >/dev/null || { echo "FAILED: installing xvfb"; exit 1; }
useradd -m clockuser
Xvfb :7 -screen 0 1280x1024x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
xvfb=$!
for _ in $(seq 100); do DISPLAY=:7 xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
setpriv --reuid=clockuser --regid=clockuser --init-groups env HOME=/home/clockuser DISPLAY=:7 \
  zentik >/tmp/zentik.log 2>&1 &
app=$!
shown=1
for _ in $(seq 200); do
  DISPLAY=:7 xwininfo -root -tree 2>/dev/null | grep -q '"Velmora"' && { shown=0; break; }
  kill -0 $app 2>/dev/null || break
  sleep 0.1
done
check "zentik shows its window on a virtual display" test $shown -eq 0
check "zentik is still running" kill -0 $app
kill -TERM $app 2>/dev/null
for _ in $(seq 100); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
kill -KILL $app 2>/dev/null
kill $xvfb 2>/dev/null
wait
[ $fail -eq 0 ] || { echo "--- zentik's output:"; cat /tmp/zentik.log; }
exit $fail
CHECK
rc=$?
set -e
grep -E '^(ok|FAILED):' "$log" >&2 || tail -n 30 "$log" >&2
[ $rc -eq 0 ] || { tail -n 30 "$log" >&2; die "the package failed on a fresh Debian $release (exit $rc)"; }
say "the package installs and runs on a fresh Debian $release ($(($(date +%s) - start)) s)"
