#!/bin/sh
# Counts the ARM instructions of the computer's costliest reply, of one frame, and of the touchscreen driver per sample and in a frame while it floods, in the console build, under qemu-arm -cpu ti925t with the instruction-counting plugin.
#
# Usage: tools/gp2x-count.sh   (builds the console build first through tools/gp2x-build.sh if it is missing)
#
# The drivers of tools/armel-count.sh (tools/qemu-icount/count.sh) are compiled
# by the console toolchain (build-gp2x/bin/gp2x-g++: old ABI, ARMv4T, static,
# no C++ runtime) at the game's own optimisation, linked with the console
# build's game libraries and its own SDL, SDL_image and SDL_mixer, and run on
# qemu's ARMv4T core. The plugin counts every instruction from the entry of
# chooseMove or drawFrame to its return, callees and SDL's blitters included.
# The touchscreen's figures: touchSample (gp2x/pad/touch_screen.c, compiled
# by gp2x-gcc as SDL's build compiles it) fed one sample of every kind
# (bench/touch_sample_cost.c); and bench/touch_frame_cost.cpp, the game's
# libraries and the console's SDL with its driver, reading a stand-in
# touchscreen that floods: one poll's touchUpdate (16 samples read and
# filtered) and the loop's turn (the events drained, the lost scene's frame).
# The touchscreen's figures are also written to build-gp2x/count/figures.txt
# with the date and the machine's core count.
# Also prints the .gpe's size.
set -eu
cd "$(dirname "$0")/.."
. tools/lib.sh
BUILD=$(pwd)/build-gp2x
OUT=$BUILD/count
GAME=$BUILD/game

if [ ! -f "$BUILD/noughts-gp2x.zip" ] || [ ! -x "$BUILD/bin/gp2x-g++" ]; then
  sh tools/gp2x-build.sh >&2
fi
RULES_LIB=$(find "$GAME" -name libnoughts_rules.a | head -n 1)
SHELL_LIB=$(find "$GAME" -name libnoughts_shell.a | head -n 1)
[ -n "$RULES_LIB" ] && [ -n "$SHELL_LIB" ] || die "no game libraries in $GAME"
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

# The touchscreen.
"$BUILD/bin/gp2x-gcc" -O2 -g -Wall -Wextra -Werror -Igp2x/pad -o "$OUT/touch_sample_cost" \
  bench/touch_sample_cost.c gp2x/pad/touch_screen.c
# shellcheck disable=SC2086 # COUNT_FLAGS and SDL_FLAGS are lists of options
"$BUILD/bin/gp2x-g++" -std=gnu++17 $COUNT_FLAGS -o "$OUT/touch_frame_cost" bench/touch_frame_cost.cpp \
  bench/frame_scene.cpp "$SHELL_LIB" "$RULES_LIB" $SDL_FLAGS
count_call "$PLUGIN" "$OUT" touchSample 1 -cpu ti925t "$OUT/touch_sample_cost" >/dev/null
SAMPLE_MOST=$(sed -n 's/^icount: touchSample: .* at most \([0-9]*\) in one call$/\1/p' "$OUT/icount.txt")
SAMPLE_MEAN=$(sed -n 's/^icount: touchSample: \([0-9]*\) calls, \([0-9]*\) instructions,.*/\2 \1/p' "$OUT/icount.txt" |
  awk '{ printf "%d", $1 / $2 + 0.5 }')
# The stand-in touchscreen: a release, a touch, then the touch held with
# jitter of 3 pixels for 64 samples, far more than one poll reads.
TOUCH_ROOT=$OUT/touch-root
mkdir -p "$TOUCH_ROOT/dev/touchscreen"
printf '\0\0\0\0' >"$TOUCH_ROOT/dev/GPIO"
/usr/bin/python3 -c '
import struct, sys
held = [(1458, 2046), (1490, 2030), (1426, 2062), (1458, 2046)]
records = [(0, 0, 0), (40000, 1458, 2046), (40000, 1458, 2046)] + [(40000,) + held[k % 4] for k in range(64)]
sys.stdout.buffer.write(b"".join(struct.pack("<4H2I", p, x, y, 0, 0, 0) for p, x, y in records))
' >"$TOUCH_ROOT/dev/touchscreen/wm97xx"
UPDATE=$(count_call "$PLUGIN" "$OUT" touchUpdate 3 -cpu ti925t -L "$TOUCH_ROOT" "$OUT/touch_frame_cost" data)
TURN=$(count_call "$PLUGIN" "$OUT" touchTurn 2 -cpu ti925t -L "$TOUCH_ROOT" "$OUT/touch_frame_cost" data)
echo "| touchscreen, one sample filtered (touchSample, the costliest kind of 13) | $SAMPLE_MOST |"
echo "| touchscreen, one sample filtered (touchSample, mean of 13 kinds) | $SAMPLE_MEAN |"
echo "| touchscreen, one poll while it floods (touchUpdate: 16 samples read and filtered) | $UPDATE |"
echo "| touchscreen, the same per sample | $((UPDATE / 16)) |"
echo "| one turn of the loop while it floods, lost (events drained, drawFrame) | $TURN |"
FIGURES=$OUT/figures.txt
record_figure "$FIGURES" "touchSample, costliest kind (ARM instructions)" "$SAMPLE_MOST"
record_figure "$FIGURES" "touchSample, mean of 13 kinds (ARM instructions)" "$SAMPLE_MEAN"
record_figure "$FIGURES" "touchUpdate, 16 samples read and filtered (ARM instructions)" "$UPDATE"
record_figure "$FIGURES" "loop turn while the touchscreen floods, lost scene (ARM instructions)" "$TURN"
[ "$TURN" -le 800000 ] || echo "gp2x-count: the turn while the touchscreen floods costs $TURN instructions, over 800,000" >&2

unzip -p "$BUILD/noughts-gp2x.zip" noughts/noughts.gpe >"$OUT/noughts.gpe"
echo "| noughts.gpe in the zip (bytes) | $(wc -c <"$OUT/noughts.gpe") |"
