#!/bin/bash
# The long runs: the real game in an X window under Xvfb fed random keys for minutes, then a minute of play under valgrind's memcheck.
#
# Usage: tools/long-run.sh [MINUTES [MEMCHECK_SECONDS [SEED]]]
#   MINUTES           length of the Xvfb run (default 10; 0 skips it)
#   MEMCHECK_SECONDS  length of the memcheck run (default 60; 0 skips it)
#   SEED              seed of the random keys (default 1); the same seed sends
#                     the same keys
# Environment: NOUGHTS_LONG_BUILD_DIR (default build-long) is where the game and
# the spy (tests/outside/spy.cpp) are built; NOUGHTS_LONG_OUT (default a fresh folder under
# /tmp) keeps the logs, screenshots and the summary.
#
# Needs Xvfb, xdotool, ImageMagick and valgrind (tools/setup-debian.sh installs
# them). Not part of the test command: it takes minutes.
set -eu
cd "$(dirname "$0")/.."
# shellcheck source=tools/lib.sh
. tools/lib.sh
ROOT=$(pwd)
MINUTES=${1:-10}
MEMCHECK_SECONDS=${2:-60}
SEED=${3:-1}
BUILD=${NOUGHTS_LONG_BUILD_DIR:-build-long}
OUT=${NOUGHTS_LONG_OUT:-$(mktemp -d /tmp/noughts-long-run.XXXXXX)}
mkdir -p "$OUT"
SUMMARY="$OUT/summary.txt"
: >"$SUMMARY"
# fail, wait_for_exit, start_xvfb and the processes started: the helpers of the
# tests that run the game from outside. Failures land in the summary too.
# shellcheck source=tests/outside/lib.sh
. tests/outside/lib.sh
FAILURE_LOG=$SUMMARY

say() { echo "$*" | tee -a "$SUMMARY"; }
trap stop_started EXIT

need_tools Xvfb xdotool import convert valgrind cmake

echo "== building the game and the spy in $BUILD"
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOUGHTS_TESTS=ON \
  >"$OUT/cmake.log" 2>&1 || { cat "$OUT/cmake.log" >&2; die "the configure failed"; }
cmake --build "$BUILD" --target noughts noughts_spy -j "$(parallel_jobs)" >>"$OUT/cmake.log" 2>&1 ||
  { tail -30 "$OUT/cmake.log" >&2; die "the build failed (see $OUT/cmake.log)"; }
GAME="$ROOT/$BUILD/shell/noughts"
SPY="$ROOT/$BUILD/tests/libnoughts_spy.so"

WORK="$OUT/game"
rm -rf "$WORK"
mkdir -p "$WORK"
cp -r data "$WORK/data"

start_xvfb
# A plain 320 x 240 window, drawn flat out as on the handheld.
unset SDL12COMPAT_WINDOW_SCALING SDL12COMPAT_SCALE_METHOD SDL12COMPAT_SYNC_TO_VBLANK

RANDOM=$SEED
# Every mapped key but Escape (which would end the run), and a few unmapped ones.
KEYS=(Up Down Left Right KP_Up KP_Down KP_Left KP_Right KP_Home KP_Prior KP_End KP_Next KP_Begin
  space Return KP_Enter BackSpace equal minus KP_Add KP_Subtract Prior Next
  a z q Tab F1 Shift_L Control_L Home End Insert Delete 1 slash)
KEYS_FED=0

# One xdotool call with 1..8 random actions: a key pressed and released, a key
# pressed and left down, a key released that may not be down, a mouse move.
random_batch() {
  local window=$1 n=$((RANDOM % 8 + 1)) args=() key
  while [ "$n" -gt 0 ]; do
    key=${KEYS[$((RANDOM % ${#KEYS[@]}))]}
    case $((RANDOM % 10)) in
      0) args+=(keydown "$key") ;;
      1) args+=(keyup "$key") ;;
      2) args+=(mousemove --window "$window" $((RANDOM % 320)) $((RANDOM % 240))) ;;
      *) args+=(key --delay 0 "$key") ;;
    esac
    KEYS_FED=$((KEYS_FED + 1))
    n=$((n - 1))
  done
  # A refused action (a key the server lacks) is part of random input.
  timeout 30 xdotool "${args[@]}" 2>/dev/null || true
}

release_all() {
  xdotool keyup "${KEYS[@]}" 2>/dev/null || true
}

rss_kb() {
  awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null || true
}

shot() { # window file: the window's pixels as a checksum, the picture kept
  timeout 30 import -window "$1" "png:$2" 2>/dev/null && convert "$2" rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
}

# Starts the game in its X window with the spy and finds the window.
start_watched_game() { # log-prefix
  local prefix=$1
  FRAMES="$OUT/$prefix.frames"
  (cd "$WORK" && exec env LD_PRELOAD="$SPY" NOUGHTS_SPY_LOG="$OUT/$prefix.spy.log" NOUGHTS_SPY_FRAMES="$FRAMES" SDL_VIDEODRIVER=x11 \
    SDL_AUDIODRIVER=dummy "$GAME" >"$OUT/$prefix.stdout" 2>"$OUT/$prefix.stderr") &
  GAME_PID=$!
  PIDS_TO_STOP="$PIDS_TO_STOP $GAME_PID"
  WINDOW=""
  local tries=600
  while [ -z "$WINDOW" ] && [ "$tries" -gt 0 ] && kill -0 "$GAME_PID" 2>/dev/null; do
    sleep 0.2
    WINDOW=$(xdotool search --onlyvisible --name '^Noughts$' 2>/dev/null | head -n 1)
    tries=$((tries - 1))
  done
  [ -n "$WINDOW" ] || { fail "$prefix: no window titled Noughts appeared"; return 1; }
  # The window shows before the first frame: wait for the spy to see one.
  wait_for_line "$OUT/$prefix.spy.log" "$FIRST_FRAME_LOG" 120 || { fail "$prefix: no frame was shown"; return 1; }
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null
  return 0
}

# Waits for the game to show $1 more frames than it has so far, up to 30 s:
# it has then taken the keys sent before and drawn what they did.
settle() { # frames what
  if ! wait_for_frames "$FRAMES" $(($(frames_shown "$FRAMES") + $1)) 30; then
    fail "$2: the game showed no $1 new frames within 30 s (at frame $(frames_shown "$FRAMES"))"
    return 1
  fi
}

# Is it still answering? New game, a screenshot, a placing key, another
# screenshot: the X and the computer's O must have changed the window.
answering() { # prefix index settle-frames
  release_all
  xdotool key --delay 50 BackSpace 2>/dev/null
  settle "$3" "$1: check $2, after the new-game key" || return 1
  local before after
  before=$(shot "$WINDOW" "$OUT/$1-check$2-before.png")
  xdotool key Return 2>/dev/null
  settle "$3" "$1: check $2, after the placing key" || return 1
  after=$(shot "$WINDOW" "$OUT/$1-check$2-after.png")
  [ -n "$before" ] && [ -n "$after" ] && [ "$before" != "$after" ]
}

# Feeds random batches for a number of seconds, checking every check_every
# seconds that the game still answers. Sets CHECKS and CHECKS_PASSED.
play_for() { # prefix seconds check-every settle-frames
  local prefix=$1 end=$((SECONDS + $2)) next_check=$((SECONDS + $3)) index=0
  CHECKS=0
  CHECKS_PASSED=0
  while [ "$SECONDS" -lt "$end" ]; do
    kill -0 "$GAME_PID" 2>/dev/null || { fail "$prefix: the game died after $KEYS_FED keys"; return 1; }
    random_batch "$WINDOW"
    # One frame between batches: the game takes each batch in, and a game
    # that stops drawing is caught here.
    settle 1 "$prefix: after $KEYS_FED keys" || return 1
    if [ "$SECONDS" -ge "$next_check" ]; then
      index=$((index + 1))
      CHECKS=$((CHECKS + 1))
      if answering "$prefix" "$index" "$4"; then
        CHECKS_PASSED=$((CHECKS_PASSED + 1))
      else
        fail "$prefix: check $index: the window did not change after a placing key"
      fi
      echo "$prefix: $((SECONDS / 60)) min, $KEYS_FED keys, resident $(rss_kb "$GAME_PID") kB" >>"$OUT/progress.log"
      next_check=$((SECONDS + $3))
    fi
  done
  release_all
}

quit_game() { # prefix seconds
  xdotool key Escape 2>/dev/null || fail "$1: xdotool could not press Escape"
  wait_for_exit "$GAME_PID" "$2" || true
  [ "$WAITED_STATUS" = 1 ] || fail "$1: exit status $WAITED_STATUS after Escape, not 1 (no menu program here)"
}

# Frames after a key before the window is read: the key reaches the game
# through the X server in well under a frame, then one frame takes it in and
# the next shows it; the rest is margin.
SETTLE_FRAMES=10

say "long run, seed $SEED, $(date -u +%Y-%m-%dT%H:%MZ), $(uname -m), $(parallel_jobs) cores"

if [ "$MINUTES" -gt 0 ]; then
  say "== Xvfb: random keys for $MINUTES minutes"
  KEYS_FED=0
  if start_watched_game xvfb; then
    # The baseline once start-up is done and SDL's buffers are in place: after
    # the game's first BASELINE_FRAMES frames.
    BASELINE_FRAMES=100
    wait_for_frames "$FRAMES" "$BASELINE_FRAMES" 60 ||
      fail "xvfb: the game showed $(frames_shown "$FRAMES") frames in 60 s, not $BASELINE_FRAMES"
    rss_start=$(rss_kb "$GAME_PID")
    answering xvfb 0 "$SETTLE_FRAMES" || fail "xvfb: the fresh game did not answer a placing key"
    # Its failures are counted as they come; the figures below are said anyway.
    play_for xvfb $((MINUTES * 60)) 60 "$SETTLE_FRAMES" || true
    rss_end=$(rss_kb "$GAME_PID")
    quit_game xvfb 30
    frames=$(awk '/^flips / {print $2}' "$OUT/xvfb.spy.log" 2>/dev/null || true)
    say "minutes: $MINUTES; keys and mouse moves fed: $KEYS_FED; frames shown: ${frames:-?}"
    say "answering checks passed: $CHECKS_PASSED of $CHECKS"
    say "resident memory: ${rss_start} kB at start, ${rss_end} kB at the end"
    say "exit status after Escape: $WAITED_STATUS"
    # The game allocates nothing while it runs: allow only a page-level wobble.
    if [ -n "$rss_start" ] && [ -n "$rss_end" ] && [ $((rss_end - rss_start)) -gt 1024 ]; then
      fail "xvfb: resident memory grew by $((rss_end - rss_start)) kB"
    fi
  fi
fi

if [ "$MEMCHECK_SECONDS" -gt 0 ]; then
  say "== memcheck: random play for $MEMCHECK_SECONDS seconds under valgrind"
  # SDL's dummy video driver, with the spy pressing random buttons and keys
  # after every frame and quitting at the end: no X server to stall the
  # slowed-down game, and the same seed plays the same way.
  # Every error memcheck finds counts, of every kind; what the system's
  # libraries do and the game cannot mend is suppressed in memcheck.supp,
  # each entry with its reason, and so shows as suppressed, never as an error.
  EXIT_STATUS=0
  (cd "$WORK" && exec timeout -k 10 $((MEMCHECK_SECONDS * 5 + 300)) env LD_PRELOAD="$SPY" \
    NOUGHTS_SPY_LOG="$OUT/memcheck.spy.log" NOUGHTS_SPY_PLAY_SECONDS="$MEMCHECK_SECONDS" NOUGHTS_SPY_SEED="$SEED" \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    valgrind --tool=memcheck --error-limit=no --track-origins=yes \
    --suppressions="$ROOT/tests/reliability/memcheck.supp" --log-file="$OUT/memcheck.valgrind.log" \
    "$GAME" >"$OUT/memcheck.stdout" 2>"$OUT/memcheck.stderr") || EXIT_STATUS=$?
  frames=$(awk '/^flips / {print $2}' "$OUT/memcheck.spy.log" 2>/dev/null || true)
  pushed=$(awk '/^events pushed / {print $3}' "$OUT/memcheck.spy.log" 2>/dev/null || true)
  # Every summary in the log, the game's and those of the children a library
  # forks (the game's own comes last): errors and suppressed errors added up.
  summary=$(awk '/== ERROR SUMMARY: / { n++; errors += $4; match($0, /suppressed: [0-9]+/)
                                         suppressed += substr($0, RSTART + 12, RLENGTH - 12) }
                 END { if (n) print errors, suppressed }' "$OUT/memcheck.valgrind.log" 2>/dev/null || true)
  errors=${summary% *}
  suppressed=${summary#* }
  say "seconds: $MEMCHECK_SECONDS; events pushed: ${pushed:-?}; frames shown: ${frames:-?}"
  say "memcheck: error summary: ${errors:-?} errors, ${suppressed:-?} suppressed (all kinds, system libraries included)"
  say "exit status after the quit: $EXIT_STATUS"
  [ "$EXIT_STATUS" = 1 ] || fail "memcheck: exit status $EXIT_STATUS, not 1"
  [ -n "$pushed" ] || fail "memcheck: the random play did not finish"
  case $errors in
    0) ;;
    '') fail "memcheck: no error summary in $OUT/memcheck.valgrind.log" ;;
    *) fail "memcheck: $errors errors, see $OUT/memcheck.valgrind.log" ;;
  esac
fi

stop_started
say "logs and screenshots: $OUT"
if [ "$FAILURES" -ne 0 ]; then
  say "$FAILURES failure(s)"
  exit 1
fi
say "long run passed"
