#!/bin/bash
# The README's run command, tools/play.sh, from outside: it refuses plainly without a display, and under Xvfb it shows the game scaled x2, with the desktop's background. It runs with --no-build on the game this build made: a test installs nothing and builds nothing.
# Usage: run_command_test.sh SOURCE_DIR BUILD_DIR OUT_DIR
set -u
SOURCE=$1 BUILD=$2 OUT=$3
# The frames are composed from the build's desktop data folder, which play.sh starts the game in.
DATA=$BUILD/desktop/data
mkdir -p "$OUT"
. "$SOURCE/tests/outside/lib.sh"
trap stop_started EXIT

echo "== no display: said before anything else is looked at"
rm -rf "$OUT/no-display-build"
env -u DISPLAY -u WAYLAND_DISPLAY NOUGHTS_PLAY_BUILD_DIR="$OUT/no-display-build" "$SOURCE/tools/play.sh" --no-build \
  >"$OUT/no-display.out" 2>&1
status=$?
[ "$status" -ne 0 ] || fail "play.sh without a display ended with status 0"
grep -q "no display" "$OUT/no-display.out" || fail "play.sh without a display did not say so: $(cat "$OUT/no-display.out")"
[ -e "$OUT/no-display-build" ] && fail "play.sh without a display made a build folder"

start_xvfb

echo "== --no-build without a built game: says so, builds nothing"
rm -rf "$OUT/empty-build"
NOUGHTS_PLAY_BUILD_DIR="$OUT/empty-build" "$SOURCE/tools/play.sh" --no-build >"$OUT/empty-build.out" 2>&1
status=$?
check_eq "status of --no-build without a built game" 1 "$status"
grep -q "no game built in $OUT/empty-build" "$OUT/empty-build.out" ||
  fail "play.sh --no-build without a game did not say so: $(cat "$OUT/empty-build.out")"
[ -e "$OUT/empty-build" ] && fail "play.sh --no-build made a build folder"

echo "== under Xvfb: a window twice the handheld's size"
unset SDL12COMPAT_WINDOW_SCALING SDL12COMPAT_SCALE_METHOD SDL12COMPAT_SYNC_TO_VBLANK
(cd /tmp && exec env NOUGHTS_PLAY_BUILD_DIR="$BUILD" SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
  timeout -k 5 120 "$SOURCE/tools/play.sh" --no-build >"$OUT/play.out" 2>&1) &
PLAY_PID=$!
PIDS_TO_STOP="$PIDS_TO_STOP $PLAY_PID"
find_game_window 60 "$OUT/play.out"
check_eq "window size" "$((2 * SCREEN_WIDTH))x$((2 * SCREEN_HEIGHT))" "$(window_size)"
FRAME_SCALE=2
expect_frame scaled-start "pen 0 0" "bar 5"
# The handheld's background must not pass for it: play.sh shows the keys.
(DATA=$SOURCE/data compose_frame "$OUT/expected-handheld-start.png" "pen 0 0" "bar 5") ||
  fail "could not compose the handheld's start frame from $SOURCE/data"
expect_different scaled-start handheld-start
check_eq "play.sh asks sdl12-compat for the standard gamepad layout" "SDL12COMPAT_USE_GAME_CONTROLLERS=1" \
  "$(tr '\0' '\n' <"/proc/$(xdotool getwindowpid "$WINDOW")/environ" 2>/dev/null | grep '^SDL12COMPAT_USE_GAME_CONTROLLERS=')"
xdotool key --delay 60 KP_3 Return
expect_frame scaled-reply "x 1 1" "o 0 0" "pen 1 1" "bar 5"
xdotool key Escape
if wait_for_exit "$PLAY_PID" 30; then
  check_eq "status after quitting where there is no menu program" 1 "$WAITED_STATUS"
else
  fail "the game started by play.sh did not end after Escape"
fi
check_eq "play.sh --no-build neither set up nor built anything" "" "$(grep -v '^ALSA lib' "$OUT/play.out")"

finish
