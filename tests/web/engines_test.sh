#!/bin/bash
# The browser edition's page played in the two other engines players use: Firefox ESR (Gecko) headless over WebDriver BiDi, and WebKitGTK (Safari's engine) in Xvfb over W3C WebDriver, each under its own default autoplay rule.
#
# Usage: tests/web/engines_test.sh [--prove-it-fails] SITE_DIR OUT_DIR
#   SITE_DIR  the site tools/web-build.sh made (build-web/site)
#   OUT_DIR   shots, composed frames, the drivers' and servers' logs
#
# The site is served from 127.0.0.1 as for chromium (tests/web/serve.sh). In
# each engine (tests/web/bidi_page.py, tests/web/webdriver_page.py, the steps
# of tests/web/engine_steps.py): the first frame; a move by keys and the
# computer's answer in the frame after; the volume by keys, the bar's squares
# in the frame; a move by a click on a cell; Escape, and the end state's
# words with the music stopped. The frames are the canvas's own pixels, held
# against frames composed from the pictures (compose_frame of
# tests/outside/lib.sh) with chromium's comparison. In WebKitGTK the music
# must also start at the first key; headless Firefox has no sound output here
# (no sound server), so its context never runs and is only seen closed.
#
# --prove-it-fails then plays copies of the site, each with one planted fault,
# in both engines, and requires each to fail with its own message.
set -u
PROVE=0
if [ "${1:-}" = --prove-it-fails ]; then
  PROVE=1
  shift
fi
SITE=$(cd "$1" && pwd) OUT=$2
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
# The planted-fault runner's plant step (plant_fault).
. "$ROOT/tools/lib.sh"
. "$HERE/../outside/lib.sh"
. "$HERE/serve.sh"
trap stop_started EXIT
# The drivers import page_driver.py: no bytecode left in the source tree.
export PYTHONDONTWRITEBYTECODE=1
require_tools firefox-esr WebKitWebDriver Xvfb python3 convert compare
[ -x /usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser ] ||
  { fail "WebKitGTK's MiniBrowser is missing (tools/setup-debian.sh installs webkit2gtk-driver)"; finish; }

# The pictures the page shows: the handheld's, with the desktop's background.
DATA=$OUT/data
mkdir -p "$DATA"
cp "$ROOT"/data/*.png "$DATA/"
cp "$ROOT/data/desktop/bg.png" "$DATA/bg.png"
# Read by compose_frame (tests/outside/lib.sh): the canvas reads back at the screen's own size.
# shellcheck disable=SC2034
FRAME_SCALE=1
FRAMES=$OUT/frames
rm -rf "$FRAMES"
mkdir -p "$FRAMES"
compose() { # name item...
  local name=$1
  shift
  compose_frame "$FRAMES/$name.png" "$@"
}
compose start "pen 0 0" "bar 5"
compose reply "x 0 0" "o 0 1" "pen 0 0" "bar 5"
compose volume "x 0 0" "o 0 1" "pen 0 0" "bar 4"
compose click-reply "x 0 0" "o 0 1" "x 0 2" "o 1 0" "pen 0 2" "bar 4"

# The centre of a cell, in the game's screen pixels.
cell_x() { echo $((CELL_ORIGIN + CELL_PITCH * $1 + CELL_PITCH / 2)); }

write_script() { # file url engine
  {
    echo "open $2"
    echo "frame start $FRAMES/start.png"
    echo "key Enter"
    echo "frame reply $FRAMES/reply.png"
    # Only WebKitGTK has a sound output here.
    [ "$3" = firefox ] || echo "music"
    echo "key Minus"
    echo "key Minus"
    echo "key Equal"
    echo "frame volume $FRAMES/volume.png"
    echo "click $(cell_x 0) $(cell_x 2)"
    echo "frame click-reply $FRAMES/click-reply.png"
    echo "key Escape"
    echo "ended"
  } >"$1"
}

# Every run: NAME, the site it plays, and the message its first failure must
# match (empty: it must pass); the runs of an engine share its browsers.
RUNS=()
add_run() { # name site expected-message [engines]
  local engine
  serve "$2" "$1"
  for engine in ${4:-firefox webkit}; do
    mkdir -p "$OUT/$engine"
    write_script "$OUT/$engine/$1.txt" "$URL" "$engine"
    RUNS+=("$engine $1")
    printf '%s\n' "$3" >"$OUT/$engine/$1.expected"
  done
}

add_run play "$SITE" ""

# Each planted fault: a copy of the site with one file changed.
PLANTED=$OUT/planted
rm -rf "$PLANTED"
mkdir -p "$PLANTED"
plant() { # name file sed-script message [engines]
  local name=$1 file=$2 script=$3 dir=$PLANTED/$1
  cp -R "$SITE" "$dir"
  plant_fault "$name" "$dir/$file" "$script" -E 2>/dev/null || {
    fail "the planted fault '$name' no longer applies to $file: update it"
    return
  }
  add_run "$name" "$dir" "$4" "${5:-}"
}
# The same for bytes: FILE's one run of the bytes OLD becomes NEW, padded
# with zero bytes to OLD's length (a shorter PNG still ends at its IEND).
# OLD and NEW are files, or text where \0 stands for a zero byte.
plant_bytes() { # name file old new message [engines]
  local name=$1 file=$2 dir=$PLANTED/$1
  cp -R "$SITE" "$dir"
  if ! python3 - "$dir/$file" "$3" "$4" <<'SWAP'; then
import os, sys
def read(arg):
    return open(arg, "rb").read() if os.path.isfile(arg) else arg.encode().replace(b"\\0", b"\0")
path, old, new = sys.argv[1], read(sys.argv[2]), read(sys.argv[3])
data = open(path, "rb").read()
if data.count(old) != 1 or len(new) > len(old):
    sys.exit(1)
open(path, "wb").write(data.replace(old, new.ljust(len(old), b"\0")))
SWAP
    fail "the planted fault '$name' no longer applies to $file: update it"
    return
  fi
  add_run "$name" "$dir" "$5" "${6:-}"
}
if [ "$PROVE" -eq 1 ]; then
  plant_bytes console-background noughts.data "$ROOT/data/desktop/bg.png" "$ROOT/data/bg.png" \
    '^FAIL: frame start: [0-9]+ pixels differ'
  plant keys-ignored noughts.js 's/"keydown"/"keydown-planted"/g' \
    '^FAIL: frame reply: [0-9]+ pixels differ'
  plant minus-swallowed index.html "s/^( *)fit\(\);\$/\1fit(); window.addEventListener('keydown', function (e) { if (e.key === '-') e.stopPropagation(); }, true);/" \
    '^FAIL: frame volume: [0-9]+ pixels differ'
  plant clicks-ignored noughts.js 's/"mousedown"/"mousedown-planted"/g' \
    '^FAIL: frame click-reply: [0-9]+ pixels differ'
  plant music-plays-on noughts.js 's/audio\.context\.close\(\);?//' \
    "^FAIL: the end state shows, but the music.s Web Audio context is (running|suspended), not closed"
  plant music-never-starts noughts.js 's/\["keydown","mousedown","touchend","pointerdown"\]\.forEach/[].forEach/g' \
    '^FAIL: waited 15 s for the music to start \(its Web Audio context is (suspended|not made yet)\)' webkit
  plant no-end-words index.html 's/<p>The game has ended\.<\/p>//' \
    '^FAIL: waited 15 s for the page to say: The game has ended'
  # Thrown at the first key, so a quick run cannot end before it.
  plant uncaught-exception index.html "s/^( *)fit\(\);\$/\1fit(); document.addEventListener('keydown', function () { throw new Error('planted fault'); });/" \
    '^FAIL: uncaught exception in the page: Error: planted fault'
fi

# A window for WebKitGTK, large enough for the page at twice the screen's size.
XVFB_SCREEN=1280x1024x24 start_xvfb

# Each engine's runs shared among NOUGHTS_ENGINE_JOBS drivers (2 by default),
# each with its own browser; both engines at once.
JOBS=${NOUGHTS_ENGINE_JOBS:-2}
DRIVERS=()
for engine in firefox webkit; do
  driver=$HERE/bidi_page.py
  [ "$engine" = webkit ] && driver=$HERE/webdriver_page.py
  for ((job = 0; job < JOBS; job++)); do
    args=()
    k=0
    for run in "${RUNS[@]}"; do
      read -r run_engine name <<<"$run"
      if [ "$run_engine" = "$engine" ] && [ $((k++ % JOBS)) -eq "$job" ]; then
        rm -rf "${OUT:?}/$engine/$name"
        args+=("$OUT/$engine/$name.txt" "$OUT/$engine/$name")
      fi
    done
    [ "${#args[@]}" -gt 0 ] || continue
    "$driver" "${args[@]}" >"$OUT/$engine-$job.log" 2>&1 &
    DRIVERS+=($!)
  done
done
wait "${DRIVERS[@]}"

for run in "${RUNS[@]}"; do
  read -r engine name <<<"$run"
  expected=$(cat "$OUT/$engine/$name.expected")
  caught=$(grep -m 1 '^FAIL' "$OUT/$engine/$name/steps.log" 2>/dev/null)
  if [ ! -s "$OUT/$engine/$name/steps.log" ]; then
    fail "$engine: the run '$name' did not start: $(grep -h '^FAIL' "$OUT/$engine"-*.log | head -n 1)"
  elif [ -z "$expected" ]; then
    if [ -n "$caught" ]; then
      sed 's/^/  /' "$OUT/$engine/$name/steps.log" >&2
      fail "$engine: the page's play failed: $caught"
    else
      echo "== $engine: the page played"
      sed 's/^/  /' "$OUT/$engine/$name/steps.log"
    fi
  elif [ -z "$caught" ]; then
    fail "$engine: the steps passed a site with a planted fault ($name)"
  elif [[ "$caught" =~ $expected ]]; then
    echo "$engine: planted fault '$name' caught: $caught"
  else
    fail "$engine: the planted fault '$name' failed otherwise than expected: $caught"
  fi
done

stop_started
rm -rf "$OUT"/www-*
finish
