#!/bin/bash
# Takes docs/screenshot.png from the real game: starts it under Xvfb with the desktop's data, plays a won game with the keyboard and captures the window, banner and board.
# Usage: tools/screenshot.sh [BUILD_DIR]   (default build/; the game is built there if needed)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${1:-build}
SHOT="$ROOT/docs/screenshot.png"

for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing (tools/setup-debian.sh installs it)" >&2; exit 1; }
done

if [ ! -x "$BUILD_DIR/shell/noughts" ] || [ ! -f "$BUILD_DIR/desktop/data/bg.png" ]; then
  cmake -S . -B "$BUILD_DIR" >/dev/null
  cmake --build "$BUILD_DIR" --target noughts desktop_data -j 2 >/dev/null
fi
GAME="$ROOT/$BUILD_DIR/shell/noughts"
[ -x "$GAME" ] || GAME="$BUILD_DIR/shell/noughts"

# Xvfb and the processes started: the helpers of the tests that run the game
# from outside. Xvfb's log goes to a folder of its own.
OUT=$(mktemp -d "${TMPDIR:-/tmp}/noughts-screenshot.XXXXXX")
. tests/outside/lib.sh
cleanup() {
  stop_started
  rm -rf "$OUT"
}
trap cleanup EXIT
start_xvfb

# The game loads data/ from its working directory: the build's desktop data
# folder, as tools/play.sh uses. One window pixel per screen pixel, no sound.
(cd "$BUILD_DIR/desktop" && SDL_AUDIODRIVER=dummy SDL12COMPAT_WINDOW_SCALING=1 exec timeout 60 "$GAME" >/dev/null 2>&1) &
PIDS_TO_STOP="$PIDS_TO_STOP $!"

window=$(xdotool search --sync --onlyvisible --name Noughts | head -n 1)
xdotool windowfocus --sync "$window"
sleep 0.5

press() {
  xdotool key --window "$window" "$1"
  sleep 0.3
}
# X top-left, the computer answers below it; X bottom-left, the computer takes
# the top-middle; X in the middle (keypad 9, up-right), the computer cannot
# block both diagonals; X top-right wins. The banner shows over the board.
press Return
press Down
press Down
press Return
press KP_Prior
press space
press KP_Prior
press space
sleep 0.5

eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$ROOT/docs/screenshot.tmp.png"
convert "$ROOT/docs/screenshot.tmp.png" -strip -define png:exclude-chunks=date,time "PNG24:$SHOT"
rm -f "$ROOT/docs/screenshot.tmp.png"

xdotool key --window "$window" Escape || true
echo "wrote $SHOT (${WIDTH}x${HEIGHT})"
