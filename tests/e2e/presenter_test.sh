#!/bin/bash
# The frame presenter seen from outside: the game on an SDL 1.2 that does not scale by itself (the Windows zip under wine, or the Linux game on Debian's classic SDL), its window twice the screen, full screen and back, clicks, keys, the pace, its CPU share and its broken pictures (on Windows, told in a message box too).
#
# Usage: tests/e2e/presenter_test.sh windows GAME_FOLDER WINEPREFIX OUT
#        tests/e2e/presenter_test.sh classic GAME SPY CLASSIC_LIB_DIR DATA OUT
#   windows  GAME_FOLDER is the zip's noughts/ unpacked (noughts.exe, data/),
#            started by wine from another folder
#   classic  GAME is the Linux game, started with the spy (SPY) and with
#            CLASSIC_LIB_DIR (holding Debian's classic libSDL-1.2.so.0) first
#            on LD_LIBRARY_PATH; DATA holds the desktop's pictures
# On Windows a failed start also shows its message in a box titled Noughts:
# noughts.exe alone in a folder (no data/) and each broken picture must show
# it, with the words printed on the standard error (as wine's msgbox channel
# traces them), and end with status 1 once Return closes it.
# Run by tools/stages/windows.sh, which builds and unpacks everything. The
# game's CPU share while it shows its first screen is written to
# OUT/cpu-share.txt (percent of one core) for the stage's figures.
# Its settings (XVFB_SCREEN, FRAME_SCALE, SPY) are for tests/outside/lib.sh:
# shellcheck disable=SC2034
set -u
MODE=$1
case $MODE in
  windows)
    GAME_FOLDER=$2 PREFIX=$3 OUT=$4
    DATA=$GAME_FOLDER/data
    ;;
  classic)
    GAME=$2 SPY=$3 CLASSIC=$4 DATA=$5 OUT=$6
    ;;
  *)
    echo "usage: presenter_test.sh windows|classic ..." >&2
    exit 2
    ;;
esac
mkdir -p "$OUT"
. "$(dirname "$0")/../outside/lib.sh"
trap stop_started EXIT
require_tools Xvfb xdotool import convert compare /usr/bin/python3
[ "$MODE" = classic ] || require_tools wine

# A screen larger than twice the game's, so that full screen has a factor and
# an offset of its own: 3 times, at (32, 24).
XVFB_SCREEN=1024x768x24
CELL_HIT_ORIGIN=$((CELL_ORIGIN - (CELL_PITCH - MARK_SIZE) / 2))
FULL_FACTOR=3
FULL_X=32
FULL_Y=24

keys() {
  xdotool key --delay 80 "$@"
}

# With STOP_AT_FIRST_FAILURE=1 (the planted faults' runs), the test ends at
# the first part that failed, rather than waiting out every later check.
part_done() {
  if [ "${STOP_AT_FIRST_FAILURE:-0}" = 1 ] && [ "$FAILURES" -gt 0 ]; then
    finish
  fi
}

# Starts the game in the background in folder $1 with the assignments that
# follow; stdout and stderr land in $1, the process id in GAME_PID.
launch() { # folder [NAME=value...]
  local dir=$1
  shift
  if [ "$MODE" = windows ]; then
    (cd "$dir" && exec timeout -k 5 120 env WINEPREFIX="$PREFIX" WINEDEBUG=-all "$@" \
      wine "$GAME_FOLDER/noughts.exe" >"$dir/stdout" 2>"$dir/stderr") &
    GAME_PID=$!
    PIDS_TO_STOP="$PIDS_TO_STOP $GAME_PID"
  else
    start_game "$dir" LD_LIBRARY_PATH="$CLASSIC" "$@"
  fi
}

# The process that runs the game itself (not timeout, env or wine's loader).
game_process() {
  local pid
  for pid in $(pgrep -f "${GAME_FOLDER:-$GAME}" 2>/dev/null); do
    case $(cat "/proc/$pid/comm" 2>/dev/null) in
      noughts | noughts.exe) echo "$pid" && return 0 ;;
    esac
  done
  return 1
}

# Windows: the box a failed start shows, titled Noughts like the game's window
# and told apart from it by its size, once wine has traced the box's making
# on the game's standard error $2 (the game's window, made before, has its
# size by then); its id in BOX. 0 too once the game has ended, with BOX
# empty: a game that ends without its box ends the wait.
search_message_box() { # pid stderr
  local window
  BOX=
  kill -0 "$1" 2>/dev/null || return 0
  grep -q 'MSGBOX_OnInit' "$2" 2>/dev/null || return 1
  for window in $(timeout 10 xdotool search --onlyvisible --name '^Noughts$' 2>/dev/null); do
    if [ "$(timeout 10 xwininfo -id "$window" 2>/dev/null | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')" != \
      "$((SCREEN_WIDTH * 2))x$((SCREEN_HEIGHT * 2))" ]; then
      BOX=$window
      return 0
    fi
  done
  return 1
}

# Windows: waits for the message box of the game $GAME_PID, started with
# wine's msgbox channel on, whose standard error is $2: the box must say the
# line there that holds $3, as wine traces its words; then Return closes it,
# as a player would, and the game must end with status 1.
close_message_box() { # what stderr message
  local line
  if ! wait_until 60 search_message_box "$GAME_PID" "$2" || [ -z "$BOX" ]; then
    fail "$1: no message box titled Noughts appeared ($(grep -m 1 -F -- "$3" "$2" || echo 'no message either'))"
    wait_for_exit "$GAME_PID" 30
    return 1
  fi
  # Windows' text mode ends the printed line with CR LF.
  line=$(grep -m 1 -F -- "$3" "$2" | tr -d '\r')
  if [ -z "$line" ]; then
    fail "$1: no '$3' on the standard error: $(head -c 300 "$2")"
  elif ! grep -qF -- "MSGBOX_OnInit L\"$line\"" "$2"; then
    fail "$1: the box does not say '$line': $(grep -m 1 'MSGBOX_OnInit' "$2" || echo 'no words traced')"
  fi
  timeout 10 xdotool windowfocus --sync "$BOX" || fail "$1: the box did not take the focus"
  timeout 10 xdotool key Return
  if wait_for_exit "$GAME_PID" 30; then
    check_eq "$1: exit status once the box is closed" 1 "$WAITED_STATUS"
  else
    fail "$1: the game did not end once Return closed its box"
  fi
}

# The CPU the game's process used over $1 seconds, in percent of one core.
cpu_share() { # seconds
  local pid ticks_before ticks_after hz
  pid=$(game_process) || { echo unknown; return; }
  hz=$(getconf CLK_TCK)
  ticks_before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$1"
  ticks_after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  echo $(((ticks_after - ticks_before) * 100 / (hz * $1)))
}

# The window point of frame point (x, y) in a window of FRAME_SCALE, or of
# the screen point in full screen.
click_cell() { # col row
  local x=$((CELL_ORIGIN + CELL_PITCH * $1 + MARK_SIZE / 2)) y=$((CELL_ORIGIN + CELL_PITCH * $2 + MARK_SIZE / 2))
  xdotool mousemove --window "$WINDOW" $((x * 2)) $((y * 2)) click 1
}
# In full screen, 3 pixels inside the cell's bottom-right corner: a click
# taken without the offset (about 10 frame pixels) lands on the next cell.
click_cell_full_screen() { # col row
  local x=$((CELL_HIT_ORIGIN + CELL_PITCH * ($1 + 1) - 3)) y=$((CELL_HIT_ORIGIN + CELL_PITCH * ($2 + 1) - 3))
  xdotool mousemove $((FULL_X + x * FULL_FACTOR)) $((FULL_Y + y * FULL_FACTOR)) click 1
}

# Waits up to 15 s for the whole screen to show the frame scaled FULL_FACTOR
# times at (FULL_X, FULL_Y) on black.
expect_full_screen() { # name item...
  local name=$1
  shift
  local expected="$OUT/expected-$name.png" shot="$OUT/shot-$name.png" count=none border tries=75
  FRAME_SCALE=$FULL_FACTOR compose_frame "$expected" "$@"
  while [ "$tries" -gt 0 ]; do
    if timeout 10 import -window root "PNG24:$OUT/screen-$name.png" 2>/dev/null &&
      convert "$OUT/screen-$name.png" -crop "$((SCREEN_WIDTH * FULL_FACTOR))x$((SCREEN_HEIGHT * FULL_FACTOR))+$FULL_X+$FULL_Y" +repage "PNG24:$shot"; then
      count=$(differing_pixels "$shot" "$expected")
      # The four borders' corner pixels, and one in the middle of each band.
      border=$(convert "$OUT/screen-$name.png" -format '%[pixel:p{0,0}] %[pixel:p{1023,767}] %[pixel:p{31,400}] %[pixel:p{1000,400}] %[pixel:p{500,10}] %[pixel:p{500,760}]' info: 2>/dev/null)
      if [ "$count" -le "$TOLERANCE" ] 2>/dev/null && ! echo "$border" | tr ' ' '\n' | grep -qvE '^(black|s?rgb\(0,0,0\))$'; then
        echo "full screen $name: matches ($count pixels differ), black around"
        return 0
      fi
    fi
    sleep 0.2
    tries=$((tries - 1))
  done
  fail "full screen $name: $count pixels differ from the composed frame at $FULL_FACTOR times (see $shot and $expected); borders: ${border:-none}"
  return 1
}

start_xvfb
if [ "$MODE" = windows ]; then
  # wine's desktop process outlives a program for a while, still on the
  # display it was started with: this prefix's server is ended first, so
  # the game's windows open on this test's display.
  WINEPREFIX="$PREFIX" timeout 30 wineserver -k 2>/dev/null
  WINEPREFIX="$PREFIX" timeout 30 wineserver -w 2>/dev/null
fi
FRAME_SCALE=2
if [ "$MODE" = windows ]; then
  echo "== noughts.exe alone in a folder, as Explorer runs it from inside the zip: its message in a box"
  alone=$OUT/alone
  rm -rf "$alone"
  mkdir -p "$alone"
  cp "$GAME_FOLDER/noughts.exe" "$alone/"
  (cd "$OUT" && exec timeout -k 5 120 env WINEPREFIX="$PREFIX" WINEDEBUG=-all,+msgbox SDL_AUDIODRIVER=dummy \
    wine "$alone/noughts.exe" >"$alone/stdout" 2>"$alone/stderr") &
  GAME_PID=$!
  PIDS_TO_STOP="$PIDS_TO_STOP $GAME_PID"
  close_message_box "noughts.exe alone" "$alone/stderr" "Could not load data/loose.png: "
  part_done
fi
if [ "$MODE" = windows ]; then
  play=$OUT/elsewhere
  rm -rf "$play"
  mkdir -p "$play"
else
  play=$(make_workdir play $PICTURES $MUSIC icon.png)
fi
rm -f "$OUT/tune.raw"
launch "$play" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$OUT/tune.raw" NOUGHTS_SPY_FRAMES="$OUT/frames"
find_game_window 90 "$play/stderr"
check_eq "window size" "$((SCREEN_WIDTH * 2))x$((SCREEN_HEIGHT * 2))" "$(window_size)"

echo "== the first screen at twice the size, and the game's share of a core while it shows"
expect_frame start "pen 0 0" "bar 5"
share=$(cpu_share 5)
echo "CPU share: $share % of one core"
echo "$share" >"$OUT/cpu-share.txt"
if [ "$MODE" = classic ]; then
  # The pace: over 3 seconds at most 60 frames a second.
  check_frame_rate "$OUT/frames" 3 60
fi

part_done
echo "== a game by keys: the keypad with Num Lock off and on"
keys Return
expect_frame reply "x 0 0" "o 0 1" "pen 0 0" "bar 5"
keys minus KP_Subtract Down Down KP_Enter
expect_frame second "x 0 0" "o 0 1" "x 0 2" "o 1 0" "pen 0 2" "bar 3"
keys KP_Prior space
expect_frame third "x 0 0" "o 0 1" "x 0 2" "o 1 0" "x 1 1" "o 1 2" "pen 1 1" "bar 3"
keys Num_Lock
keys equal KP_Add KP_Prior KP_Begin
expect_frame won "x 0 0" "o 0 1" "x 0 2" "o 1 0" "x 1 1" "o 1 2" "x 2 0" win "bar 5"
keys Num_Lock
keys BackSpace
expect_frame new-game "pen 2 0" "bar 5"

part_done
echo "== a game by clicks"
click_cell 0 0
expect_frame click-first "x 0 0" "o 0 1" "pen 0 0" "bar 5"
click_cell 0 2
expect_frame click-second "x 0 0" "o 0 1" "x 0 2" "o 1 0" "pen 0 2" "bar 5"

part_done
echo "== full screen, a click there, and back"
keys F11
expect_full_screen full "x 0 0" "o 0 1" "x 0 2" "o 1 0" "pen 0 2" "bar 5"
part_done
click_cell_full_screen 1 1
expect_full_screen full-click "x 0 0" "o 0 1" "x 0 2" "o 1 0" "x 1 1" "o 1 2" "pen 1 1" "bar 5"
part_done
keys F11
# wine makes a new X window for a window with a frame again: looked for anew.
window_back() {
  search_game_window && [ "$(timeout 10 xwininfo -id "$WINDOW" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')" = "$((SCREEN_WIDTH * 2))x$((SCREEN_HEIGHT * 2))" ]
}
wait_until 15 window_back || fail "the window did not come back at twice the size: $(window_size)"
expect_frame back "x 0 0" "o 0 1" "x 0 2" "o 1 0" "x 1 1" "o 1 2" "pen 1 1" "bar 5"

part_done
echo "== Escape"
keys Escape
if wait_for_exit "$GAME_PID" 30; then
  check_eq "exit status after Escape" 1 "$WAITED_STATUS"
else
  fail "the game did not end after Escape"
fi
# The tune as recorded: at the volume of 5 steps, then 3, then 5 again, of
# 12 each (tune_gain.py lines the recording up with the tune).
check_eq "the tune's volumes as recorded (of 128)" "60 36 60" \
  "$(/usr/bin/python3 "$(dirname "$0")/tune_gain.py" "$DATA/$MUSIC" "$OUT/tune.raw" 2>&1)"
for written in stdout.txt stderr.txt; do
  for folder in "$play" "${GAME_FOLDER:-$play}"; do
    [ ! -e "$folder/$written" ] || fail "$folder/$written was written: messages belong on the standard streams"
  done
done

part_done
echo "== every broken picture refused with its message"
for picture in $PICTURES; do
  for kind in cut-short not-a-picture; do
    broken=$OUT/broken-$picture-$kind
    rm -rf "$broken"
    mkdir -p "$broken/data"
    cp "$DATA"/*.png "$DATA/$MUSIC" "$broken/data/"
    if [ "$kind" = cut-short ]; then
      head -c 100 "$DATA/$picture" >"$broken/data/$picture"
      message="Could not load data/$picture: the file ends in the middle of the picture"
    else
      printf 'not a picture\r\n\032' >"$broken/data/$picture"
      message="Could not load data/$picture: "
    fi
    if [ "$MODE" = windows ]; then
      cp "$GAME_FOLDER/noughts.exe" "$broken/"
      # No game window under the dummy driver: the one titled Noughts is the box.
      (cd "$OUT" && exec timeout -k 5 60 env WINEPREFIX="$PREFIX" WINEDEBUG=-all,+msgbox SDL_VIDEODRIVER=dummy \
        SDL_AUDIODRIVER=dummy wine "$broken/noughts.exe" >"$broken/stdout" 2>"$broken/stderr") &
      GAME_PID=$!
      PIDS_TO_STOP="$PIDS_TO_STOP $GAME_PID"
      close_message_box "with $picture $kind" "$broken/stderr" "$message"
      continue
    else
      start_game "$broken" LD_LIBRARY_PATH="$CLASSIC" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    fi
    if wait_for_exit "$GAME_PID" 60; then
      check_eq "status with $picture $kind" 1 "$WAITED_STATUS"
      grep -qF -- "$message" "$broken/stderr" ||
        fail "with $picture $kind: no '$message' in its messages: $(head -c 300 "$broken/stderr")"
    else
      fail "the game did not end with $picture $kind"
    fi
  done
done
echo "broken pictures: each refused, with its message (on Windows in a box too) and status 1"

finish
