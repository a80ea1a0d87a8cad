#!/bin/bash
# Takes docs/screenshot.png from the real game: starts it under Xvfb with the desktop's data, plays a won game with the keyboard and captures the window, banner and board.
# Usage: tools/screenshot.sh [BUILD_DIR]   (default build/; the game is built there if needed)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
. tools/lib.sh
BUILD_DIR=${1:-build}
SHOT="$ROOT/docs/screenshot.png"

need_tools Xvfb xdotool import convert

if [ ! -x "$BUILD_DIR/shell/noughts" ] || [ ! -f "$BUILD_DIR/desktop/data/bg.png" ]; then
  cmake -S . -B "$BUILD_DIR" >/dev/null
  cmake --build "$BUILD_DIR" --target noughts desktop_data -j "$(parallel_jobs)" >/dev/null
fi
GAME="$ROOT/$BUILD_DIR/shell/noughts"
[ -x "$GAME" ] || GAME="$BUILD_DIR/shell/noughts"

# Xvfb, the processes started, and the frames composed from the game's own
# pictures to wait for: the helpers of the tests that run the game from
# outside. Their files go to a folder of their own.
OUT=$(mktemp -d "${TMPDIR:-/tmp}/noughts-screenshot.XXXXXX")
# The game loads data/ from its working directory: the build's desktop data
# folder, as tools/play.sh uses; the expected frames are composed from it.
DATA=$(cd "$BUILD_DIR/desktop/data" && pwd)
# shellcheck source=tests/outside/lib.sh
. tests/outside/lib.sh
cleanup() {
  stop_started
  rm -rf "$OUT"
}
trap cleanup EXIT
start_xvfb

# One window pixel per screen pixel, no sound.
(cd "$DATA/.." && SDL_AUDIODRIVER=dummy SDL12COMPAT_WINDOW_SCALING=1 exec timeout 60 "$GAME" >"$OUT/game.log" 2>&1) &
PIDS_TO_STOP="$PIDS_TO_STOP $!"
find_game_window 30 "$OUT/game.log"

# Each step waits until the window shows what it must, so the capture is of
# the won game and nothing earlier. X top-left, the computer answers below it;
# X bottom-left, the computer takes the top-middle; X in the middle (keypad 9,
# up-right), the computer cannot block both diagonals; X top-right wins. The
# banner shows over the board.
steps=0
step() { # keys... -- frame items...
  local keys=()
  while [ "$1" != "--" ]; do
    keys+=("$1")
    shift
  done
  shift
  xdotool key --window "$WINDOW" --delay 60 "${keys[@]}"
  steps=$((steps + 1))
  expect_frame "step-$steps" "$@" || die "the game did not play as expected; nothing written"
}
expect_frame start "pen 0 0" "bar 5" || die "no first frame; nothing written"
step Return -- "x 0 0" "o 0 1" "pen 0 0" "bar 5"
step Down Down Return -- "x 0 0" "o 0 1" "x 0 2" "o 1 0" "pen 0 2" "bar 5"
step KP_Prior space -- "x 0 0" "o 0 1" "x 0 2" "o 1 0" "x 1 1" "o 1 2" "pen 1 1" "bar 5"
step KP_Prior space -- "x 0 0" "o 0 1" "x 0 2" "o 1 0" "x 1 1" "o 1 2" "x 2 0" win "bar 5"

eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
# The capture waits in the script's own folder, which goes whatever happens:
# docs/ gets the finished picture or nothing.
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$OUT/capture.png"
convert "$OUT/capture.png" -strip -define png:exclude-chunks=date,time "PNG24:$SHOT"

xdotool key --window "$WINDOW" Escape || true
echo "wrote $SHOT (${WIDTH}x${HEIGHT})"
