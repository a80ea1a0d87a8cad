#!/bin/bash
# Takes docs/screenshot.png from the real game: starts it under Xvfb, plays two moves with the keyboard and captures the window.
# Usage: tools/screenshot.sh [BUILD_DIR]   (default build/; the game is built there if needed)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${1:-build}
SHOT="$ROOT/docs/screenshot.png"

for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing (tools/setup-debian.sh installs it)" >&2; exit 1; }
done

if [ ! -x "$BUILD_DIR/shell/noughts" ]; then
  cmake -S . -B "$BUILD_DIR" >/dev/null
  cmake --build "$BUILD_DIR" --target noughts -j 2 >/dev/null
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

# The game loads data/ from its working directory; one window pixel per screen pixel, no sound.
SDL_AUDIODRIVER=dummy SDL12COMPAT_WINDOW_SCALING=1 timeout 60 "$GAME" >/dev/null 2>&1 &
PIDS_TO_STOP="$PIDS_TO_STOP $!"

window=$(xdotool search --sync --onlyvisible --name Noughts | head -n 1)
xdotool windowfocus --sync "$window"
sleep 0.5

press() {
  xdotool key --window "$window" "$1"
  sleep 0.3
}
# X in the centre; the computer takes the top-left corner. X in the top-right corner; the
# computer blocks the diagonal at the bottom left. Then the pen waits on the top-middle cell.
press Right
press Down
press space
press Up
press Right
press space
press Left
sleep 0.5

eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$ROOT/docs/screenshot.tmp.png"
convert "$ROOT/docs/screenshot.tmp.png" -strip -define png:exclude-chunks=date,time "PNG24:$SHOT"
rm -f "$ROOT/docs/screenshot.tmp.png"

xdotool key --window "$window" Escape || true
echo "wrote $SHOT (${WIDTH}x${HEIGHT})"
