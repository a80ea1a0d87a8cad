#!/bin/bash
# The real game's start-up failures, music failures and hand-off, seen from outside under SDL's dummy drivers.
# Usage: startup_test.sh GAME SPY DATA_DIR OUT_DIR
set -u
GAME=$1 SPY=$2 DATA=$3 OUT=$4
mkdir -p "$OUT"
. "$(dirname "$0")/lib.sh"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

echo "== video that cannot start: message on stderr, status 1, no hand-off"
dir=$(make_workdir no-video-driver $PICTURES $MUSIC)
run_game "$dir" SDL_VIDEODRIVER=no-such-driver
check_eq "status without a video driver" 1 "$GAME_STATUS"
check_match "message without a video driver" "SDL could not be initialized: .+" "$(cat "$dir/stderr")"
check_eq "nothing on stdout without a video driver" "" "$(cat "$dir/stdout")"
check_eq "no hand-off without a video driver" "" "$(cat "$dir/spy.log" 2>/dev/null)"

dir=$(make_workdir no-video-mode $PICTURES $MUSIC)
run_game "$dir" NOUGHTS_SPY_NO_VIDEO=1
check_eq "status without the video mode" 1 "$GAME_STATUS"
check_eq "message without the video mode" "SDL could not set videomode 320x240: spy refused the video mode" \
  "$(cat "$dir/stderr")"
check_eq "no hand-off without the video mode" "" "$(cat "$dir/spy.log" 2>/dev/null)"

echo "== a missing picture: one line naming it, then the hand-off"
for missing in $PICTURES; do
  dir=$(make_workdir "missing-$missing" $(echo " $PICTURES " | sed "s/ $missing / /") $MUSIC)
  run_game "$dir"
  check_eq "status without $missing" 1 "$GAME_STATUS"
  check_match "message without $missing" "Could not load data/$missing: .+" "$(cat "$dir/stderr")"
  check_eq "hand-off without $missing" "$HANDOFF_LOG" "$(cat "$dir/spy.log" 2>/dev/null)"
done
dir=$(make_workdir no-pictures $MUSIC)
run_game "$dir"
check_match "without any picture the first loaded is named" "Could not load data/loose.png: .+" "$(cat "$dir/stderr")"

dir=$(make_workdir missing-picture-menu-runs $MUSIC)
run_game "$dir" NOUGHTS_SPY_EXIT=7
check_eq "the menu program's status once it has taken over" 7 "$GAME_STATUS"

if [ -e /usr/gp2x/gp2xmenu ]; then
  echo "skipped: this machine has a menu program, so the real hand-off would start it"
else
  dir=$(make_workdir missing-picture-no-spy $MUSIC)
  (cd "$dir" && ASAN_OPTIONS=detect_leaks=0 timeout -k 5 60 "$GAME" >"$dir/stdout" 2>"$dir/stderr")
  check_eq "status when there is no menu program" 1 "$?"
  check_match "message when there is no menu program" "Could not load data/loose.png: .+" "$(cat "$dir/stderr")"
fi

echo "== missing music: both messages in order on stdout, and the game goes on until asked to quit"
dir=$(make_workdir no-music $PICTURES)
start_game "$dir" NOUGHTS_SPY_EXIT=3
if wait_for_line "$dir/spy.log" SDL_Flip 30; then
  kill -TERM "$GAME_PID" # SDL turns the signal into SDL_QUIT
  wait_for_exit "$GAME_PID" 30
  check_eq "status handed over to the menu program" 3 "$WAITED_STATUS"
  check_match "messages without music" 'Mix_LoadMUS\("music\.mp3"\): [^
]+
Mix_PlayMusic: [^
]+' "$(cat "$dir/stdout")"
  check_eq "nothing on stderr without music" "" "$(cat "$dir/stderr")"
  check_eq "start, then hand-off, without music" "SDL_Flip
$HANDOFF_LOG" "$(cat "$dir/spy.log")"
else
  fail "the game without music never showed its first screen"
  cat "$dir/stderr" >&2
fi

echo "== with everything present: no messages, and quit hands off"
dir=$(make_workdir complete $PICTURES $MUSIC)
start_game "$dir"
if wait_for_line "$dir/spy.log" SDL_Flip 30; then
  kill -TERM "$GAME_PID"
  wait_for_exit "$GAME_PID" 30
  check_eq "status when the hand-off fails" 1 "$WAITED_STATUS"
  check_eq "no messages with music" "" "$(cat "$dir/stdout")"
  check_eq "nothing on stderr" "" "$(cat "$dir/stderr")"
  check_eq "start, then hand-off" "SDL_Flip
$HANDOFF_LOG" "$(cat "$dir/spy.log")"
else
  fail "the complete game never showed its first screen"
  cat "$dir/stderr" >&2
fi

finish
