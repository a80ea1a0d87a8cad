#!/bin/sh
# Counts the ARM instructions of the computer's costliest reply and of one frame in the console build, under qemu-arm -cpu ti925t with the instruction-counting plugin.
#
# Usage: tools/gp2x-count.sh   (builds the console build first through tools/gp2x-build.sh if it is missing)
#
# The drivers of tools/armel-count.sh (tools/qemu-icount/count.sh) are compiled
# by the console toolchain (build-gp2x/bin/gp2x-g++: old ABI, ARMv4T, static,
# no C++ runtime) at the game's own optimisation, linked with the console
# build's game libraries and its own SDL, SDL_image and SDL_mixer, and run on
# qemu's ARMv4T core. The plugin counts every instruction from the entry of
# chooseMove or drawFrame to its return, callees and SDL's blitters included.
# Also prints the .gpe's size.
set -eu
cd "$(dirname "$0")/.."
BUILD=$(pwd)/build-gp2x
OUT=$BUILD/count
GAME=$BUILD/game

if [ ! -f "$BUILD/noughts-gp2x.zip" ] || [ ! -x "$BUILD/bin/gp2x-g++" ]; then
  sh tools/gp2x-build.sh >&2
fi
RULES_LIB=$(find "$GAME" -name libnoughts_rules.a | head -n 1)
SHELL_LIB=$(find "$GAME" -name libnoughts_shell.a | head -n 1)
if [ -z "$RULES_LIB" ] || [ -z "$SHELL_LIB" ]; then
  echo "gp2x-count: no game libraries in $GAME" >&2
  exit 1
fi
mkdir -p "$OUT"
tools/qemu-icount/selftest.sh "$OUT/qemu-icount" >/dev/null
PLUGIN=$OUT/qemu-icount/libicount.so

SDL_FLAGS=$(PKG_CONFIG_DIR='' PKG_CONFIG_SYSROOT_DIR='' PKG_CONFIG_PATH='' \
  PKG_CONFIG_LIBDIR="$BUILD/prefix/lib/pkgconfig:$BUILD/prefix/share/pkgconfig" \
  pkg-config --static --cflags --libs SDL_image SDL_mixer sdl)
# shellcheck source=tools/qemu-icount/count.sh
. tools/qemu-icount/count.sh
build_count_drivers "$BUILD/bin/gp2x-g++" -std=gnu++17
echo "| Cost (console build, qemu-arm -cpu ti925t) | ARM instructions |"
echo "|---|---:|"
count_costs "$PLUGIN" -cpu ti925t
unzip -p "$BUILD/noughts-gp2x.zip" noughts/noughts.gpe >"$OUT/noughts.gpe"
echo "| noughts.gpe in the zip (bytes) | $(wc -c <"$OUT/noughts.gpe") |"
