#!/bin/sh
# Installs the Debian packages that playing (--play) or building and testing everything need; does nothing when all are present.
#
# Usage: tools/setup-debian.sh [--play]
#   --play  only what building and playing the game needs (tools/play.sh);
#           without it, everything the test command needs (tools/test.sh)
#
# One list of what the game's build and its test suite need: debian/control's
# Build-Depends, installed with apt-get build-dep on this source tree; --play
# is the same list without the tests' packages (the nocheck build profile) and
# without debhelper, which only the Debian package's build uses (with it come
# autoconf, automake, libtool, gettext and man-db): the compiler (apt's
# build-essential), CMake, pkg-config and SDL's development packages.
# Only what the test command's other stages need beyond it is named here.
# As root it installs with apt-get; as another user through sudo. A user
# without sudo is told which packages are missing and how to get them, and the
# script ends with status 1.
set -eu
SOURCE=$(cd "$(dirname "$0")/.." && pwd)

# Beyond the Build-Depends, by stage: the benchmarks; the package's checks and
# its fresh Debian 12; the armel build (GoogleTest's sources, built for ARM);
# the console build; the full-system console test (the emulated board,
# Debian's kernel source and what building it needs, a FAT card image made
# without mounting, and the sound analysis); the Windows edition (mingw-w64,
# its posix-thread C++ library for GoogleTest,
# wine to run it, icoutils for its icon; and every library Debian's classic
# SDL 1.2, libsdl1.2debian, depends on: the stage unpacks that one package
# beside the machine's sdl12-compat, which it conflicts with, so its
# dependencies must be here already; tools/stages/classic-sdl-needs.sh holds
# the stage to this list); the browser edition (emscripten, and the three
# engines its page is played in: chromium, firefox-esr, and WebKitGTK's
# webkit2gtk-driver with its MiniBrowser).
EXTRA_PACKAGES="
  libbenchmark-dev valgrind
  lintian appstream desktop-file-utils man-db debootstrap
  googletest g++-arm-linux-gnueabi qemu-user gdb-multiarch
  gcc-arm-none-eabi uclibc-source binutils-arm-linux-gnueabi linux-libc-dev-armel-cross xz-utils patch file
  qemu-system-arm linux-source-6.1 bison flex bc time dosfstools mtools python3-numpy
  g++-mingw-w64-x86-64-win32 g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools wine wine64 icoutils
  libasound2 libc6 libcaca0 libpulse0 libx11-6 libxext6
  emscripten chromium python3-websocket firefox-esr webkit2gtk-driver vorbis-tools
"

# npm, for Lighthouse in the browser stage: Debian's package, unless the
# machine's Node.js brings its own (NodeSource's nodejs provides npm and
# conflicts with Debian's).
command -v npm >/dev/null 2>&1 || EXTRA_PACKAGES="$EXTRA_PACKAGES npm"

MODE=${1:-}
# The source tree apt-get build-dep reads debian/control from.
BUILD_SOURCE=$SOURCE
case "$MODE" in
  --play)
    PROFILE="-P nocheck"
    EXTRA_PACKAGES=""
    # A copy of debian/control without the debhelper-compat relation, in a
    # folder of its own: apt still reads the one list, with its profiles.
    BUILD_SOURCE=$(mktemp -d "${TMPDIR:-/tmp}/noughts-play.XXXXXX")
    trap 'rm -rf "$BUILD_SOURCE"' EXIT
    mkdir "$BUILD_SOURCE/debian"
    sed '/^Build-Depends:/,/^[^[:space:]]/ s/debhelper-compat[^,]*,[[:space:]]*//' "$SOURCE/debian/control" \
      >"$BUILD_SOURCE/debian/control"
    ;;
  "") PROFILE="" ;;
  *)
    echo "usage: tools/setup-debian.sh [--play]" >&2
    exit 2
    ;;
esac

# What apt would install for the build: without package lists yet (a fresh
# machine) it cannot say, and the install below finds out.
# shellcheck disable=SC2086
if simulated=$(apt-get -s $PROFILE build-dep "$BUILD_SOURCE/" 2>&1); then
  build_missing=$(echo "$simulated" | sed -n 's/^Inst \([^ ]*\) .*/\1/p' | tr '\n' ' ')
  # How a person without sudo installs them: for --play, the list itself
  # (the filtered copy of debian/control goes when this script ends).
  if [ "$BUILD_SOURCE" = "$SOURCE" ]; then
    build_how="apt-get build-dep${PROFILE:+ $PROFILE} $SOURCE/"
  else
    build_how="apt-get install --no-install-recommends $(echo $build_missing)"
  fi
else
  build_missing="(debian/control's Build-Depends: apt has no package lists yet)"
  build_how="apt-get build-dep${PROFILE:+ $PROFILE} $SOURCE/"
  [ "$BUILD_SOURCE" = "$SOURCE" ] || build_how="apt-get update"
fi
extra_missing=""
for p in $EXTRA_PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    extra_missing="$extra_missing $p"
  fi
done
build_missing=$(echo $build_missing)
extra_missing=$(echo $extra_missing)

if [ -z "$build_missing" ] && [ -z "$extra_missing" ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1; then
  SUDO="sudo"
else
  {
    echo "setup-debian.sh: these Debian packages are missing: $build_missing${extra_missing:+ $extra_missing}"
    echo "Installing them needs root, and sudo is not here. Either run this script as root"
    echo "(su -c 'tools/setup-debian.sh${MODE:+ $MODE}'), or have them installed:"
    [ -z "$build_missing" ] || echo "  $build_how"
    [ -z "$extra_missing" ] || echo "  apt-get install $extra_missing"
    echo "then run the command again."
  } >&2
  exit 1
fi
echo "Installing: $build_missing${extra_missing:+ $extra_missing}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
if [ -n "$build_missing" ]; then
  # shellcheck disable=SC2086
  $SUDO apt-get build-dep -y -q --no-install-recommends $PROFILE "$BUILD_SOURCE/"
fi
if [ -n "$extra_missing" ]; then
  # shellcheck disable=SC2086
  $SUDO apt-get install -y -q --no-install-recommends $extra_missing
fi
