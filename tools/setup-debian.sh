#!/bin/sh
# Installs the Debian packages that playing (--play) or building and testing everything need; does nothing when all are present.
#
# Usage: tools/setup-debian.sh [--play]
#   --play  only what building and playing the game needs (tools/play.sh);
#           without it, everything the test command needs (tools/test.sh)
#
# As root it installs with apt-get; as another user through sudo. A user
# without sudo is told which packages are missing and how to get them, and the
# script ends with status 1.
set -eu

# Playing: a compiler, CMake and SDL 1.2's development files (which bring the
# libraries the game and its launcher run on).
PLAY_PACKAGES="
  g++ make cmake pkg-config
  libsdl1.2-compat-dev libsdl-image1.2-dev libsdl-mixer1.2-dev
"

# The test command: the play list, and the tests', the makers', the ARM
# builds' and the Debian package's tools.
# The last line is the full-system console test's (tools/stages/gp2x-system.sh):
# the emulated board, Debian's kernel source and what building it needs, a FAT
# card image made without mounting, and the sound analysis.
PACKAGES="
  build-essential cmake pkg-config
  libsdl1.2-compat-dev libsdl-image1.2-dev libsdl-mixer1.2-dev
  libgtest-dev googletest libbenchmark-dev valgrind libsdl2-dev
  libpng-dev zlib1g-dev libfreetype-dev fonts-dejavu-core
  xvfb xauth xdotool imagemagick x11-utils
  g++-arm-linux-gnueabi qemu-user gdb-multiarch
  gcc-arm-none-eabi uclibc-source binutils-arm-linux-gnueabi linux-libc-dev-armel-cross xz-utils patch
  zip unzip file
  dpkg-dev lintian appstream desktop-file-utils man-db
  clang-14 libclang-rt-14-dev
  qemu-system-arm linux-source-6.1 bison flex bc time dosfstools mtools python3-numpy
"

MODE=${1:-}
case "$MODE" in
  --play) PACKAGES=$PLAY_PACKAGES ;;
  "") PACKAGES="$PLAY_PACKAGES $PACKAGES" ;;
  *)
    echo "usage: tools/setup-debian.sh [--play]" >&2
    exit 2
    ;;
esac

missing=""
for p in $PACKAGES; do
  case " $missing " in
    *" $p "*) continue ;;
  esac
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -z "$missing" ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1; then
  SUDO="sudo"
else
  {
    echo "setup-debian.sh: these Debian packages are missing:$missing"
    echo "Installing them needs root, and sudo is not here. Either run this script as root"
    echo "(su -c 'tools/setup-debian.sh${MODE:+ $MODE}'), or have them installed:"
    echo "  apt-get install$missing"
    echo "then run the command again."
  } >&2
  exit 1
fi
echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO apt-get install -y -q --no-install-recommends $missing
