#!/bin/sh
# Plays the game on this desktop: installs what is missing, builds the game and starts it in a window twice the handheld's size.
#
# Usage: tools/play.sh [--no-build]
#   --no-build  skip the set-up and the build: start the game already built in
#               the build folder (for a second start, or for a test)
# Environment: NOUGHTS_PLAY_BUILD_DIR, the build folder (default build-play).
#
# Quitting (Escape, or closing the window) ends with status 1 on desktop: the
# game hands the console back to its menu program, and a desktop has none.
set -eu
cd "$(dirname "$0")/.."
. tools/lib.sh

BUILD=1
case "${1:-}" in
  --no-build) BUILD=0 ;;
  "") ;;
  *)
    echo "usage: tools/play.sh [--no-build]" >&2
    exit 2
    ;;
esac

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play.sh: there is no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Run it from a desktop session." >&2
  exit 1
fi

BUILD_DIR=${NOUGHTS_PLAY_BUILD_DIR:-build-play}
if [ "$BUILD" = 1 ]; then
  tools/setup-debian.sh --play
  echo "Building the game in $BUILD_DIR ..."
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD_DIR" --target noughts desktop_data -j "$(parallel_jobs)" >/dev/null
elif [ ! -x "$BUILD_DIR/shell/noughts" ] || [ ! -f "$BUILD_DIR/desktop/data/bg.png" ]; then
  die "no game built in $BUILD_DIR; run tools/play.sh without --no-build first."
fi
GAME=$(cd "$BUILD_DIR" && pwd)/shell/noughts

# sdl12-compat: a window scaled x2 with sharp pixels, presented in step with
# the display so that the game's flat-out loop does not burn a whole core.
# Settings the player has made win.
: "${SDL12COMPAT_WINDOW_SCALING:=2}"
: "${SDL12COMPAT_SCALE_METHOD:=nearest}"
: "${SDL12COMPAT_SYNC_TO_VBLANK:=1}"
# A gamepad in the one standard layout of SDL 2's controller database, which
# the game turns into the handheld's buttons.
: "${SDL12COMPAT_USE_GAME_CONTROLLERS:=1}"
export SDL12COMPAT_WINDOW_SCALING SDL12COMPAT_SCALE_METHOD SDL12COMPAT_SYNC_TO_VBLANK SDL12COMPAT_USE_GAME_CONTROLLERS

# The game loads data/ from its working directory: the build's desktop data
# folder, with the background that names the keys and the gamepad's buttons.
cd "$BUILD_DIR/desktop"
exec "$GAME"
