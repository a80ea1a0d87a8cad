#!/bin/sh
# Plays the game on this desktop: installs what is missing, builds the game and starts it in a window twice the handheld's size.
set -eu
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play.sh: there is no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Run it from a desktop session." >&2
  exit 1
fi

tools/setup-debian.sh

BUILD_DIR=${NOUGHTS_PLAY_BUILD_DIR:-build-play}
JOBS=$(nproc 2>/dev/null || echo 2)
echo "Building the game in $BUILD_DIR ..."
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release \
  -DNOUGHTS_TESTS=OFF -DNOUGHTS_BENCH=OFF -DNOUGHTS_TOOLS=OFF >/dev/null
cmake --build "$BUILD_DIR" --target noughts -j "$JOBS" >/dev/null

# sdl12-compat: a window scaled x2 with sharp pixels, presented in step with
# the display so that the game's flat-out loop does not burn a whole core.
# Settings the player has made win.
: "${SDL12COMPAT_WINDOW_SCALING:=2}"
: "${SDL12COMPAT_SCALE_METHOD:=nearest}"
: "${SDL12COMPAT_SYNC_TO_VBLANK:=1}"
export SDL12COMPAT_WINDOW_SCALING SDL12COMPAT_SCALE_METHOD SDL12COMPAT_SYNC_TO_VBLANK

# The game loads data/ from its working directory: the repository's root.
exec "$BUILD_DIR/shell/noughts"
