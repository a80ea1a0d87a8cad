#!/bin/bash
# The console game from the zip under qemu-arm -cpu ti925t with a stand-in for the F-200's touchscreen: taps that move the pen and place, jitter, a flood, short and garbage records, a touch never released, the device gone, an endless device, and calibration files.
#
# Usage: touch_test.sh ZIP ELF OUT   (as game_test.sh; the machinery is tests/gp2x/game_lib.sh)
#
# ROOT/dev/touchscreen/wm97xx is a FIFO that tests/gp2x/pad_driver.py holds
# open and writes each row's samples into while the game is stopped at a flip
# (the "@" part of a row's state). The driver in the game reads at most 16
# samples an update and stops at the first that makes a touch or a release,
# and the update after such an event reads nothing, so a frame is drawn
# between any two: a tap written at one flip shows its touch at the next
# frame (nothing to see: the touch alone does nothing) and its release, which
# makes the tap, one frame later. A FIFO keeps no record boundaries: the rows
# that write 8-byte or short records write one record a row, read whole
# before the next is written.
set -u
ZIP=$1 ELF=$2 OUT=$3
# shellcheck source=tests/gp2x/game_lib.sh
. "$(dirname "$0")/game_lib.sh"

TOUCH_NODE=$ROOT/dev/touchscreen/wm97xx
mkdir -p "$(dirname "$TOUCH_NODE")" "$ROOT/etc"
# A run of up to 80 flips, each a screen converted in gdb's Python, on two shared cores.
PLAY_TIMEOUT=900

# Raw readings for the middle of each cell's mark under the common default
# calibration (x = (6203 X - 1501397) / 65536, y = (16132680 - 4200 Y) / 65536):
# columns 0, 1, 2 at raw X 718, 1458, 2197 (x 45, 115, 185); rows 0, 1, 2 at
# raw Y 3138, 2046, 954 (y 45, 115, 185). Pcr is column c, row r.
P00=718:3138 P01=718:2046 P02=718:954
P10=1458:3138 P11=1458:2046
P20=2197:3138 P21=2197:2046 P22=2197:954
# A touch near the foot of the middle cell, (115, 145), with the finger's
# jitter of 3 pixels, and a last sample that jumps 40 pixels down into the
# cell below before the release: averaged with it, the release would fall
# there and the tap be taken back.
JITTER_11=1458:1578,1490:1531,1426:1625,1458:1578,1458:954,up
# A touch that slides from the top middle cell to the right middle one.
SLIDE=$P10,$P10,$P21,$P21,up
# A flood: 300 samples more after the two that make the touch, then the
# release. 16 are read an update, one update a frame: the release is read
# 19 frames after the touch's frame.
FLOOD_EXTRA=300
FLOOD_FRAMES=$((FLOOD_EXTRA / 16 + 1))
# Garbage: a firm pressure at readings beyond the converter's 12 bits.
GARBAGE=h409cffffffff0000e80300002a000000

board1="x 0 0|o 0 1"
board2="$board1|x 0 2|o 1 0"
board3="$board2|x 1 1|o 1 2"
STEPS=(
  "-@$P11,$P11,$P11        |pen 0 0|bar 5"
  "-@up                    |pen 0 0|bar 5"
  "-@$P00,$P00,up          |pen 0 0|bar 5"
  "-                       |$board1|pen 0 0|bar 5"
  "-@$P02,$P02,up          |$board1|pen 0 0|bar 5"
  "-                       |$board1|pen 0 2|bar 5"
  "-@$P02,$P02,up          |$board1|pen 0 2|bar 5"
  "-                       |$board2|pen 0 2|bar 5"
  "-@$P01,$P01,up          |$board2|pen 0 2|bar 5"
  "-                       |$board2|pen 0 1|bar 5"
  "-@$P01,$P01,up          |$board2|pen 0 1|bar 5"
  "-                       |$board2|pen 0 1|bar 5"
  "-@$JITTER_11            |$board2|pen 0 1|bar 5"
  "-                       |$board2|pen 1 1|bar 5"
  "-@40000:$P11:8          |$board2|pen 1 1|bar 5"
  "-@40000:$P11:8          |$board2|pen 1 1|bar 5"
  "-@0:0:0:8               |$board3|pen 1 1|bar 5"
  "-@h0102                 |$board3|pen 1 1|bar 5"
  "-@$GARBAGE              |$board3|pen 1 1|bar 5"
  "-@h00                   |$board3|pen 1 1|bar 5"
  "RIGHT                   |$board3|pen 2 1|bar 5"
  "-                       |$board3|pen 2 1|bar 5"
  "-@$((FLOOD_EXTRA + 2))*$P20,up |$board3|pen 2 1|bar 5"
)
for ((k = 1; k < FLOOD_FRAMES; k++)); do
  STEPS+=("- |$board3|pen 2 1|bar 5")
done
STEPS+=(
  "-                       |$board3|pen 2 0|bar 5"
  "-@$P20,$P20,up          |$board3|pen 2 0|bar 5"
  "-                       |$board3|x 2 0|win|bar 5"
  "-@$P20,$P20,up          |$board3|x 2 0|win|bar 5"
  "-                       |$board3|x 2 0|win|bar 5"
  "SELECT                  |pen 2 0|bar 5"
  "-                       |pen 2 0|bar 5"
  "-@$SLIDE                |pen 2 0|bar 5"
  "-                       |pen 2 0|bar 5"
  "-@$P22,$P22             |pen 2 0|bar 5"
  "-                       |pen 2 0|bar 5"
  "-@gone                  |pen 2 0|bar 5"
  "LEFT                    |pen 1 0|bar 5"
  "START                   |pen 1 0|bar 5"
)
# Row by row: 1 a touch before the first release is not believed (on some
# units it is wrong), 2 its release arms the screen; 3-4 a tap on the pen's
# cell places (the computer answers); 5-8 a tap on another cell moves the pen,
# a second one places; 9-12 a tap on a taken cell moves the pen there and a
# second places nothing; 13-14 the jittery tap moves the pen; 15-17 a tap in
# 8-byte records places; 18-20 a short record, garbage and a 1-byte record do
# nothing; 21-22 the pad still moves the pen; then the flood: the pen moves
# when its release is read, FLOOD_FRAMES frames after the touch's; a tap
# places the winning X; a tap while the banner shows places nothing; Select
# starts again; a slide from one cell to another is no tap; a touch never
# released, the device gone, and the pad moves the pen; Start.

echo "== taps on the touchscreen (default calibration), jitter, a flood, short and garbage records, the device gone"
rm -f "$TOUCH_NODE" "$ROOT/etc/pointercal"
mkfifo "$TOUCH_NODE"
TOUCH_STANDIN=$TOUCH_NODE
play_steps touch
# The flood's last frame before the release against the one after it.
check_run_end touch "frame-$((23 + FLOOD_FRAMES - 1)).ppm" "expected-$((23 + FLOOD_FRAMES)).png" \
  "the pen before the flood's release passes for the pen after it"
check_match "touch: the touchscreen opened without blocking" \
  "[0-9]+ open\(\"/dev/touchscreen/wm97xx\",O_RDONLY\|O_NONBLOCK[^)]*\) = [0-9]+" \
  "$(grep 'open("/dev/touchscreen/wm97xx"' "$DIR/strace.log")"
check_calls

# A short game on the pointercal runs: a tap at raw (1020, 1780), which the
# default calibration puts in cell (0, 1), and what the pen does.
CALIBRATED_TAP=1020:1780
calibrated_run() { # name column row
  STEPS=(
    "-@up                                 |pen 0 0|bar 5"
    "-@$CALIBRATED_TAP,$CALIBRATED_TAP,up |pen 0 0|bar 5"
    "-                                    |pen $2 $3|bar 5"
    "START                                |pen $2 $3|bar 5"
  )
  play_steps "$1"
  check_handoff
  check_eq "$1: nothing on stderr" "" "$(game_stderr)"
  check_calls
}

echo "== ROOT/etc/pointercal: a unit whose axes are swapped"
# x follows raw y falling, y follows raw x; then the screen's size, as newer tslib writes it.
echo "0 -5461 21845333 4096 0 -1228800 65536 320 240" >"$ROOT/etc/pointercal"
calibrated_run pointercal 2 0

echo "== TSLIB_CALIBFILE names another file, which wins over /etc/pointercal"
echo "7392 0 0 0 6812 0 65536" >"$OUT/calibration.txt"
GAME_ENV="TSLIB_CALIBFILE=$OUT/calibration.txt" calibrated_run calibfile 1 2

echo "== an endless device (/dev/zero: releases without end): the loop draws, the pad works"
# A driver that read on while the device has more would never draw again: bounded here.
PLAY_TIMEOUT=180
rm -f "$TOUCH_NODE" "$ROOT/etc/pointercal"
ln -s /dev/zero "$TOUCH_NODE"
TOUCH_STANDIN=
STEPS=(
  "-      |pen 0 0|bar 5"
  "DOWN   |pen 0 1|bar 5"
  "-      |pen 0 1|bar 5"
  "START  |pen 0 1|bar 5"
)
play_steps endless
check_handoff
check_eq "endless: nothing on stderr" "" "$(game_stderr)"
check_calls
reads=$(grep -c '^[0-9]* read([0-9]*,0x[0-9a-f]*,16) = 16$' "$DIR/strace.log")
[ "$reads" -ge 16 ] || fail "endless: the touchscreen was read $reads times: the run proves nothing of the bound"

finish
