#!/bin/bash
# The real game in a real X window under Xvfb, played by mouse clicks and the wheel through xdotool, in a plain window, a window scaled twice and full screen, its screen held against frames composed from its own pictures.
# Usage: pointer_test.sh GAME SPY DATA_DIR OUT_DIR WINDOW_MANAGER
# WINDOW_MANAGER is full_screen_wm (full_screen_wm.cpp): Xvfb has none of its
# own to carry out the game's full-screen request.
set -u
GAME=$1 SPY=$2 DATA=$3 OUT=$4 WM=$5
mkdir -p "$OUT"
. "$(dirname "$0")/../outside/lib.sh"
trap stop_started EXIT
require_tools Xvfb xdotool xwininfo import convert compare

# Window pixels per screen pixel: FRAME_SCALE, the scale of the frames composed.
# Screen points are given in the game's 320 x 240; window points as they are.
at_window_point() { # x y
  timeout 10 xdotool mousemove --window "$WINDOW" "$1" "$2" || fail "xdotool could not move the pointer"
}
click_window_point() { # x y
  at_window_point "$1" "$2"
  timeout 10 xdotool click 1 || fail "xdotool could not click"
}
click_point() { # x y
  click_window_point $(($1 * FRAME_SCALE)) $(($2 * FRAME_SCALE))
}
# The middle of cell (column, row)'s mark.
click_cell() { # column row
  click_point $((CELL_ORIGIN + CELL_PITCH * $1 + MARK_SIZE / 2)) $((CELL_ORIGIN + CELL_PITCH * $2 + MARK_SIZE / 2))
}
# Wheel notches over the board: 4 turns it up, 5 down.
wheel() { # button count
  at_window_point $((100 * FRAME_SCALE)) $((100 * FRAME_SCALE))
  timeout 10 xdotool click --repeat "$2" --delay 60 "$1" || fail "xdotool could not turn the wheel"
}
keys() {
  timeout 10 xdotool key --delay 60 "$@" || fail "xdotool could not press $*"
}

# Starts the game in a fresh working folder with the sdl12-compat settings
# given, and finds its window; ends any game started before.
start_pointer_game() { # name [NAME=value...]
  local name=$1
  shift
  if [ -n "${GAME_PID:-}" ]; then
    kill "$GAME_PID" 2>/dev/null
    wait_for_exit "$GAME_PID" 30 || fail "the game before $name did not end"
  fi
  dir=$(make_workdir "$name" $PICTURES $MUSIC)
  start_game "$dir" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy NOUGHTS_SPY_CURSOR="$dir/cursor" \
    NOUGHTS_SPY_BUTTONS="$dir/buttons" "$@"
  find_game_window 30 "$dir/stderr"
}

start_xvfb
"$WM" >"$OUT/wm.log" 2>&1 &
PIDS_TO_STOP="$PIDS_TO_STOP $!"
wait_for_line "$OUT/wm.log" ready 20 || { fail "the window manager did not start: $(cat "$OUT/wm.log")"; finish; }
# The settings each part asks for, whatever the caller's.
unset SDL12COMPAT_WINDOW_SCALING SDL12COMPAT_SCALE_METHOD SDL12COMPAT_SYNC_TO_VBLANK

echo "== a plain window: clicks place, a game played to its end by clicks"
FRAME_SCALE=1
start_pointer_game plain
check_eq "window size" "${SCREEN_WIDTH}x$SCREEN_HEIGHT" "$(window_size)"
# The spy looks when the first frame is shown, which may come after the window.
wait_until 15 test -s "$dir/cursor"
check_eq "the mouse pointer shows over the window" shown "$(cat "$dir/cursor" 2>/dev/null)"
expect_frame start "pen 0 0" "bar 5"
click_cell 0 0
expect_frame placed "x 0 0" "o 0 1" "pen 0 0" "bar 5"
expect_different placed start

echo "== a click on a taken square moves the pen and places nothing"
click_cell 0 1
expect_frame taken "x 0 0" "o 0 1" "pen 0 1" "bar 5"

echo "== clicks just off the board and on the side panel do nothing; the wheel sets the volume"
# The board's cells run from 10 to 219 on both axes.
click_point 9 45
click_point 45 9
click_point 220 150
click_point 150 220
click_point 270 120
wheel 4 3
expect_frame outside "x 0 0" "o 0 1" "pen 0 1" "bar 8"
wheel 5 4
expect_frame wheel-down "x 0 0" "o 0 1" "pen 0 1" "bar 4"

echo "== a click taken back: pressed on one cell, released on another"
# Nothing shows for either, so the spy's record of the buttons the game read
# is what tells that both reached it.
at_window_point 185 185
timeout 10 xdotool mousedown 1 || fail "xdotool could not press the button"
wait_for_line "$dir/buttons" "down 1 185 185" 15 ||
  fail "the game did not read the press at 185, 185; its last reads: $(tail -n 4 "$dir/buttons" 2>/dev/null | tr "\n" ";")"
at_window_point 185 115
timeout 10 xdotool mouseup 1 || fail "xdotool could not release the button"
wait_for_line "$dir/buttons" "up 1 185 115" 15 ||
  fail "the game did not read the release at 185, 115; its last reads: $(tail -n 4 "$dir/buttons" 2>/dev/null | tr "\n" ";")"
wheel 4 1
expect_frame taken-back "x 0 0" "o 0 1" "pen 0 1" "bar 5"

echo "== clicks on the cells' edges play the game to a win"
click_point 10 219 # column 0, row 2
expect_frame second "x 0 0" "o 0 1" "x 0 2" "o 1 0" "pen 0 2" "bar 5"
click_point 80 80 # column 1, row 1: two lines open
expect_frame third "x 0 0" "o 0 1" "x 0 2" "o 1 0" "x 1 1" "o 1 2" "pen 1 1" "bar 5"
click_point 219 10 # column 2, row 0 completes the diagonal
expect_frame won "x 0 0" "o 0 1" "x 0 2" "o 1 0" "x 1 1" "o 1 2" "x 2 0" win "bar 5"

echo "== nothing is placed while the banner shows"
# The bottom-right cell's X would show below the banner; the wheel after it
# shows the click has been handled.
click_cell 2 2
wheel 5 1
expect_frame still-won "x 0 0" "o 0 1" "x 0 2" "o 1 0" "x 1 1" "o 1 2" "x 2 0" win "bar 4"
compose_frame "$OUT/expected-refused-x.png" "x 0 0" "o 0 1" "x 0 2" "o 1 0" "x 1 1" "o 1 2" "x 2 0" "x 2 2" win "bar 4"
expect_different still-won refused-x

echo "== a window scaled twice: clicks land in their cells"
FRAME_SCALE=2
start_pointer_game scaled SDL12COMPAT_WINDOW_SCALING=2 SDL12COMPAT_SCALE_METHOD=nearest
check_eq "window size" "$((SCREEN_WIDTH * 2))x$((SCREEN_HEIGHT * 2))" "$(window_size)"
expect_frame scaled-start "pen 0 0" "bar 5"
# Window pixels 438 and 439 are screen pixel 219, the board's last; 440 is past it.
click_window_point 440 200
click_window_point 200 440
click_window_point 19 19
wheel 4 1
expect_frame scaled-outside "pen 0 0" "bar 6"
click_window_point 439 439
expect_frame scaled-corner "x 2 2" "o 0 0" "pen 2 2" "bar 6"
click_window_point 160 159 # screen point 80, 79: column 1, row 0
expect_frame scaled-edge "x 2 2" "o 0 0" "x 1 0" "o 0 1" "pen 1 0" "bar 6"

echo "== full screen and back: F11 and Alt+Return keep the frame, clicks land in their cells"
FRAME_SCALE=1
start_pointer_game full-screen SDL12COMPAT_SCALE_METHOD=nearest
# A click before the game's first frame may come before its window listens.
expect_frame full-screen-start "pen 0 0" "bar 5"
click_cell 1 1
expect_frame windowed "x 1 1" "o 0 0" "pen 1 1" "bar 5"
keys F11
# Xvfb's screen is 640 x 480: full screen is the game twice as large.
wait_until 15 test "$(window_size)" = "640x480" || fail "F11 did not make the window full screen ($(window_size))"
FRAME_SCALE=2
expect_frame full-screen "x 1 1" "o 0 0" "pen 1 1" "bar 5"
check_match "the game asked for full screen" "full screen on [0-9]+" "$(grep '^full screen' "$OUT/wm.log")"
click_cell 2 0
expect_frame full-screen-click "x 1 1" "o 0 0" "x 2 0" "o 0 2" "pen 2 0" "bar 5"
keys alt+Return
wait_until 15 test "$(window_size)" = "${SCREEN_WIDTH}x$SCREEN_HEIGHT" ||
  fail "Alt+Return did not bring the window back ($(window_size))"
FRAME_SCALE=1
expect_frame windowed-again "x 1 1" "o 0 0" "x 2 0" "o 0 2" "pen 2 0" "bar 5"
check_match "the game asked for full screen and then the window" "full screen on [0-9]+
full screen off [0-9]+" "$(grep '^full screen' "$OUT/wm.log")"
click_cell 2 2
expect_frame lost "x 1 1" "o 0 0" "x 2 0" "o 0 2" "x 2 2" "o 0 1" loose "bar 5"

check_eq "nothing on stderr" "" "$(grep -v '^ALSA lib' "$dir/stderr")"
finish
