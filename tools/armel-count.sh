#!/bin/sh
# Counts the ARM instructions of the computer's costliest reply and of one frame's drawing, under qemu-arm with the instruction-counting plugin.
#
# Usage: tools/armel-count.sh   (builds what is missing through tools/armel-test.sh)
#
# The drivers are compiled like the game (-mcpu=arm920t, -O2) against the ARM
# build's own libraries in build-armel/, and run under qemu-arm with
# tools/qemu-icount, which counts every instruction from the entry of
# chooseMove or drawFrame to the return, callees and SDL's code included.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=$ROOT/build-armel
SYSROOT=$BUILD/sysroot
OUT=$BUILD/count

if [ ! -f "$BUILD/shell/libnoughts_shell.a" ] || [ ! -f "$BUILD/rules/libnoughts_rules.a" ]; then
  sh tools/armel-test.sh
fi
cmake --build "$BUILD" --target noughts_shell noughts_rules >/dev/null
tools/qemu-icount/selftest.sh "$BUILD/qemu-icount" >/dev/null
PLUGIN=$BUILD/qemu-icount/libicount.so
mkdir -p "$OUT"

CXX="arm-linux-gnueabi-g++ --sysroot=$SYSROOT"
CXXFLAGS="-mcpu=arm920t -O2 -g -DNDEBUG -std=c++17 -Wall -Wextra -Wpedantic -Wshadow -Werror"
SDL_FLAGS=$(PKG_CONFIG_DIR='' PKG_CONFIG_SYSROOT_DIR="$SYSROOT" \
  PKG_CONFIG_LIBDIR="$SYSROOT/usr/lib/arm-linux-gnueabi/pkgconfig:$SYSROOT/usr/share/pkgconfig" \
  pkg-config --cflags --libs SDL_image SDL_mixer sdl)

# shellcheck disable=SC2086
$CXX $CXXFLAGS -Irules -Ibench -o "$OUT/reply_cost" bench/reply_cost.cpp bench/reference_search.cpp \
  "$BUILD/rules/libnoughts_rules.a"
# shellcheck disable=SC2086
$CXX $CXXFLAGS -Irules -Ishell -Ibench -o "$OUT/arm_frame_cost" bench/arm_frame_cost.cpp bench/frame_scene.cpp \
  "$BUILD/shell/libnoughts_shell.a" "$BUILD/rules/libnoughts_rules.a" $SDL_FLAGS

. tools/qemu-icount/count.sh
# count FUNCTION CALL PROGRAM ARGS...: the instructions of the CALL-th call of FUNCTION.
count() {
  function=$1 call=$2
  shift 2
  count_call "$PLUGIN" "$OUT" "$function" "$call" -L "$SYSROOT" "$@"
}

reply=$(count chooseMove 1 "$OUT/reply_cost" fast)
straightforward=$(count straightforwardChoose 1 "$OUT/reply_cost" straightforward)
echo "| Reply | ARM instructions |"
echo "|---|---:|"
echo "| costliest reply, the game's search (chooseMove, one X at index 1) | $reply |"
echo "| the same reply, straightforward reference search | $straightforward |"
echo
echo "| Frame (drawFrame, after one warm-up frame) | ARM instructions |"
echo "|---|---:|"
for scene in opening full won lost; do
  frame=$(count drawFrame 2 "$OUT/arm_frame_cost" data "$scene")
  echo "| $scene | $frame |"
done
