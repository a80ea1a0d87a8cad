#!/bin/bash
# The Debian package for ARM players (arm64 and armhf): cross-built twice by dpkg-buildpackage in a kept Debian 12 root (the same bytes both times), checked with lintian, then each installed with apt into a Debian 12 of its architecture and played there under qemu-user.
#
# Usage: tools/stages/deb-cross.sh [--prove-it-fails]
#   --prove-it-fails  also plant faults in copies of the packages and require
#                     each check to refuse its own with its message
# Environment:
#   NOUGHTS_DEB_CROSS_DIR     the stage's folder (default build-deb-cross): per
#                             architecture the two builds (ARCH/, ARCH/again/),
#                             the spy built for it, the runs; figures.txt
#   NOUGHTS_DEB_CROSS_ROOTS   the roots' folder (default build-deb-cross-root):
#                             cross/ (the build root), player-ARCH/, archives/
#   NOUGHTS_FRESH_ROOT_DIR    the pristine minbase root's folder, shared with the
#                             deb stage (default build-deb-root)
#   NOUGHTS_DEB_CROSS_ARCHES  the architectures (default "arm64 armhf")
#
# The cross build needs a root of its own: the build machine's amd64
# libsdl-mixer1.2-dev and an ARM one cannot be installed together, since
# libmad0-dev, which it depends on, is not Multi-Arch. For the same reason
# one root holds the build dependencies of one ARM architecture at a time:
# the root (build-deb-cross-root/cross: the pristine root, arm64 and armhf
# added, both cross compilers) is kept, apt's packages are kept in
# build-deb-cross-root/archives, and apt-get build-dep swaps the ARM -dev
# packages when the other architecture is built, starting with the one
# installed. The root is made again when debian/control changes; its package
# lists are fetched once then (no apt-get update on a kept run), and the
# player roots take their copy.
#
# Like tools/stages/deb.sh, the builds are kept for the tree they were made
# from, so a second run of an unchanged tree goes straight to the checks.
# Needs root (chroot, mount, binfmt_misc): another user runs it through sudo;
# without either, its last line says that it did not run, and why.
set -eu
cd "$(dirname "$0")/../.."
. tools/lib.sh
PROJECT=$(pwd)
PROVE=0
case ${1:-} in
  --prove-it-fails) PROVE=1 ;;
  "") ;;
  *) die "usage: tools/stages/deb-cross.sh [--prove-it-fails]" ;;
esac
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    exec sudo NOUGHTS_DEB_CROSS_DIR="${NOUGHTS_DEB_CROSS_DIR:-}" NOUGHTS_DEB_CROSS_ROOTS="${NOUGHTS_DEB_CROSS_ROOTS:-}" \
      NOUGHTS_FRESH_ROOT_DIR="${NOUGHTS_FRESH_ROOT_DIR:-}" NOUGHTS_DEB_CROSS_ARCHES="${NOUGHTS_DEB_CROSS_ARCHES:-}" \
      bash "$0" "$@"
  fi
  echo "deb-cross: NOT RUN: it needs root (chroot, mount, binfmt_misc), and this user is not root and has no sudo"
  exit 0
fi
need_tools git debootstrap chroot mount umount lintian dpkg-deb dpkg-parsechangelog dpkg-architecture readelf sha256sum
STARTED=$(date +%s)

OUT=${NOUGHTS_DEB_CROSS_DIR:-build-deb-cross}
case $OUT in /*) ;; *) OUT=$PROJECT/$OUT ;; esac
ROOTS=${NOUGHTS_DEB_CROSS_ROOTS:-build-deb-cross-root}
case $ROOTS in /*) ;; *) ROOTS=$PROJECT/$ROOTS ;; esac
BASE=${NOUGHTS_FRESH_ROOT_DIR:-build-deb-root}
case $BASE in /*) ;; *) BASE=$PROJECT/$BASE ;; esac
ARCHES=${NOUGHTS_DEB_CROSS_ARCHES:-arm64 armhf}
export NOUGHTS_DEB_CROSS_ROOTS=$ROOTS NOUGHTS_FRESH_ROOT_DIR=$BASE
CROSS=$ROOTS/cross
FIGURES=$OUT/figures.txt
mkdir -p "$OUT" "$ROOTS/archives"

. tools/debian-root.sh
. tests/outside/lib.sh
trap 'stop_started; root_unmount_all' EXIT
trap 'exit 130' INT TERM HUP

VERSION=$(dpkg-parsechangelog -l debian/changelog -SVersion)
COMMIT=$(git stash create)
[ -n "$COMMIT" ] || COMMIT=$(git rev-parse HEAD)
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)
# Exported for dpkg-deb too: a planted package packed again is the same
# bytes but for its fault.
export SOURCE_DATE_EPOCH
KEY=$(git rev-parse "$COMMIT^{tree}")-$SOURCE_DATE_EPOCH
JOBS=$(parallel_jobs)

triplet() { dpkg-architecture -a "$1" -qDEB_HOST_GNU_TYPE 2>/dev/null; }
# What readelf says of the game each architecture must hold.
elf_machine() {
  case $1 in
    arm64) echo AArch64 ;;
    armhf) echo ARM ;;
    *) die "no ELF machine known for $1" ;;
  esac
}
for arch in $ARCHES; do
  [ -n "$(triplet "$arch")" ] || die "dpkg-architecture knows no architecture $arch"
  elf_machine "$arch" >/dev/null
done

in_cross() {
  chroot "$CROSS" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
    SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH" "$@" </dev/null
}

# ---- the cross root: made once per debian/control, kept ----

CROSS_KEY="control $(sha256sum debian/control | cut -d' ' -f1) arches $ARCHES"
root_begin "$BASE"
if [ -f "$ROOTS/cross.key" ] && [ "$(cat "$ROOTS/cross.key")" = "$CROSS_KEY" ] && [ -d "$CROSS" ]; then
  echo "== the cross root, kept ($CROSS)"
else
  echo "== the cross root: the pristine root with $ARCHES added and their cross compilers"
  started=$(date +%s)
  rm -f "$ROOTS/cross.key"
  root_copy_bare "$CROSS"
  printf '#!/bin/sh\nexit 101\n' >"$CROSS/usr/sbin/policy-rc.d"
  chmod 755 "$CROSS/usr/sbin/policy-rc.d"
  for arch in $ARCHES; do
    in_cross dpkg --add-architecture "$arch"
  done
  root_mount proc proc "$CROSS/proc"
  root_mount bind /dev "$CROSS/dev"
  root_mount bind "$ROOTS/archives" "$CROSS/var/cache/apt/archives"
  in_cross apt-get update -q >"$OUT/cross-update.log" 2>&1 ||
    { tail -n 20 "$OUT/cross-update.log" >&2; die "apt-get update in the cross root failed"; }
  # Both cross compilers at once (they install side by side): only the
  # ARM -dev packages change between the two architectures' builds.
  # shellcheck disable=SC2046
  in_cross apt-get install -y -q --no-install-recommends build-essential \
    $(for arch in $ARCHES; do echo "crossbuild-essential-$arch"; done) >"$OUT/cross-install.log" 2>&1 ||
    { tail -n 30 "$OUT/cross-install.log" >&2; die "apt could not install the cross compilers in the cross root"; }
  root_unmount_all
  echo "$CROSS_KEY" >"$ROOTS/cross.key"
  record_figure "$FIGURES" "the cross root made (update and cross compilers)" "$(($(date +%s) - started)) s"
fi
root_mount proc proc "$CROSS/proc"
root_mount bind /dev "$CROSS/dev"
root_mount bind "$ROOTS/archives" "$CROSS/var/cache/apt/archives"
root_mount bind "$OUT" "$CROSS/build"

# The ARM -dev packages of ARCH in the cross root, by apt-get build-dep on
# the tree: apt takes out the other architecture's where they clash.
DEPS_STAMP=$CROSS/var/lib/noughts-build-deps
cross_deps() { # arch tree
  if [ "$(cat "$DEPS_STAMP" 2>/dev/null)" = "$1 $CROSS_KEY" ]; then
    return
  fi
  local started
  started=$(date +%s)
  echo "   the build dependencies for $1 (apt-get build-dep -a $1 -P cross,nocheck)"
  rm -f "$DEPS_STAMP"
  if ! in_cross apt-get build-dep -y -q --no-install-recommends -a "$1" -P cross,nocheck "$2" \
    >"$OUT/$1-deps.log" 2>&1; then
    tail -n 30 "$OUT/$1-deps.log" >&2
    die "apt-get build-dep -a $1 failed in the cross root (see $OUT/$1-deps.log)"
  fi
  echo "$1 $CROSS_KEY" >"$DEPS_STAMP"
  record_figure "$FIGURES" "$1: build dependencies installed in the cross root" "$(($(date +%s) - started)) s"
}

# SDL 2's headers for ARCH, for the spy's virtual pad: unpacked from
# libsdl2-dev, not installed (its own -dev dependencies would double the root).
sdl2_headers() { # arch
  local dir=$OUT/$1-sdl2
  if [ "$(cat "$dir/.key" 2>/dev/null)" = "$CROSS_KEY" ]; then
    return
  fi
  rm -rf "$dir"
  mkdir -p "$dir/debs"
  in_cross sh -c "cd /build/$1-sdl2/debs && apt-get download -q libsdl2-dev:$1" >"$OUT/$1-sdl2.log" 2>&1 ||
    { cat "$OUT/$1-sdl2.log" >&2; die "apt could not download libsdl2-dev:$1"; }
  dpkg-deb -x "$dir"/debs/*.deb "$dir/tree"
  echo "$CROSS_KEY" >"$dir/.key"
}

# A tree of the commit (the tracked files as they stand, as tools/deb-build.sh
# takes it) in FOLDER/noughts-VERSION.
make_tree() { # folder
  rm -rf "$1"
  mkdir -p "$1/src"
  git archive --format=tar "$COMMIT" | tar -xf - -C "$1/src"
  mv "$1/src" "$1/noughts-$VERSION"
}

# The tree in FOLDER built for ARCH, its outputs beside it.
cross_build() { # arch folder
  local arch=$1 folder=$2 inner
  inner=/build/${folder#"$OUT"/}
  if ! in_cross env DEB_BUILD_OPTIONS="nocheck parallel=$JOBS" DEB_BUILD_PROFILES="cross nocheck" \
    sh -c "cd $inner/noughts-$VERSION && dpkg-buildpackage -a $arch -Pcross,nocheck -us -uc -b" >"$folder/build.log" 2>&1; then
    tail -n 40 "$folder/build.log" >&2
    die "dpkg-buildpackage -a $arch failed (the whole log: $folder/build.log)"
  fi
}

# The spy, tests/outside/spy.cpp, built for ARCH with its cross compiler, as
# tests/outside.cmake builds it for the machine.
build_spy() { # arch
  local arch=$1 t
  t=$(triplet "$arch")
  sdl2_headers "$arch"
  in_cross sh -c "cd /build/$arch/noughts-$VERSION/tests/outside &&
    $t-g++ -std=c++17 -O2 -fPIC -c virtual_pad.cpp -o /build/$arch/virtual_pad.o \
      -I/build/$arch-sdl2/tree/usr/include/SDL2 -I/build/$arch-sdl2/tree/usr/include/$t &&
    $t-g++ -std=c++17 -O2 -fPIC -shared -D_GNU_SOURCE=1 -D_REENTRANT -I/usr/include/SDL \
      spy.cpp frame_script.cpp /build/$arch/virtual_pad.o -ldl -o /build/$arch/spy.so" >"$OUT/$arch/spy.log" 2>&1 ||
    { cat "$OUT/$arch/spy.log" >&2; die "the spy did not build for $arch"; }
}

# ---- the checks, each a command that prints FAIL lines and returns 1 ----

# Two builds of one tree: the same bytes.
same_builds() { # arch first-folder second-folder
  local file first second failures=0
  for file in "noughts_${VERSION}_$1.deb" "noughts-dbgsym_${VERSION}_$1.deb"; do
    first=$(sha256sum "$2/$file" 2>/dev/null | cut -d' ' -f1)
    second=$(sha256sum "$3/$file" 2>/dev/null | cut -d' ' -f1)
    echo "   $file: ${first:-missing}, ${second:-missing}"
    if [ -z "$first" ] || [ "$first" != "$second" ]; then
      echo "FAIL: two builds of one tree give different $file"
      failures=1
    fi
  done
  return $failures
}

# The package's fields: version, architecture, section; sdl12-compat in its
# dependencies and libudev1 among its recommendations.
package_fields() { # arch deb
  local failures=0 relations
  field_is() { # name expected
    local actual
    actual=$(dpkg-deb -f "$DEB_CHECKED" "$1")
    [ "$actual" = "$2" ] || { echo "FAIL: the package's $1 is '$actual', not '$2'"; failures=1; }
  }
  DEB_CHECKED=$2
  field_is Version "$VERSION"
  field_is Architecture "$1"
  field_is Section games
  relations=$(dpkg-deb -f "$2" Depends | tr ',' '\n' | sed 's/^ *//')
  echo "$relations" | grep -q -x -E 'libsdl1\.2-compat( \([^)]*\))?' ||
    { echo "FAIL: the package does not depend on libsdl1.2-compat, the runtime its launcher promises"; failures=1; }
  relations=$(dpkg-deb -f "$2" Recommends | tr ',' '\n' | sed 's/^ *//')
  echo "$relations" | grep -q -x -E 'libudev1( \([^)]*\))?' ||
    { echo "FAIL: the package does not recommend libudev1, without which SDL 2 tries to load it at every frame"; failures=1; }
  return $failures
}

# The game in the package is a program of the package's architecture: ELF
# for its machine, and on armhf the hard-float ABI and ARMv7, Debian's armhf
# baseline (so no ARMv6 Raspberry Pi runs it).
game_elf() { # arch deb
  local dir header want failures=0
  dir=$(mktemp -d "$OUT/elf.XXXXXX")
  dpkg-deb -x "$2" "$dir"
  header=$(LC_ALL=C readelf -h "$dir/usr/lib/games/noughts/noughts" 2>&1)
  want=$(elf_machine "$1")
  if ! echo "$header" | grep -q -E "^ *Machine: +$want\$"; then
    echo "FAIL: the game in $(basename "$2") is not a program for $want: $(echo "$header" | sed -n 's/^ *Machine: *//p')"
    failures=1
  fi
  if [ "$1" = armhf ]; then
    echo "$header" | grep -q -E '^ *Flags: .*hard-float ABI' ||
      { echo "FAIL: the armhf game does not use the hard-float ABI"; failures=1; }
    local cpu
    cpu=$(LC_ALL=C readelf -A "$dir/usr/lib/games/noughts/noughts" | sed -n 's/^ *Tag_CPU_arch: *//p')
    [ "$cpu" = v7 ] || { echo "FAIL: the armhf game is built for ARM ${cpu:-unknown}, not v7 (Debian's armhf baseline)"; failures=1; }
  fi
  rm -rf "$dir"
  return $failures
}

# lintian as tools/stages/deb.sh runs it: every tag shown, no error, no warning.
lintian_clean() { # file report
  if lintian --fail-on error,warning --display-info --pedantic --show-overrides "$1" >"$2" 2>&1; then
    sed 's/^/   /' "$2"
    return 0
  fi
  sed 's/^/   /' "$2"
  echo "FAIL: lintian finds errors or warnings in $(basename "$1"): $(grep -E '^[EW]: ' "$2" | head -n 3 | tr '\n' ' ')"
  return 1
}

# Runs one check; its FAIL lines count among the stage's failures.
run_check() { # check args...
  local output status=0
  output=$("$@") || status=$?
  [ -z "$output" ] || echo "$output"
  if [ "$status" -ne 0 ]; then
    echo "$output" | grep -q '^FAIL' || echo "FAIL: $1 $*"
    FAILURES=$((FAILURES + 1))
  fi
}

# ---- each architecture: built twice, checked, then played ----

# The architecture whose -dev packages the root holds goes first, so a run
# swaps them once at most.
installed_arch=$(cut -d' ' -f1 "$DEPS_STAMP" 2>/dev/null || true)
ORDER=""
for arch in $ARCHES; do
  if [ "$arch" = "$installed_arch" ]; then ORDER="$arch $ORDER"; else ORDER="$ORDER $arch"; fi
done

for arch in $ORDER; do
  NAME=noughts_${VERSION}_$arch
  DIR=$OUT/$arch
  echo "== $arch: two builds by dpkg-buildpackage -a $arch -Pcross,nocheck in the cross root"
  if [ -f "$DIR/built-$KEY" ] && [ -f "$DIR/$NAME.deb" ] && [ -f "$DIR/again/$NAME.deb" ] && [ -f "$DIR/spy.so" ]; then
    echo "   kept from an earlier run of this tree ($DIR/built-$KEY)"
  else
    rm -rf "$DIR"
    make_tree "$DIR"
    cross_deps "$arch" "/build/$arch/noughts-$VERSION"
    started=$(date +%s)
    cross_build "$arch" "$DIR"
    record_figure "$FIGURES" "$arch: package build" "$(($(date +%s) - started)) s"
    make_tree "$DIR/again"
    cross_build "$arch" "$DIR/again"
    build_spy "$arch"
    touch "$DIR/built-$KEY"
  fi
  DEB=$DIR/$NAME.deb
  run_check same_builds "$arch" "$DIR" "$DIR/again"
  record_figure "$FIGURES" "$arch: sha256 of $NAME.deb, both builds" \
    "$(sha256sum "$DEB" "$DIR/again/$NAME.deb" | cut -d' ' -f1 | tr '\n' ' ')"
  record_figure "$FIGURES" "$arch: $NAME.deb" "$(stat -c %s "$DEB") bytes"
  echo "== $arch: the package's fields and its game's machine"
  echo "   Depends: $(dpkg-deb -f "$DEB" Depends)"
  echo "   Recommends: $(dpkg-deb -f "$DEB" Recommends)"
  run_check package_fields "$arch" "$DEB"
  run_check game_elf "$arch" "$DEB"
  echo "== $arch: lintian on the .changes: no errors, no warnings (every tag shown, info and pedantic too)"
  run_check lintian_clean "$DIR/$NAME.changes" "$DIR/lintian.txt"
  echo "== $arch: installed with apt into a Debian 12 with $arch added, and played under qemu-user"
  NOUGHTS_DEB_CROSS_FIGURES=$FIGURES bash tools/stages/deb-cross-player.sh "$arch" "$DEB" "$DIR/spy.so" "$DIR/run" ||
    FAILURES=$((FAILURES + 1))
done

# ---- planted faults: each check refuses its own ----

# Kept for the same tree and packages (NOUGHTS_PROVE_AGAIN=1 plants them again).
PROOF=$OUT/planted-proof
if [ "$PROVE" -eq 1 ]; then
  # shellcheck disable=SC2046
  PROOF_KEY=$(proof_key $(for arch in $ARCHES; do echo "$OUT/$arch/noughts_${VERSION}_$arch.deb"; done))
  if proof_kept "$PROOF" "$PROOF_KEY"; then
    echo "== planted faults, each in a copy of a package: every check must refuse its own"
    proof_kept_said "$PROOF"
    PROVE=0
  fi
fi
if [ "$PROVE" -eq 1 ]; then
  echo "== planted faults, each in a copy of a package: every check must refuse its own"
  PLANTED=$OUT/planted
  rm -rf "$PLANTED"
  mkdir -p "$PLANTED"
  CAUGHT=0
  caught() { # fault_caught's arguments
    if fault_caught "$@"; then CAUGHT=$((CAUGHT + 1)); else fail "planted fault '$1' was not refused as it must be"; fi
  }
  # A package unpacked into PLANTED/NAME/tree, for a fault to be planted in.
  unpack() { # name deb
    rm -rf "${PLANTED:?}/$1"
    mkdir -p "$PLANTED/$1"
    dpkg-deb -R "$2" "$PLANTED/$1/tree"
  }
  # Packed again as PLANTED/NAME/FILE, with the time stamps it had,
  # uncompressed unless a compressor is named (quick, and the checks read
  # either).
  pack() { # name file [compressor]
    dpkg-deb --root-owner-group "-Z${3:-none}" -b "$PLANTED/$1/tree" "$PLANTED/$1/$2" >/dev/null
  }
  first=${ARCHES%% *}
  NAME=noughts_${VERSION}_$first
  DEB=$OUT/$first/$NAME.deb

  # The second build made without SOURCE_DATE_EPOCH, its files stamped with
  # the time of the build rather than the commit's: the two builds differ.
  unpack stamped "$OUT/$first/again/$NAME.deb"
  find "$PLANTED/stamped/tree" -exec touch -h {} +
  (unset SOURCE_DATE_EPOCH && pack stamped "$NAME.deb" xz)
  cp "$OUT/$first/again/noughts-dbgsym_${VERSION}_$first.deb" "$PLANTED/stamped/"
  caught "files stamped at build time" "$PLANTED/stamped.out" --alone \
    "FAIL: two builds of one tree give different $NAME.deb" -- same_builds "$first" "$OUT/$first" "$PLANTED/stamped"

  # The runtime left out of the dependencies, libudev1 out of the
  # recommendations.
  unpack no-compat "$DEB"
  plant_fault "no sdl12-compat" "$PLANTED/no-compat/tree/DEBIAN/control" 's/^\(Depends: .*\)libsdl1\.2-compat[^,]*, /\1/'
  pack no-compat "$NAME.deb"
  caught "no sdl12-compat" "$PLANTED/no-compat.out" --alone \
    "FAIL: the package does not depend on libsdl1.2-compat" -- package_fields "$first" "$PLANTED/no-compat/$NAME.deb"
  unpack no-udev "$DEB"
  plant_fault "no libudev1" "$PLANTED/no-udev/tree/DEBIAN/control" 's/^(Recommends: .*)libudev1(, )?/\1/; s/, *$//' -E
  pack no-udev "$NAME.deb"
  caught "no libudev1 recommended" "$PLANTED/no-udev.out" --alone \
    "FAIL: the package does not recommend libudev1" -- package_fields "$first" "$PLANTED/no-udev/$NAME.deb"

  # A maintainer with no address: lintian's error.
  unpack maintainer "$DEB"
  plant_fault "maintainer without address" "$PLANTED/maintainer/tree/DEBIAN/control" 's/^Maintainer: \(.*\) <.*>$/Maintainer: \1/'
  pack maintainer "$NAME.deb"
  caught "maintainer without address" "$PLANTED/maintainer.out" --alone "FAIL: lintian finds errors or warnings in $NAME.deb" \
    -- lintian_clean "$PLANTED/maintainer/$NAME.deb" "$PLANTED/maintainer.lintian"

  # The other architecture's game in the package.
  other=""
  for arch in $ARCHES; do [ "$arch" = "$first" ] || other=${other:-$arch}; done
  if [ -n "$other" ]; then
    unpack other-game "$DEB"
    dpkg-deb --fsys-tarfile "$OUT/$other/noughts_${VERSION}_$other.deb" |
      tar -xOf - ./usr/lib/games/noughts/noughts >"$PLANTED/other-game/tree/usr/lib/games/noughts/noughts"
    pack other-game "$NAME.deb"
    caught "the $other game in the $first package" "$PLANTED/other-game.out" --alone \
      "FAIL: the game in $NAME.deb is not a program for $(elf_machine "$first")" -- game_elf "$first" "$PLANTED/other-game/$NAME.deb"
  fi
  # An ARMv6 hard-float game in the armhf package, as another distribution's
  # armhf builds it: Debian's own start files are ARMv7, so the planted
  # program is built without them.
  case " $ARCHES " in
    *" armhf "*)
      unpack armv6 "$OUT/armhf/noughts_${VERSION}_armhf.deb"
      printf 'void _start(void) { for (;;) ; }\n' >"$PLANTED/armv6/start.c"
      in_cross "$(triplet armhf)-gcc" -march=armv6+fp -mfloat-abi=hard -marm -nostdlib -static \
        -o /build/planted/armv6/tree/usr/lib/games/noughts/noughts /build/planted/armv6/start.c
      pack armv6 "noughts_${VERSION}_armhf.deb"
      caught "an ARMv6 game in the armhf package" "$PLANTED/armv6.out" --alone \
        "FAIL: the armhf game is built for ARM v6, not v7" -- game_elf armhf "$PLANTED/armv6/noughts_${VERSION}_armhf.deb"
      ;;
  esac

  # What a player meets: each planted package installed over the real one in
  # a copy of the player's root, and played there.
  PLAYER=$ROOTS/player-$first
  COPY=$ROOTS/planted-$first
  echo "   a copy of the $first player's root for the planted packages (an overlay of it)"
  root_overlay "$PLAYER" "$COPY"
  install_planted() { # name
    cp "$PLANTED/$1/$NAME.deb" "$COPY/tmp/planted.deb"
    chroot "$COPY" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin dpkg -i /tmp/planted.deb >"$PLANTED/$1.install" 2>&1
  }
  play_planted() { # name
    NOUGHTS_DEB_CROSS_FIGURES=$PLANTED/$1/figures.txt bash tools/stages/deb-cross-player.sh "$first" "$PLANTED/$1/$NAME.deb" "$OUT/$first/spy.so" "$PLANTED/$1/run" "$COPY"
  }
  # The X drawn with the O's picture.
  unpack x-picture "$DEB"
  cp data/o.png "$PLANTED/x-picture/tree/usr/share/games/noughts/data/x.png"
  pack x-picture "$NAME.deb"
  install_planted x-picture
  caught "the X drawn with the O's picture" "$PLANTED/x-picture.out" --alone \
    "FAIL: $first: frame reply (flip " "FAIL: $first: frame last" -- play_planted x-picture
  # The tune at half its loudness.
  unpack quiet-tune "$DEB"
  /usr/bin/python3 - "$PLANTED/quiet-tune/tree/usr/share/games/noughts/data/$MUSIC" <<'PYTHON'
import sys, wave, numpy
with wave.open(sys.argv[1], "rb") as tune:
    params, frames = tune.getparams(), tune.readframes(tune.getnframes())
with wave.open(sys.argv[1], "wb") as tune:
    tune.setparams(params)
    tune.writeframes((numpy.frombuffer(frames, dtype="<i2") // 2).astype("<i2").tobytes())
PYTHON
  pack quiet-tune "$NAME.deb"
  install_planted quiet-tune
  caught "the tune at half its loudness" "$PLANTED/quiet-tune.out" --alone \
    "FAIL: $first: the tune recorded is not the game's at volume level" -- play_planted quiet-tune
  # A launcher that ends with status 0 whatever the game's.
  unpack launcher-status "$DEB"
  plant_fault "launcher status" "$PLANTED/launcher-status/tree/usr/games/noughts" \
    's|^exec \("$here/[^"]*"\) "$@"$|\1 "$@" \|\| exit 0|'
  pack launcher-status "$NAME.deb"
  install_planted launcher-status
  caught "the launcher's status 0" "$PLANTED/launcher-status.out" --alone \
    "FAIL: $first: Escape ends the game with the status the README gives" -- play_planted launcher-status
  # No libudev1: the package without the recommendation, on a system
  # without it.
  install_planted no-udev
  chroot "$COPY" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
    apt-get remove -y -q "libudev1:$first" >"$PLANTED/no-udev.remove" 2>&1 ||
    fail "apt could not remove libudev1:$first from the copy (see $PLANTED/no-udev.remove)"
  caught "no libudev1 on the player's machine" "$PLANTED/no-udev-play.out" --alone \
    "FAIL: $first: SDL 2 tried to load libudev.so" -- play_planted no-udev
  root_overlay_remove "$COPY"
  echo "   $CAUGHT planted faults refused"
  [ "$FAILURES" -ne 0 ] || proof_made "$PROOF" "$PROOF_KEY"
fi

record_figure "$FIGURES" "the stage" "$(($(date +%s) - STARTED)) s"
if [ "$FAILURES" -ne 0 ]; then
  echo "deb-cross: $FAILURES check(s) failed" >&2
  exit 1
fi
echo "deb-cross: the packages for $ARCHES passed: built twice alike, lintian clean, played under qemu-user"
