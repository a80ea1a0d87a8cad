#!/bin/bash
# The Debian package as a new user meets it: installed with apt into a fresh minbase Debian 12, started under Xvfb (its window, its CPU share, Escape's status), then removed without a trace.
#
# Usage: tools/stages/deb-fresh-root.sh DEB
# Environment: NOUGHTS_FRESH_ROOT_DIR, where the roots live (default
#   build-deb-root): pristine/ is made once with debootstrap (the .done files
#   mark each step complete) and kept; work/ is a copy of it made again for
#   every run; archives/ keeps the packages apt fetched, for the next run.
#   NOUGHTS_DEB_DIR, the deb stage's folder (default build-deb; relative to the
#   project, or absolute), which the stage's result and figures go to.
# Output: the figures in NOUGHTS_DEB_DIR/figures.txt; the stage's result in
#   NOUGHTS_DEB_DIR/fresh-root.result ("passed", "failed", or "not run: why").
#
# Needs root (debootstrap, chroot, mount): another user runs it through sudo;
# without either it says so plainly, in its output and its result file, and
# ends with status 0, so that the stage calling it can say what did not run.
set -eu
cd "$(dirname "$0")/../.."
. tools/lib.sh
PROJECT=$(pwd)
[ $# -eq 1 ] || die "usage: tools/stages/deb-fresh-root.sh DEB"
DEB=$(readlink -f "$1")
[ -f "$DEB" ] || die "no package $1"
# The deb stage's folder, as tools/stages/deb.sh and tools/deb-build.sh take it.
DEB_DIR=${NOUGHTS_DEB_DIR:-build-deb}
case $DEB_DIR in /*) ;; *) DEB_DIR=$PROJECT/$DEB_DIR ;; esac
RESULT=$DEB_DIR/fresh-root.result
FIGURES=$DEB_DIR/figures.txt
mkdir -p "$DEB_DIR"

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    exec sudo NOUGHTS_FRESH_ROOT_DIR="${NOUGHTS_FRESH_ROOT_DIR:-}" NOUGHTS_DEB_DIR="$DEB_DIR" bash "$0" "$DEB"
  fi
  why="it needs root (debootstrap, chroot, mount), and this user is not root and has no sudo"
  echo "not run: $why" >"$RESULT"
  echo "deb-fresh-root: NOT RUN: $why" >&2
  exit 0
fi
need_tools debootstrap chroot mount umount Xvfb xdotool xwininfo dpkg-deb getconf
echo "failed" >"$RESULT"
STARTED=$(date +%s)

BASE=${NOUGHTS_FRESH_ROOT_DIR:-build-deb-root}
case $BASE in /*) ;; *) BASE=$PROJECT/$BASE ;; esac
WORK=$BASE/work
mkdir -p "$BASE/archives"

. tools/debian-root.sh
cleanup() {
  stop_started
  root_unmount_all
}
trap cleanup EXIT
# A signal ends the script through exit, so that the mounts go too.
trap 'exit 130' INT TERM HUP

# What this stage writes about a run, from its output, tests/outside/lib.sh's.
OUT=$BASE/run
root_remove "$OUT"
mkdir -p "$OUT"
. tests/outside/lib.sh

root_begin "$BASE"

echo "== a copy of it, and the package installed there with apt"
root_copy "$WORK"
root_mount proc proc "$WORK/proc"
root_mount bind /dev "$WORK/dev"
# Xvfb's socket folder, which a machine that never ran an X server lacks until Xvfb starts.
[ -d /tmp/.X11-unix ] || install -d -m 1777 /tmp/.X11-unix
root_mount bind /tmp/.X11-unix "$WORK/tmp/.X11-unix"
cp "$DEB" "$WORK/tmp/$(basename "$DEB")"
in_root() {
  chroot "$WORK" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}
install_started=$(date +%s)
if ! in_root apt-get install -y -q "/tmp/$(basename "$DEB")" >"$OUT/install.log" 2>&1; then
  cat "$OUT/install.log" >&2
  fail "apt cannot install the package in a fresh Debian 12"
  finish
fi
root_keep_archives "$WORK"
record_figure "$FIGURES" "fresh root: apt install of the package and $(grep -c '^Unpacking ' "$OUT/install.log") packages" \
  "$(($(date +%s) - install_started)) s"
installed=$(in_root dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' 2>/dev/null | awk '$1 == "ii" { print $2 }')
echo "$installed" | grep -q -x libsdl1.2-compat || fail "apt did not install sdl12-compat's libsdl1.2-compat"
sdl_packages=$(echo "$installed" | grep -E '^libsdl1\.2' | tr '\n' ' ')
echo "   SDL 1.2 packages installed: $sdl_packages"
record_figure "$FIGURES" "fresh root: SDL 1.2 packages apt installed with the package" "$sdl_packages"
echo "$installed" | grep -q -x libsdl1.2-compat-shim &&
  fail "the package brought libsdl1.2-compat-shim, which replaces the machine's SDL 1.2 for every program"

echo "== the game in the root under Xvfb: its window, its CPU share, Escape"
start_xvfb
# exec all the way (subshell, chroot, env, the launcher) keeps one process id: the game's.
(exec chroot "$WORK" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 DISPLAY="$DISPLAY" \
  /usr/games/noughts >"$OUT/game.log" 2>&1) &
GAME_PID=$!
PIDS_TO_STOP="$PIDS_TO_STOP $GAME_PID"
find_game_window 60 "$OUT/game.log"
size=$(window_size)
check_eq "the window, twice the handheld's screen" 640x480 "$size"
record_figure "$FIGURES" "fresh root: the game's window" "$size"
check_eq "the process is the installed game" "$WORK/usr/lib/games/noughts/noughts" "$(readlink "/proc/$GAME_PID/exe")"
grep -q -F "sdl12-compat/libSDL-1.2.so" "/proc/$GAME_PID/maps" ||
  fail "the game runs on another SDL 1.2 than sdl12-compat's: $(grep -o '/[^ ]*libSDL-1.2[^ ]*' "/proc/$GAME_PID/maps" | sort -u)"
# CPU time (user + system, in clock ticks) against the wall clock, over an
# interval: this is a measurement, so the interval is a length of time.
cpu_ticks() { sed 's/^.*) //' "/proc/$GAME_PID/stat" | awk '{ print $12 + $13 }'; }
uptime_now() { cut -d' ' -f1 /proc/uptime; }
ticks0=$(cpu_ticks) wall0=$(uptime_now)
sleep 5
ticks1=$(cpu_ticks) wall1=$(uptime_now)
share=$(awk -v t="$((ticks1 - ticks0))" -v hz="$(getconf CLK_TCK)" -v w0="$wall0" -v w1="$wall1" \
  'BEGIN { printf "%.3f", t / hz / (w1 - w0) }')
echo "   CPU share over $(awk -v a="$wall0" -v b="$wall1" 'BEGIN { printf "%.1f", b - a }') s: $share of a core"
record_figure "$FIGURES" "fresh root: the game's CPU share under Xvfb" "$share of a core"
awk -v s="$share" 'BEGIN { exit !(s < 1 / 3) }' || fail "the game takes $share of a core, not under a third (no vsync?)"
timeout 10 xdotool key --window "$WINDOW" Escape || fail "xdotool could not press Escape"
if wait_for_exit "$GAME_PID" 30; then
  check_eq "Escape ends the game with the status the README gives" 1 "$WAITED_STATUS"
else
  fail "the game did not end on Escape"
fi

echo "== apt remove: nothing of the package left"
in_root apt-get remove -y -q noughts >"$OUT/remove.log" 2>&1 || fail "apt-get remove failed (see $OUT/remove.log)"
check_eq "dpkg's record of the package after removal (no configuration files kept)" "" \
  "$(in_root dpkg-query -W -f='${db:Status-Abbrev}' noughts 2>/dev/null | grep -v '^un' || true)"
left=""
while read -r path; do
  path=${path#.}
  [ -n "$path" ] || continue
  if [ -d "$WORK$path" ] && [ ! -L "$WORK$path" ]; then
    # A folder of the system (/usr/games, /usr/share/icons/...) stays; one of the game's own must go.
    case $path in *noughts*) left="$left $path" ;; esac
  elif [ -e "$WORK$path" ] || [ -L "$WORK$path" ]; then
    left="$left $path"
  fi
done <<EOF
$(dpkg-deb --fsys-tarfile "$DEB" | tar -tf - | sed 's|/$||')
EOF
check_eq "files of the package left after apt remove" "" "${left# }"

record_figure "$FIGURES" "fresh root stage" "$(($(date +%s) - STARTED)) s"
if [ "$FAILURES" -eq 0 ]; then
  echo "passed" >"$RESULT"
fi
finish
