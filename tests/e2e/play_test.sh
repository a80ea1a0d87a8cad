#!/bin/bash
# The real game in a real X window under Xvfb, driven by keys through xdotool, its screen held against frames composed from its own pictures.
# Usage: play_test.sh GAME SPY DATA_DIR OUT_DIR
set -u
GAME=$1 SPY=$2 DATA=$3 OUT=$4
mkdir -p "$OUT"
. "$(dirname "$0")/../outside/lib.sh"
trap stop_started EXIT
require_tools Xvfb xdotool xprop import convert compare

keys() {
  xdotool key --delay 60 "$@"
}

start_xvfb
dir=$(make_workdir play $PICTURES $MUSIC icon.png)
# A plain 320 x 240 window whatever the caller's sdl12-compat settings.
unset SDL12COMPAT_WINDOW_SCALING SDL12COMPAT_SCALE_METHOD SDL12COMPAT_SYNC_TO_VBLANK
# SDL 2's software renderer, as on a machine without GL drivers: its flip
# does not wait for the display, and the presenter must pace the loop.
start_game "$dir" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software \
  NOUGHTS_SPY_SCREEN="$dir/last-frame.bmp" NOUGHTS_SPY_FRAMES="$dir/frames"
find_game_window 30 "$dir/stderr"
check_eq "window size" "${SCREEN_WIDTH}x$SCREEN_HEIGHT" "$(window_size)"
# The window's icon is data/icon.png, 64 x 64. (The tests that start the game
# without data/icon.png see it run as ever, with nothing said.)
icon=$(xprop -id "$WINDOW" _NET_WM_ICON 2>&1 | head -n 2)
check_match "the window's icon is set" "_NET_WM_ICON\(CARDINAL\) = +Icon \(64 x 64\):.*" "$(echo "$icon" | tr -d '\n\t')"

echo "== the first screen, then a move answered by the computer"
expect_frame start "pen 0 0" "bar 5"

echo "== the pace without GL: at most 60 frames a second"
# The presenter counts the flips for half a second before it decides to
# wait: the measurement starts a second after the first frame, and runs for
# three (these are lengths of a measurement, not waits for something).
wait_for_frames "$dir/frames" 1 30 || fail "no frames counted (the spy's NOUGHTS_SPY_FRAMES)"
sleep 1
check_frame_rate "$dir/frames" 3 60
keys Return
expect_frame reply "x 0 0" "o 0 1" "pen 0 0" "bar 5"
expect_different reply start

echo "== volume down by both minus keys, a second move"
keys minus KP_Subtract Down Down KP_Enter
expect_frame second "x 0 0" "o 0 1" "x 0 2" "o 1 0" "pen 0 2" "bar 3"

echo "== keypad 9 with Num Lock off (Xvfb starts with it off): up-right, then place"
# KP_Prior is the bare keypad-9 key: xdotool sends it without touching the lock.
keys KP_Prior space
expect_frame third "x 0 0" "o 0 1" "x 0 2" "o 1 0" "x 1 1" "o 1 2" "pen 1 1" "bar 3"

echo "== keypad 9 and keypad 5 with Num Lock on: the winning line"
keys Num_Lock
keys equal KP_Add KP_Prior KP_Begin
expect_frame won "x 0 0" "o 0 1" "x 0 2" "o 1 0" "x 1 1" "o 1 2" "x 2 0" win "bar 5"
expect_different won third
keys Num_Lock

echo "== a place key while the overlay shows does nothing; Backspace starts a new game"
# The bottom-right cell's X would show below the banner, so its refusal is
# seen; the volume step after it shows the place key has been handled.
keys Down Down space minus
expect_frame still-won "x 0 0" "o 0 1" "x 0 2" "o 1 0" "x 1 1" "o 1 2" "x 2 0" win "bar 4"
compose_frame "$OUT/expected-refused-x.png" "x 0 0" "o 0 1" "x 0 2" "o 1 0" "x 1 1" "o 1 2" "x 2 0" "x 2 2" win "bar 4"
expect_different still-won refused-x
keys equal BackSpace
expect_frame new-game "pen 2 2" "bar 5"

echo "== Escape: one more frame, then the hand-off"
# Left and Escape arrive together; the frame drawn after the quit shows the move.
xdotool key --delay 0 Left Escape
if wait_for_exit "$GAME_PID" 30; then
  check_eq "exit status" 1 "$WAITED_STATUS"
  check_match "hand-off" "$FIRST_FRAME_LOG
$HANDOFF_LOG
flips [0-9]+" "$(cat "$dir/spy.log")"
  if convert "$dir/last-frame.bmp" "PNG24:$OUT/shot-last.png"; then
    compose_frame "$OUT/expected-last.png" "pen 1 2" "bar 5"
    count=$(differing_pixels "$OUT/shot-last.png" "$OUT/expected-last.png")
    [ "$count" -le "$TOLERANCE" ] 2>/dev/null || fail "last frame: $count pixels differ (see $OUT/shot-last.png)"
  else
    fail "the last frame was not saved at the hand-off"
  fi
else
  fail "the game did not end after Escape"
fi
check_eq "nothing on stderr" "" "$(grep -v '^ALSA lib' "$dir/stderr")"

finish
