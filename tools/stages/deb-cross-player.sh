#!/bin/bash
# One ARM package as a player of its architecture meets it: installed with apt into a Debian 12 root with that architecture added, started by its own launcher under qemu-user, its frames held against composed ones, its tune recorded at its volume, Escape's status, and SDL 2 not looping on a missing libudev.
#
# Usage: tools/stages/deb-cross-player.sh ARCH DEB SPY OUT [ROOT]
#   ARCH  arm64 or armhf          DEB  the package         OUT  this run's folder
#   SPY   tests/outside/spy.cpp built for ARCH (tools/stages/deb-cross.sh builds it)
#   ROOT  a root with a package already installed (the stage's planted faults);
#         without it the kept root NOUGHTS_DEB_CROSS_ROOTS/player-ARCH is used,
#         made again whenever the cross root's package lists change, and
#         given DEB over the last package with apt whenever DEB changes
# Environment: NOUGHTS_DEB_CROSS_FIGURES, the figures file (default
#   OUT/figures.txt); NOUGHTS_DEB_CROSS_ROOTS (default build-deb-cross-root), where the
#   cross root's lists, the kept apt archives and the player roots are;
#   NOUGHTS_FRESH_ROOT_DIR, the pristine root's folder (default build-deb-root).
# Output: the figures; one "FAIL: ..." line per failed check; status 1 then.
#
# Runs as root (chroot, mount), called by tools/stages/deb-cross.sh. The root is
# the pristine minbase Debian 12 (tools/debian-root.sh) with ARCH added as a
# foreign architecture: apt resolves the package's dependencies for ARCH from
# Debian's archive, as on a Raspberry Pi. Only the emulator is the build
# machine's kind: Debian's qemu-user, installed there by apt too, which the
# kernel's binfmt_misc starts for every ARM program, so the installed
# launcher's exec of the game works as on the real machine. The handler is
# this script's own, registered for the run and taken away at its end.
set -eu
cd "$(dirname "$0")/../.."
. tools/lib.sh
PROJECT=$(pwd)
[ $# -eq 4 ] || [ $# -eq 5 ] || die "usage: tools/stages/deb-cross-player.sh ARCH DEB SPY OUT [ROOT]"
ARCH=$1
DEB=$(readlink -f "$2")
SPY=$(readlink -f "$3")
OUT=$4
GIVEN_ROOT=${5:-}
[ "$(id -u)" -eq 0 ] || die "it needs root (chroot, mount, binfmt_misc)"
[ -f "$DEB" ] || die "no package $2"
[ -f "$SPY" ] || die "no spy $3"
need_tools chroot mount umount convert compare dpkg-deb sha256sum
case $ARCH in
  arm64)
    EMULATOR=/usr/bin/qemu-aarch64
    # The ELF header's class, byte order, version and machine (0xb7, AArch64);
    # the type's low bit is masked: executables and position-independent ones.
    MAGIC='\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00'
    ;;
  armhf)
    EMULATOR=/usr/bin/qemu-arm
    MAGIC='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x28\x00'
    ;;
  *) die "no emulator known for $ARCH" ;;
esac
MASK='\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

ROOTS=${NOUGHTS_DEB_CROSS_ROOTS:-build-deb-cross-root}
case $ROOTS in /*) ;; *) ROOTS=$PROJECT/$ROOTS ;; esac
BASE=${NOUGHTS_FRESH_ROOT_DIR:-build-deb-root}
case $BASE in /*) ;; *) BASE=$PROJECT/$BASE ;; esac
case $OUT in /*) ;; *) OUT=$PROJECT/$OUT ;; esac
mkdir -p "$OUT"
FIGURES=${NOUGHTS_DEB_CROSS_FIGURES:-$OUT/figures.txt}

. tools/debian-root.sh
. tests/outside/lib.sh
BINFMT=/proc/sys/fs/binfmt_misc
BINFMT_NAME=""
BINFMT_MOUNTED=0
cleanup() {
  stop_started
  if [ -n "$BINFMT_NAME" ] && [ -e "$BINFMT/$BINFMT_NAME" ]; then
    echo -1 >"$BINFMT/$BINFMT_NAME" || true
  fi
  [ "$BINFMT_MOUNTED" -eq 0 ] || umount "$BINFMT" 2>/dev/null || true
  root_unmount_all
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# The level the game starts at (its first frame's bar) and the mixer's volume
# for it (shell/sound.h).
START_LEVEL=5
VOLUME_STEP=$(sed -n 's/^const int VOLUME_STEP = \([0-9]*\);.*/\1/p' shell/sound.h)
[ -n "$VOLUME_STEP" ] || die "no VOLUME_STEP in shell/sound.h"
# The scripted game: Return after the third frame places the X under the pen
# (top left), Escape 300 frames later. The presenter holds the game to about
# 60 frames a second once it has counted half a second of them, so the tune
# recorded by then lasts about four seconds (system_sound.py needs two).
MOVE_FLIP=3
ESCAPE_FLIP=300
# A library SDL 2 loads once; the count allowed covers the dynamic loader's
# one search of its folders.
LIBUDEV_TRIES_ALLOWED=4

in_root() { # root command...
  local root=$1
  shift
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@" </dev/null
}

# The kept player root for DEB: made from the pristine root when the package
# lists it was made with change; when only the package changed, the new one
# is installed over the old with apt, as a player's upgrade installs it.
player_root() {
  local root=$ROOTS/player-$ARCH lists=$ROOTS/cross/var/lib/apt/lists key deb_key started
  [ -f "$ROOTS/cross.key" ] || die "no cross root in $ROOTS (tools/stages/deb-cross.sh makes it)"
  key="lists $(sha256sum "$ROOTS/cross.key" | cut -d' ' -f1)"
  deb_key="deb $(sha256sum "$DEB" | cut -d' ' -f1)"
  PLAYER_ROOT=$root
  if [ -f "$root.key" ] && [ "$(sed -n 1p "$root.key")" = "$key" ] && [ -d "$root" ]; then
    if [ "$(sed -n 2p "$root.key")" = "$deb_key" ]; then
      echo "   the root with this package installed, kept ($root)"
      return
    fi
    echo "== the kept Debian 12 root with $ARCH added: this package installed over the last with apt"
    started=$(date +%s)
    sed -i 2d "$root.key"
    install_package "$root" --reinstall
    echo "$deb_key" >>"$root.key"
    record_figure "$FIGURES" "$ARCH: the package installed over the last in the kept root" "$(($(date +%s) - started)) s"
    return
  fi
  echo "== a Debian 12 root with $ARCH added, the package installed there with apt"
  started=$(date +%s)
  rm -f "$root.key"
  root_begin "$BASE" >/dev/null
  root_copy_bare "$root"
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod 755 "$root/usr/sbin/policy-rc.d"
  # The cross root's package lists, fetched once for both architectures:
  # the same sources, so no second apt-get update.
  rm -rf "$root/var/lib/apt/lists"
  cp -a "$lists" "$root/var/lib/apt/lists"
  in_root "$root" dpkg --add-architecture "$ARCH"
  install_package "$root"
  echo "$key" >"$root.key"
  echo "$deb_key" >>"$root.key"
  record_figure "$FIGURES" "$ARCH: the player's root made" "$(($(date +%s) - started)) s"
}

# DEB installed with apt in ROOT (qemu-user first, the first time), its
# dependencies resolved for ARCH from Debian's archive.
install_package() { # root [--reinstall]
  local root=$1 reinstall=${2:-} install_started
  root_mount proc proc "$root/proc"
  root_mount bind /dev "$root/dev"
  root_mount bind "$ROOTS/archives" "$root/var/cache/apt/archives"
  if [ ! -x "$root$EMULATOR" ]; then
    # Without its recommendation, qemu-user-binfmt: the handler is this script's.
    in_root "$root" apt-get install -y -q --no-install-recommends qemu-user >"$OUT/emulator-install.log" 2>&1 ||
      { tail -n 30 "$OUT/emulator-install.log" >&2; die "apt could not install qemu-user in the root"; }
  fi
  rm -f "$root"/tmp/noughts_*.deb
  cp "$DEB" "$root/tmp/"
  install_started=$(date +%s)
  if ! in_root "$root" apt-get install -y -q ${reinstall:+"$reinstall"} "/tmp/$(basename "$DEB")" >"$OUT/install.log" 2>&1; then
    tail -n 30 "$OUT/install.log" >&2
    fail "apt cannot install $(basename "$DEB") in a Debian 12 with $ARCH added"
    finish
  fi
  # A new root's figure: what apt fetched and unpacked with the package.
  [ -n "$reinstall" ] ||
    record_figure "$FIGURES" "$ARCH: apt install of the package and $(grep -c '^Unpacking ' "$OUT/install.log") packages" \
      "$(($(date +%s) - install_started)) s"
  root_unmount_all
}

# This script's own binfmt_misc handler for ARCH's programs: the emulator's
# path is looked up in the root of the program started, so the root's own
# qemu-user runs it there.
register_emulator() {
  if [ ! -e "$BINFMT/register" ]; then
    mount -t binfmt_misc binfmt_misc "$BINFMT" || die "cannot mount binfmt_misc at $BINFMT"
    BINFMT_MOUNTED=1
  fi
  BINFMT_NAME=noughts-$ARCH-$$
  printf ':%s:M::%s:%s:%s:\n' "$BINFMT_NAME" "$MAGIC" "$MASK" "$EMULATOR" >"$BINFMT/register" ||
    die "binfmt_misc refused the handler for $ARCH"
}

if [ -n "$GIVEN_ROOT" ]; then
  PLAYER_ROOT=$GIVEN_ROOT
else
  player_root
fi
ROOT=$PLAYER_ROOT
installed=$(in_root "$ROOT" dpkg-query -W -f='${db:Status-Abbrev} ${Package}:${Architecture}\n' 2>/dev/null | awk '$1 == "ii" { print $2 }')
echo "$installed" | grep -q -x "noughts:$ARCH" || fail "noughts:$ARCH is not installed in $ROOT"
echo "$installed" | grep -q -x "libsdl1.2-compat:$ARCH" || fail "apt did not install sdl12-compat's libsdl1.2-compat:$ARCH"
if echo "$installed" | grep -q -x "libsdl1.2-compat-shim:$ARCH"; then
  fail "the package brought libsdl1.2-compat-shim, which replaces the machine's SDL 1.2 for every program"
fi
[ -x "$ROOT$EMULATOR" ] || fail "the root has no $EMULATOR"
# What keeps SDL 2 from its loop below: this architecture's libudev, which
# only the package's recommendation brings into this root (the machine's
# own, amd64, does not stand in for it).
if echo "$installed" | grep -q -x "libudev1:$ARCH"; then
  echo "   libudev1:$ARCH is installed"
else
  echo "   libudev1:$ARCH is not installed"
fi

echo "== $ARCH: the installed launcher under qemu-user: a move, the computer's reply, the tune, Escape"
root_mount proc proc "$ROOT/proc"
root_mount bind /dev "$ROOT/dev"
register_emulator
RUN=/tmp/noughts-run
HOST_RUN=$ROOT$RUN
SHARE=$ROOT/usr/share/games/noughts
rm -rf "$HOST_RUN"
mkdir -p "$HOST_RUN"
cp "$SPY" "$HOST_RUN/spy.so"
rm -f "$SHARE"/SDL_window*.bmp
started=$(date +%s)
# exec all the way keeps one process id from the subshell to the emulated
# game. The spy is preloaded into the ARM game alone (QEMU_SET_ENV), not
# into the launcher's shell or the emulator; qemu logs the game's system
# calls to a file (QEMU_STRACE). SDL 2's dummy driver saves every frame it
# presents (SDL_VIDEO_DUMMY_SAVE_FRAMES) in the game's working folder.
(exec chroot "$ROOT" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$RUN/tune.raw SDL_VIDEO_DUMMY_SAVE_FRAMES=1 \
  QEMU_SET_ENV=LD_PRELOAD=$RUN/spy.so QEMU_STRACE=1 QEMU_LOG_FILENAME=$RUN/syscalls.log \
  NOUGHTS_SPY_LOG=$RUN/spy.log NOUGHTS_SPY_SCRIPT="$MOVE_FLIP:kd13,ku13;$((MOVE_FLIP + ESCAPE_FLIP)):kd27,ku27" \
  /usr/games/noughts >"$HOST_RUN/stdout" 2>"$HOST_RUN/stderr") &
GAME_PID=$!
PIDS_TO_STOP="$PIDS_TO_STOP $GAME_PID"
# While it runs: the emulator runs the installed game (in the process the
# launcher's exec made of it, or in a child of the launcher), on
# sdl12-compat's SDL 1.2. binfmt_misc starts the emulator with the program's
# path as the launcher named it, which the root resolves.
GAME_PROCESS=""
# The processes whose parent is PID, from every /proc/N/stat in one pass
# (its name, in parentheses, may hold spaces; the parent follows the state).
children_of() { # pid
  cat /proc/[0-9]*/stat 2>/dev/null | sed -n 's/^\([0-9]*\) .*) [A-Za-z] \([0-9]*\) .*/\1 \2/p' |
    awk -v parent="$1" '$2 == parent { print $1 }'
}
find_emulated_game() {
  local pid program
  kill -0 "$GAME_PID" 2>/dev/null || return 0
  for pid in "$GAME_PID" $(children_of "$GAME_PID"); do
    program=$({ tr '\0' '\n' <"/proc/$pid/cmdline" | sed -n 2p; } 2>/dev/null)
    case $program in
      /*) if [ "$(readlink -f "$ROOT$program")" = "$ROOT/usr/lib/games/noughts/noughts" ]; then
        GAME_PROCESS=$pid
        return 0
      fi ;;
    esac
  done
  return 1
}
game_on_sdl12_compat() {
  grep -q -F "/usr/lib/$(dpkg-architecture -a "$ARCH" -qDEB_HOST_MULTIARCH 2>/dev/null)/sdl12-compat/libSDL-1.2.so" \
    "/proc/$GAME_PROCESS/maps" 2>/dev/null
}
if wait_until 120 find_emulated_game && [ -n "$GAME_PROCESS" ]; then
  check_eq "$ARCH: the installed game runs in the emulator" "$ROOT$EMULATOR" "$(readlink "/proc/$GAME_PROCESS/exe")"
  wait_until 120 game_on_sdl12_compat ||
    fail "$ARCH: the game runs on another SDL 1.2 than sdl12-compat's: $(grep -o '/[^ ]*libSDL-1.2[^ ]*' "/proc/$GAME_PROCESS/maps" 2>/dev/null | sort -u)"
else
  fail "$ARCH: no emulated game from /usr/lib/games/noughts/noughts appeared"
fi
if wait_for_exit "$GAME_PID" 600; then
  check_eq "$ARCH: Escape ends the game with the status the README gives" 1 "$WAITED_STATUS"
else
  fail "$ARCH: the game did not end within 10 minutes of the scripted Escape"
fi
SECONDS_RUN=$(($(date +%s) - started))
FLIPS=$(sed -n 's/^flips //p' "$HOST_RUN/spy.log" 2>/dev/null)
echo "   $FLIPS frames in $SECONDS_RUN s"
record_figure "$FIGURES" "$ARCH: the scripted game under qemu-user" "$FLIPS frames in $SECONDS_RUN s"
check_eq "$ARCH: nothing on the game's standard output" "" "$(cat "$HOST_RUN/stdout")"
# SDL's disk audio driver announces itself; anything else is a fault.
check_eq "$ARCH: nothing on the game's standard error" "" \
  "$(grep -v -e 'You are using the SDL disk' -e 'Writing to file \[' "$HOST_RUN/stderr")"

echo "== $ARCH: the frames SDL 2 presented, against frames composed from data/"
# The pictures as the desktop package installs them, from the source tree:
# a package with a wrong picture must not be held against itself.
DATA=$OUT/data
rm -rf "$DATA"
mkdir -p "$DATA"
for picture in $PICTURES; do
  ln -s "$PROJECT/data/$picture" "$DATA/$picture"
done
ln -sf "$PROJECT/data/desktop/bg.png" "$DATA/bg.png"
FRAME_SCALE=2
saved=$(ls "$SHARE"/SDL_window1-*.bmp 2>/dev/null | wc -l)
# SDL 2 may present the cleared screen before the game's first flip: the
# count of those is what the frames' numbers lead the flips' by.
offset=$((saved - ${FLIPS:-0}))
if [ -z "$FLIPS" ] || [ "$FLIPS" -le $((MOVE_FLIP + 1)) ]; then
  fail "$ARCH: the spy saw ${FLIPS:-no} frames: the game never reached the scripted move"
elif [ "$offset" -lt 0 ] || [ "$offset" -gt 2 ]; then
  fail "$ARCH: SDL 2 saved $saved frames for the game's $FLIPS"
else
  frame_check() { # name flip item...
    local name=$1 flip=$2 bmp
    shift 2
    bmp=$(printf '%s/SDL_window1-%08d.bmp' "$SHARE" $((flip + offset)))
    compose_frame "$OUT/expected-$name.png" "$@"
    rm -f "$OUT/shot-$name.png"
    if ! convert "$bmp" "PNG24:$OUT/shot-$name.png" 2>/dev/null; then
      fail "$ARCH: frame $name (flip $flip): no picture in $bmp"
    elif shows_frame "$OUT/shot-$name.png" "$OUT/expected-$name.png"; then
      echo "   frame $name (flip $flip): matches ($FRAME_DIFFERENCE pixels differ)"
    else
      fail "$ARCH: frame $name (flip $flip): $FRAME_DIFFERENCE pixels differ from the composed frame (see $OUT/shot-$name.png and $OUT/expected-$name.png)"
    fi
  }
  frame_check start "$MOVE_FLIP" "pen 0 0" "bar $START_LEVEL"
  # The X and the computer's O in the frame right after the key.
  frame_check reply $((MOVE_FLIP + 1)) "x 0 0" "o 0 1" "pen 0 0" "bar $START_LEVEL"
  frame_check last "$FLIPS" "x 0 0" "o 0 1" "pen 0 0" "bar $START_LEVEL"
  [ ! -f "$OUT/shot-start.png" ] || [ ! -f "$OUT/shot-reply.png" ] || expect_different reply start
fi
rm -f "$SHARE"/SDL_window*.bmp

echo "== $ARCH: the tune as recorded by SDL's disk audio driver"
# SDL 2's disk driver writes the device's samples with no header: under
# sdl12-compat the device runs at 44,100 Hz, 16-bit stereo, whatever the
# game's 22,050 Hz tune (seen natively too). tests/gp2x/system_sound.py holds
# it against the tune, window by window: no gaps, the level's gain. Debian's
# python3 with its numpy (python3-numpy), whatever python3 comes first on PATH.
/usr/bin/python3 - "$HOST_RUN/tune.raw" "$OUT/tune.wav" <<'PYTHON'
import sys, wave
with wave.open(sys.argv[2], "wb") as recording:
    recording.setnchannels(2)
    recording.setsampwidth(2)
    recording.setframerate(44100)
    recording.writeframes(open(sys.argv[1], "rb").read())
PYTHON
if /usr/bin/python3 tests/gp2x/system_sound.py "$PROJECT/data/$MUSIC" "$OUT/tune.wav" full "$START_LEVEL" >"$OUT/tune.txt" 2>&1; then
  tail -n 2 "$OUT/tune.txt" | sed 's/^/   /'
else
  sed 's/^/   /' "$OUT/tune.txt"
  fail "$ARCH: the tune recorded is not the game's at volume level $START_LEVEL: $(grep -m 3 '^FAIL' "$OUT/tune.txt" | tr '\n' ' ')"
fi
record_figure "$FIGURES" "$ARCH: the tune recorded" \
  "$(($(stat -c %s "$HOST_RUN/tune.raw" 2>/dev/null || echo 0) / 176400)) s; $(grep -m 1 '^volume ' "$OUT/tune.txt")"

echo "== $ARCH: SDL 2 loads libudev once"
tries=$(grep -c -F 'libudev.so' "$HOST_RUN/syscalls.log" 2>/dev/null || true)
echo "   system calls naming libudev.so: ${tries:-0}"
record_figure "$FIGURES" "$ARCH: system calls naming libudev.so in the run" "${tries:-0} in $FLIPS frames"
[ "${tries:-0}" -le "$LIBUDEV_TRIES_ALLOWED" ] ||
  fail "$ARCH: SDL 2 tried to load libudev.so $tries times in $FLIPS frames: libudev1:$ARCH is missing"

finish
