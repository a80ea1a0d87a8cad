#!/bin/sh
# Counts the ARM instructions of the computer's costliest reply and of one frame's drawing, under qemu-arm with the instruction-counting plugin.
#
# Usage: tools/armel-count.sh   (builds what is missing through tools/stages/armel.sh)
#
# The drivers (tools/qemu-icount/count.sh) are compiled like the game
# (-mcpu=arm920t, -O2) against the ARM build's own libraries in build-armel/,
# and run under qemu-arm with tools/qemu-icount, which counts every instruction
# from the entry of chooseMove or drawFrame to the return, callees and SDL's
# code included.
set -eu
cd "$(dirname "$0")/.."
BUILD=$(pwd)/build-armel
SYSROOT=$BUILD/sysroot
OUT=$BUILD/count
RULES_LIB=$BUILD/rules/libnoughts_rules.a
SHELL_LIB=$BUILD/shell/libnoughts_shell.a

if [ ! -f "$SHELL_LIB" ] || [ ! -f "$RULES_LIB" ]; then
  sh tools/stages/armel.sh
fi
cmake --build "$BUILD" --target noughts_shell noughts_rules >/dev/null
tools/qemu-icount/selftest.sh "$BUILD/qemu-icount" >/dev/null
PLUGIN=$BUILD/qemu-icount/libicount.so
mkdir -p "$OUT"

SDL_FLAGS=$(PKG_CONFIG_DIR='' PKG_CONFIG_SYSROOT_DIR="$SYSROOT" \
  PKG_CONFIG_LIBDIR="$SYSROOT/usr/lib/arm-linux-gnueabi/pkgconfig:$SYSROOT/usr/share/pkgconfig" \
  pkg-config --cflags --libs SDL_image SDL_mixer sdl)
# shellcheck source=tools/qemu-icount/count.sh
. tools/qemu-icount/count.sh
build_count_drivers arm-linux-gnueabi-g++ --sysroot="$SYSROOT" -mcpu=arm920t -std=c++17
echo "| Cost (Debian armel build, qemu-arm) | ARM instructions |"
echo "|---|---:|"
count_costs "$PLUGIN" -L "$SYSROOT"
