#!/bin/bash
# Takes docs/screenshot.png from the real game: starts it under Xvfb, plays two moves with the keyboard and captures the window.
# Usage: tools/screenshot.sh [BUILD_DIR]   (default build/; the game is built there if needed)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${1:-build}
OUT="$ROOT/docs/screenshot.png"

for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing (tools/setup-debian.sh installs it)" >&2; exit 1; }
done

if [ ! -x "$BUILD_DIR/shell/noughts" ]; then
  cmake -S . -B "$BUILD_DIR" >/dev/null
  cmake --build "$BUILD_DIR" --target noughts -j 2 >/dev/null
fi
GAME="$ROOT/$BUILD_DIR/shell/noughts"
[ -x "$GAME" ] || GAME="$BUILD_DIR/shell/noughts"

# A display number nobody uses.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
export DISPLAY=":$display"

started=""
cleanup() {
  for pid in $started; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in $started; do
    wait "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT

Xvfb "$DISPLAY" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
started="$started $!"
for _ in $(seq 50); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.1
done

# The game loads data/ from its working directory; one window pixel per screen pixel, no sound.
SDL_AUDIODRIVER=dummy SDL12COMPAT_WINDOW_SCALING=1 timeout 60 "$GAME" >/dev/null 2>&1 &
game=$!
started="$started $game"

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
convert "$ROOT/docs/screenshot.tmp.png" -strip -define png:exclude-chunks=date,time "PNG24:$OUT"
rm -f "$ROOT/docs/screenshot.tmp.png"

xdotool key --window "$window" Escape || true
echo "wrote $OUT (${WIDTH}x${HEIGHT})"
