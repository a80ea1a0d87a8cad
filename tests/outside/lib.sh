# The shell side of running the real game from outside: checks, the processes started, working folders, the spy, Xvfb and frames composed to compare with the window.
# shellcheck shell=bash
# Sourced, never run, by the bash scripts that drive Xvfb and xdotool
# (tests/e2e/), by the install, plain-configure, version, set-up, release and
# licence tests, the console's tests (tests/gp2x/game_lib.sh, system_test.sh,
# system_faults.sh), the browser's (tests/web/), and by tools/long-run.sh,
# tools/screenshot.sh, tools/stages/deb-fresh-root.sh and the ARM packages'
# tools/stages/deb-cross.sh and deb-cross-player.sh (DEVELOPERS.md lists
# them). Every helper
# reports through fail and the caller's exit status; the C++ side of the same
# job is tests/outside/run_game.h.
# Its variables are for the sourcing scripts to read, so none looks used here:
# shellcheck disable=SC2034

FAILURES=0
PIDS_TO_STOP=""

# Each failure goes to standard error, and also to the file FAILURE_LOG names if set.
fail() {
  echo "FAIL: $*" >&2
  if [ -n "${FAILURE_LOG:-}" ]; then
    echo "FAIL: $*" >>"$FAILURE_LOG"
  fi
  FAILURES=$((FAILURES + 1))
}

check_eq() { # description expected actual
  if [ "$2" != "$3" ]; then
    fail "$1"
    echo "  expected: $(printf '%q' "$2")" >&2
    echo "  actual:   $(printf '%q' "$3")" >&2
  fi
}

check_match() { # description extended-regex actual
  if ! [[ "$3" =~ ^($2)$ ]]; then
    fail "$1"
    echo "  expected to match: $2" >&2
    echo "  actual:            $(printf '%q' "$3")" >&2
  fi
}

finish() {
  stop_started
  if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
  exit 0
}

# Ends only the processes this script started, by their ids.
stop_started() {
  local pid
  for pid in $PIDS_TO_STOP; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in $PIDS_TO_STOP; do
    wait "$pid" 2>/dev/null || true
  done
  PIDS_TO_STOP=""
}

# Waits up to $2 seconds for a process started by this script; its status in
# WAITED_STATUS. One still running then is killed, and the status is "timeout".
# Either way it is no longer among the processes to stop.
wait_for_exit() { # pid seconds
  local tries=$(($2 * 10)) result=0
  while [ "$tries" -gt 0 ] && kill -0 "$1" 2>/dev/null; do
    sleep 0.1
    tries=$((tries - 1))
  done
  if kill -0 "$1" 2>/dev/null; then
    kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    WAITED_STATUS=timeout
    result=1
  else
    wait "$1"
    WAITED_STATUS=$?
  fi
  PIDS_TO_STOP=$(echo " $PIDS_TO_STOP " | sed "s/ $1 / /")
  return $result
}

# Runs the command every 0.1 s until it succeeds, for up to $1 seconds.
wait_until() { # seconds command...
  local tries=$(($1 * 10))
  shift
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# Waits up to $3 seconds for a line in a file.
wait_for_line() { # file line seconds
  wait_until "$3" grep -qxs -- "$2" "$1"
}

# The frames the game has shown, from the file the spy keeps (NOUGHTS_SPY_FRAMES);
# 0 before it exists.
frames_shown() { # file
  local count
  count=$(od -An -t d8 -N 8 "$1" 2>/dev/null | tr -d ' ')
  echo "${count:-0}"
}

# Waits up to $3 seconds for the game to have shown $2 frames in all.
wait_for_frames() { # file count seconds
  local until=$((SECONDS + $3))
  while [ "$(frames_shown "$1")" -lt "$2" ]; do
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.01
  done
}

# Counts the frames shown over $2 seconds (a measurement's length): more than
# $3 a second fails, with a few over for the schedule catching up after a late
# frame and the moments around the reads. A slower machine only shows fewer.
check_frame_rate() { # file seconds per-second
  local before after begin elapsed_ms shown limit
  before=$(frames_shown "$1")
  begin=$(date +%s%N)
  sleep "$2"
  after=$(frames_shown "$1")
  elapsed_ms=$((($(date +%s%N) - begin) / 1000000))
  shown=$((after - before))
  limit=$((elapsed_ms * $3 / 1000 + 12))
  echo "frames shown in $elapsed_ms ms: $shown (at most $limit)"
  [ "$shown" -gt 0 ] || fail "no frames counted (the spy's NOUGHTS_SPY_FRAMES)"
  [ "$shown" -le "$limit" ] || fail "the presenter showed $shown frames in $elapsed_ms ms: more than $3 a second"
}

# The game's data files, in the order it loads the pictures.
PICTURES="loose.png win.png bg.png pen.png x.png o.png"
MUSIC="zubMelody.wav"

# A fresh working directory under $OUT holding data/ with the named files of $DATA.
make_workdir() { # name file...
  local dir="$OUT/$1"
  shift
  rm -rf "$dir"
  mkdir -p "$dir/data"
  local file
  for file in "$@"; do
    ln -s "$DATA/$file" "$dir/data/$file"
  done
  echo "$dir"
}

# What the spy (tests/outside/spy.cpp) logs: the first frame shown, and the
# hand-off to the handheld's menu program, which it records instead of running.
FIRST_FRAME_LOG="flip 1"
MENU_PROGRAM=/usr/gp2x/gp2xmenu
HANDOFF_LOG="Mix_CloseAudio
chdir /usr/gp2x
execl $MENU_PROGRAM $MENU_PROGRAM NULL"

# Starts $GAME in the background in working directory $1 with the spy ($SPY)
# preloaded and the environment assignments that follow; stdout, stderr and
# the spy's log (spy.log) land in that directory, the process id in GAME_PID.
# The sanitizers are told the game frees nothing on purpose.
start_game() { # workdir [NAME=value...]
  local dir="$1"
  shift
  (cd "$dir" && exec timeout -k 5 120 env LD_PRELOAD="$SPY" NOUGHTS_SPY_LOG="$dir/spy.log" \
    ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0 "$@" "$GAME" >"$dir/stdout" 2>"$dir/stderr") &
  GAME_PID=$!
  PIDS_TO_STOP="$PIDS_TO_STOP $GAME_PID"
}

# Fails and finishes at once, naming the first of the given commands that is
# not installed.
require_tools() { # command...
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { fail "$tool is missing (tools/setup-debian.sh installs it)"; finish; }
  done
}

# Starts an Xvfb on a display number it picks itself (its screen XVFB_SCREEN,
# 640x480x24 unless set); sets DISPLAY. Its log and display file go to $OUT.
# When it cannot, it says why and finishes.
start_xvfb() {
  local displayfile="$OUT/xvfb.display"
  rm -f "$displayfile"
  # Two servers started at once (ctest runs the X tests side by side) may both
  # take the same free display number, and then one test's clients land on
  # the other's screen: the servers of this machine's tests start one at a
  # time, each once the one before holds its number.
  # One lock per user: a file of another user's in /tmp cannot be opened
  # (not by root either, where protected_regular is on), and a run through
  # sudo must not lock out the user's next run.
  local lock
  lock="${TMPDIR:-/tmp}/noughts-xvfb-start.$(id -u).lock"
  if ! { exec 9>"$lock"; } 2>/dev/null; then
    fail "cannot open the Xvfb start lock $lock: $(ls -l "$lock" 2>&1)"
    finish
  fi
  flock -w 60 9 || { fail "another test's Xvfb held the start for a minute (lock $lock)"; finish; }
  # A server whose lock file was removed from under it still holds its
  # number: the new one then says "server already running" and its clients
  # would reach the other. It is tried again on a number of its own.
  local display="" tries=5 started=1
  while [ "$tries" -gt 0 ]; do
    rm -f "$displayfile"
    # -noreset: by default the server starts over each time its last client
    # leaves, and a connection made meanwhile is refused. The classic SDL opens
    # the display twice at start-up (a probe, then the real one), and with no
    # other client yet the second can land in that moment: "Couldn't open X11
    # display" (measured: 5 of 300 such reopenings refused without it, 0 with it).
    # shellcheck disable=SC2086
    Xvfb $display -displayfd 3 -noreset -screen 0 "${XVFB_SCREEN:-640x480x24}" -nolisten tcp 3>"$displayfile" 9>&- 2>"$OUT/xvfb.log" &
    XVFB_PID=$!
    PIDS_TO_STOP="$PIDS_TO_STOP $XVFB_PID"
    # Tested in an if, so that a caller under set -e hears why it stops.
    started=1
    if wait_until 20 test -s "$displayfile"; then
      started=0
    fi
    grep -q "server already running" "$OUT/xvfb.log" 2>/dev/null || break
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    display=":$((RANDOM % 800 + 100))"
    tries=$((tries - 1))
    started=1
  done
  exec 9>&-
  if [ "$started" -ne 0 ]; then
    fail "Xvfb did not start within 20 s; its log ($OUT/xvfb.log):"
    sed 's/^/  /' "$OUT/xvfb.log" >&2
    finish
  fi
  DISPLAY=":$(head -n 1 "$displayfile")"
  export DISPLAY
}

# One look for the game's window, its id in WINDOW. xdotool gives up at the
# first X error, which a window that goes while it looks (SDL's come and go
# at start-up) raises, so a failed look is simply taken again.
search_game_window() {
  WINDOW=$(timeout 10 xdotool search --onlyvisible --name '^Noughts$' 2>/dev/null | head -n 1)
  [ -n "$WINDOW" ]
}

# Waits up to $1 seconds for the game's window, titled Noughts, and gives it
# the focus; its id in WINDOW. Without a window it fails, shows the log file $2
# and finishes.
find_game_window() { # seconds log
  WINDOW=
  if ! wait_until "$1" search_game_window; then
    fail "no window titled Noughts appeared"
    cat "$2" >&2
    finish
  fi
  timeout 10 xdotool windowfocus --sync "$WINDOW" || fail "the window did not take the focus"
}

# The window's size as WIDTHxHEIGHT.
window_size() {
  xwininfo -id "$WINDOW" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

# Comparing the game's window with frames composed from its pictures by ImageMagick.
FRAME_SCALE=1
# Pixels allowed to differ by more than the fuzz: the game blends in 16 bits,
# ImageMagick in 8, and only rounding may tell them apart.
FUZZ=6%
TOLERANCE=20
# 0x0D05 written raw into the 5-6-5 screen, as the 24-bit display shows it.
BAR_COLOUR="rgb(8,162,41)"
# The screen's layout (cells, pen, banners, volume bar), read from the game's
# own header so that its numbers stand in one place.
eval "$(sed -n 's/^const int \([A-Z_]*\) = \([0-9]*\);.*/\1=\2/p' "$(dirname "${BASH_SOURCE[0]}")/../../shell/layout.h")"
if [ -z "${CELL_PITCH:-}" ] || [ -z "${VOLUME_SQUARE_SIZE:-}" ]; then
  echo "lib.sh: could not read the layout from shell/layout.h" >&2
  exit 1
fi

# A frame as the game should draw it: background, then each item in order,
# enlarged FRAME_SCALE times with sharp pixels as sdl12-compat's scaling does.
#   x|o COL ROW   a mark;  pen COL ROW   the cursor;  win|loose   an overlay;  bar LEVEL
compose_frame() { # out item...
  local out=$1
  shift
  local args=("$DATA/bg.png") item kind a b k x
  for item in "$@"; do
    read -r kind a b <<<"$item"
    case $kind in
      x | o) args+=("$DATA/$kind.png" -geometry "+$((CELL_ORIGIN + CELL_PITCH * a))+$((CELL_ORIGIN + CELL_PITCH * b))" -composite) ;;
      pen) args+=("$DATA/pen.png" -geometry "+$((PEN_X + CELL_PITCH * a))+$((PEN_Y + CELL_PITCH * b))" -composite) ;;
      win | loose) args+=("$DATA/$kind.png" -geometry "+$OVERLAY_X+$OVERLAY_Y" -composite) ;;
      bar)
        for ((k = 0; k < a; k++)); do
          x=$((VOLUME_BAR_X + VOLUME_SQUARE_PITCH * k))
          args+=(-fill "$BAR_COLOUR" -stroke none -draw "rectangle $x,$VOLUME_BAR_Y $((x + VOLUME_SQUARE_SIZE - 1)),$((VOLUME_BAR_Y + VOLUME_SQUARE_SIZE - 1))")
        done
        ;;
    esac
  done
  # A frame of an earlier run must not stand in for one convert could not make.
  rm -f "$out"
  convert "${args[@]}" -alpha off -scale "$((100 * FRAME_SCALE))%" "PNG24:$out"
}

differing_pixels() { # a b
  compare -metric AE -fuzz "$FUZZ" "$1" "$2" null: 2>&1 | sed 's/ .*//'
}

# Whether the screen shot $1 passes for the composed frame $2: no more than
# TOLERANCE pixels differ; their count in FRAME_DIFFERENCE.
shows_frame() { # shot expected
  FRAME_DIFFERENCE=$(differing_pixels "$1" "$2")
  [ "$FRAME_DIFFERENCE" -le "$TOLERANCE" ] 2>/dev/null
}

# Waits up to 15 s for the window $WINDOW to show the composed frame.
expect_frame() { # name item...
  local name=$1
  shift
  local expected="$OUT/expected-$name.png" shot="$OUT/shot-$name.png" count=none tries=75
  compose_frame "$expected" "$@"
  while [ "$tries" -gt 0 ]; do
    if timeout 10 import -window "$WINDOW" "PNG24:$shot" 2>/dev/null; then
      count=$(differing_pixels "$shot" "$expected")
      if [ "$count" -le "$TOLERANCE" ] 2>/dev/null; then
        echo "frame $name: matches ($count pixels differ)"
        return 0
      fi
    fi
    sleep 0.2
    tries=$((tries - 1))
  done
  fail "frame $name: $count pixels differ from the composed frame (see $shot and $expected)"
  return 1
}

# A screenshot must not pass for a frame it is not, or the comparison proves nothing.
expect_different() { # shot-name expected-name
  local count
  count=$(differing_pixels "$OUT/shot-$1.png" "$OUT/expected-$2.png")
  # compare's count, or the first word of its complaint: a comparison that
  # could not be made proves nothing either.
  case $count in
    '' | *[!0-9]*) fail "shot $1 could not be compared with frame $2: $(compare -metric AE "$OUT/shot-$1.png" "$OUT/expected-$2.png" null: 2>&1)" ;;
    *) [ "$count" -gt 200 ] || fail "shot $1 also passes for frame $2 ($count pixels differ)" ;;
  esac
}
